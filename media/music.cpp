/*
 * Opens the sound device and plays the current show's music through the global MusicStream, which
 * the clock reads. StartMusic does this once and tells failures in boxes; ReplaceMusic shuts the
 * library down and begins again at a given moment, writing failures to the log. Neither stops at a
 * failed step, so MusicStream may end up 0.
 */
#include "media/music.h"

#include "audio/sound_device.h"
#include "base/log.h"

#include "show/show.h"

bool MusicStartPending = true;

namespace {

void ShowMusicError(const char* text) {
    MessageBoxA(nullptr, text, "ERROR", MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

void StartMusic(HWND window) {
    if (!MusicStartPending) {
        return;
    }
    if (!BASS_Init(1, 44100, 0, window, nullptr)) {
        // The library's DLL is built in: the box says what really failed.
        const std::string why = SoundDeviceProblem();
        ShowMusicError(("Bass init failed! Remembered the bass.dll file?" +
                        (why.empty() ? "" : "\n\nNo sound device: " + why + ". The show plays on without sound."))
                           .c_str());
    }
    MusicStream = BASS_StreamCreateFile(FALSE, MusicFilePath(CurrentShow()).c_str(), 0, 0, BASS_STREAM_PRESCAN);
    if (MusicStream == 0) {
        ShowMusicError("Bass file loading failed!");
    }
    if (!BASS_ChannelPlay(MusicStream, TRUE)) {
        ShowMusicError("Music failed to play!");
    }
    BASS_ChannelSetPosition(MusicStream, 0);
    // Cleared even when a step above failed, so later calls return at once and no failure is told
    // twice.
    MusicStartPending = false;
}

void ReleaseMusic() {
    BASS_Free();
}

HSTREAM OpenMusicForDecoding() {
    return BASS_StreamCreateFile(FALSE, MusicFilePath(CurrentShow()).c_str(), 0, 0, BASS_STREAM_DECODE | BASS_STREAM_PRESCAN);
}

void ReplaceMusic(HWND window, MusicTime time) {
    const QWORD bytes = static_cast<QWORD>(time.bytes());
    // This frees the streams too, so the old MusicStream handle is dead until it is assigned
    // below.
    BASS_Free();
    if (!BASS_Init(1, 44100, 0, window, nullptr)) {
        LogWarning("no sound device; the show goes on without sound");
    }
    MusicStream = BASS_StreamCreateFile(FALSE, MusicFilePath(CurrentShow()).c_str(), 0, 0, BASS_STREAM_PRESCAN);
    if (MusicStream == 0) {
        LogWarning(MusicFilePath(CurrentShow()) + " cannot be played; the show goes on without it");
        BASS_ChannelPlay(0, TRUE);
    } else {
        // Placed first, so that nothing of its start is heard.
        BASS_ChannelSetPosition(MusicStream, bytes);
    }
    // FALSE goes on from the position just set; TRUE would restart the music at its beginning.
    BASS_ChannelPlay(MusicStream, FALSE);
    if (MusicStream == 0) {
        BASS_ChannelSetPosition(0, bytes);
    }
}
