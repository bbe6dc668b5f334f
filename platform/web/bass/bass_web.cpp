// The audio library's calls on Web Audio. The page has decoded the
// music (the browser's decodeAudioData, at 44.1 kHz), or its first part,
// before the program starts (page.js hands the whole over when it comes);
// here it is played, its heard position read from the audio
// context's clock less the output latency, in the native layer's unit
// (bytes of 44.1 kHz 16-bit stereo), and its spectrum computed from the
// decoded samples by the native layer's own FFT code.
#include "audio/bass.h"

#include <emscripten.h>

#include <algorithm>
#include <cstring>

#include "audio/silent_clock.h"
#include "audio/sound_device.h"
#include "audio/spectrum.h"

EM_JS(int, WebAudioReady, (), {
    const music = Module["page"].music;
    return music.context && music.context.state !== "closed" ? 1 : 0;
});

EM_JS(int, WebMusicLoaded, (const char* path), {
    const music = Module["page"].music;
    return (music.buffer || music.head) && music.path === UTF8ToString(path) ? 1 : 0;
});

// Plays from `offset` seconds on, from now.
EM_JS(void, WebMusicPlay, (double offset), {
    const music = Module["page"].music;
    if (music.source) music.source.stop();
    const source = music.context.createBufferSource();
    source.buffer = music.buffer || music.head;
    source.connect(music.context.destination);
    source.start(0, offset);
    music.source = source;
    music.origin = music.context.currentTime - offset;
    music.held = -1;
});

// Stops the music where it is heard, `at` seconds, which it stands at until
// played again.
EM_JS(void, WebMusicPause, (double at), {
    const music = Module["page"].music;
    if (music.source) music.source.stop();
    music.source = null;
    music.held = at;
});

EM_JS(double, WebMusicHeld, (), {
    const held = Module["page"].music.held;
    return held === undefined ? -1 : held;
});

// Seconds of music heard so far: the context's clock less what the output
// still holds; -1 before playing.
EM_JS(double, WebMusicHeard, (), {
    const music = Module["page"].music;
    if (music.held >= 0) return music.held;
    if (!music.source) return -1;
    const context = music.context;
    const latency = (context.outputLatency || 0) + (context.baseLatency || 0);
    return Math.min(Math.max(context.currentTime - latency - music.origin, 0), music.seconds);
});

EM_JS(double, WebMusicFrames, (), {
    const music = Module["page"].music;
    return music.buffer ? music.buffer.length : music.head ? Math.round(music.seconds * 44100) : 0;
});

// `count` frames from `first` on, mixed to mono, into `out`; silence past the
// end (of the first part, while only that is decoded).
EM_JS(void, WebMusicSamples, (double first, int count, float* out), {
    const music = Module["page"].music;
    const buffer = music.buffer || music.head;
    const left = buffer.getChannelData(0);
    const right = buffer.getChannelData(buffer.numberOfChannels > 1 ? 1 : 0);
    const base = out >> 2;
    for (let i = 0; i < count; i++) {
        const at = first + i;
        HEAPF32[base + i] = at < buffer.length ? (left[at] + right[at]) / 2 : 0;
    }
});

EM_JS(void, WebMusicStop, (), {
    const music = Module["page"].music;
    if (music.source) music.source.stop();
    music.source = null;
});

EM_JS(double, WebSeconds, (), { return performance.now() / 1000; });

// The last position the program read, for whoever watches the page.
EM_JS(void, WebNotePosition, (double bytes), { Module["page"].position = bytes; });

namespace {

const QWORD BytesPerFrame = 4;
const double FramesPerSecond = 44100.0;
const HSTREAM TheStream = 0x10001;

bool Initialised = false;
bool StreamOpen = false;
SilentClock Silent;
float Window[Spectrum512::Size];

QWORD BytesOf(double seconds) {
    // A whole frame in seconds comes back as that frame despite rounding.
    return static_cast<QWORD>(seconds * FramesPerSecond + 1e-6) * BytesPerFrame;
}

}  // namespace

BOOL BASS_Init(int, DWORD, DWORD, HWND, const void*) {
    if (Initialised) {
        return FALSE;
    }
    Initialised = WebAudioReady() != 0;
    return Initialised ? TRUE : FALSE;
}

std::string SoundDeviceProblem() {
    return Initialised ? "" : "the browser gave the page no sound (see the page's list of problems)";
}

HSTREAM BASS_StreamCreateFile(BOOL mem, const void* file, DWORD offset, DWORD length, DWORD flags) {
    if (!Initialised || mem || !file || offset || length || (flags & BASS_STREAM_DECODE) || StreamOpen) {
        return 0;
    }
    if (!WebMusicLoaded(static_cast<const char*>(file))) {
        return 0;
    }
    StreamOpen = true;
    return TheStream;
}

BOOL BASS_ChannelPlay(DWORD handle, BOOL restart) {
    if (handle == 0) {
        // No stream: a silent clock keeps the pictures on their timeline.
        Silent.Play(restart != FALSE, WebSeconds());
        return FALSE;
    }
    if (handle != TheStream || !StreamOpen) {
        return FALSE;
    }
    const double held = WebMusicHeld();
    WebMusicPlay(held >= 0.0 && !restart ? held : 0.0);
    return TRUE;
}

BOOL BASS_ChannelPause(DWORD handle) {
    if (handle == 0) {
        Silent.Pause(WebSeconds());
        return FALSE;
    }
    if (handle != TheStream || !StreamOpen || WebMusicHeld() >= 0.0) {
        return FALSE;
    }
    const double heard = WebMusicHeard();
    WebMusicPause(heard < 0.0 ? 0.0 : static_cast<double>(BytesOf(heard) / BytesPerFrame) / FramesPerSecond);
    return TRUE;
}

BOOL BASS_ChannelSetPosition(DWORD handle, QWORD pos) {
    const double seconds = static_cast<double>(pos / BytesPerFrame) / FramesPerSecond;
    if (handle == 0) {
        Silent.Place(seconds, WebSeconds());
        return FALSE;
    }
    if (handle != TheStream || !StreamOpen || pos / BytesPerFrame > static_cast<QWORD>(WebMusicFrames())) {
        return FALSE;
    }
    if (WebMusicHeld() >= 0.0) {
        WebMusicPause(seconds);
    } else {
        WebMusicPlay(seconds);
    }
    return TRUE;
}

namespace {
QWORD Position(DWORD handle) {
    if (handle == 0) {
        return static_cast<QWORD>(Silent.Frames(WebSeconds())) * BytesPerFrame;
    }
    if (handle != TheStream || !StreamOpen) {
        return static_cast<QWORD>(-1);
    }
    const double heard = WebMusicHeard();
    return heard < 0.0 ? 0 : BytesOf(heard);
}
}  // namespace

QWORD BASS_ChannelGetPosition(DWORD handle) {
    const QWORD position = Position(handle);
    WebNotePosition(static_cast<double>(position));
    return position;
}

DWORD BASS_ChannelGetData(DWORD handle, void* buffer, DWORD length) {
    if (!buffer || length != BASS_DATA_FFT512) {
        return static_cast<DWORD>(-1);
    }
    float* out = static_cast<float*>(buffer);
    if (handle == 0) {
        std::fill(out, out + Spectrum512::Bins, 0.0f);
        return 0;
    }
    if (handle != TheStream || !StreamOpen) {
        return static_cast<DWORD>(-1);
    }
    static Spectrum512 spectrum;
    const double heard = std::max(WebMusicHeard(), 0.0);
    WebMusicSamples(static_cast<double>(static_cast<int64_t>(heard * FramesPerSecond)), Spectrum512::Size, Window);
    spectrum.Compute(Window, out);
    return static_cast<DWORD>(Spectrum512::Size * BytesPerFrame);
}

BOOL BASS_Free() {
    Silent.Stop();
    if (!Initialised) {
        return FALSE;
    }
    WebMusicStop();
    Initialised = false;
    StreamOpen = false;
    return TRUE;
}
