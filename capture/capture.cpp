/*
 * Draws the presentation without a window and writes it as a video, a sequence of PNG frames, one
 * still or a contact sheet. RunCapture refuses bad options first, then starts picture decoding,
 * brings up OpenGL and the music in a Session, and hands over to the function for the mode. Scenes
 * advance frame by frame, so frames that are not wanted are skipped through in order. Video and
 * sequence frames are drawn and read back here, then written by a pipeline's workers. Results are
 * exit statuses: 0 for success, 1 for a logged failure, 130 when a signal stopped the run.
 */
#include "capture/capture.h"

#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>

#include "base/file_kind.h"
#include "base/log.h"
#include "base/music_time.h"
#include "capture/contact_sheet.h"
#include "capture/frame_pipeline.h"
#include "capture/frame_timeline.h"
#include "capture/headless_gl.h"
#include "base/output_file.h"
#include "capture/png_file.h"
#include "capture/progress.h"
#include "capture/render_target.h"
#include "capture/video_encoder.h"
#include "gl.h"
#include "show/data_folder.h"
#include "media/graphics_setup.h"
#include "media/music.h"
#include "pictures/picture_loader.h"
#include "show/show.h"
#include "pictures/texture_set.h"
#include "scenes/scene_chain.h"
#include "scenes/show_words.h"
#include "stop_signals.h"

namespace {

// Measured on the size asked for, so for a sheet it limits the thumbnail, not the doubled frame it
// is reduced from.
const int SmallestSide = 64;

// Read from the steady clock, so a change of the system time cannot upset a measurement. Only the
// difference of two readings means anything.
double Seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Logs and gives status 1 in one step, so that a caller can return the call itself.
int Failure(const std::string& text) {
    LogError(text);
    return 1;
}

std::string Moment(double seconds) {
    return FormatSeconds(seconds, 1);
}

// The pattern is used as a printf format and must take exactly one int: "f%05d.png" with frame 7
// gives "f00007.png".
std::string FrameName(const std::string& pattern, int64_t frame) {
    char name[4096];
    std::snprintf(name, sizeof(name), pattern.c_str(), static_cast<int>(frame));
    return name;
}

// Follows symbolic links and counts a folder as existing; when stat fails for whatever reason, the
// answer is no.
bool Exists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

// Everything drawing needs, set up in the order the player sets it up and
// released in reverse.
class Session {
public:
    // The flags let this run after a start that failed halfway. The textures and the render target
    // belong to the OpenGL context, so they go before it does. BASS_Free frees the streams too,
    // which is why the handle is cleared.
    ~Session() {
        if (musicStarted) {
            BASS_Free();
            MusicStream = 0;
        }
        if (graphicsPrepared) {
            ForgetWords();
            DestroyRenderTarget();
            ReleaseGraphics();
            ReleaseTextureSet();
        }
        DestroyHeadlessGl();
    }

    // On false, error holds the reason and the destructor clears up what was made. The context has
    // to come first, since the extension and the size limits are asked of it.
    bool StartGraphics(int width, int height, int pictureHeight, std::string* error) {
        if (!CreateHeadlessGl(error)) {
            *error = "no OpenGL: " + *error;
            return false;
        }
        if (!epoxy_has_gl_extension("GL_EXT_framebuffer_object")) {
            *error = "the OpenGL driver offers no framebuffer objects (GL_EXT_framebuffer_object)";
            return false;
        }
        int maxWidth = 0;
        int maxHeight = 0;
        MaxRenderSize(&maxWidth, &maxHeight);
        if (width > maxWidth || height > maxHeight) {
            *error = std::to_string(width) + "x" + std::to_string(height) + " is larger than the OpenGL driver draws (" +
                     std::to_string(maxWidth) + "x" + std::to_string(maxHeight) + ")";
            return false;
        }
        // Set before the call, not after it, so that a preparation that fails partway is still
        // released by the destructor.
        graphicsPrepared = true;
        if (!PrepareGraphics(pictureHeight)) {
            *error = "the OpenGL driver's framebuffer objects do not work";
            return false;
        }
        return CreateRenderTarget(width, height, error);
    }

    // The music as a decoding stream in MusicStream; false when there is none.
    bool StartMusic() {
        // Device 0 is BASS's "no sound" device: the music is only decoded here, so no sound card
        // is needed.
        musicStarted = BASS_Init(0, 44100, 0, nullptr, nullptr) != FALSE;
        MusicStream = OpenMusicForDecoding();
        return MusicStream != 0;
    }

private:
    bool graphicsPrepared = false;
    bool musicStarted = false;
};

// A half-open span of frame numbers: first 30 and end 90 are the 60 frames 30 to 89.
struct Range {
    int64_t first;
    int64_t end;  // exclusive
    int64_t total;
};

// Returns the problem as text, empty when there is none, as the other checks do. The rule on even
// sides holds for stills and sheets as well. 63x63 is reported as odd and 62x62 as too small.
std::string CheckSize(const CaptureOptions& options) {
    const std::string size = std::to_string(options.width) + "x" + std::to_string(options.height);
    if (options.width % 2 != 0 || options.height % 2 != 0) {
        return "the size " + size + " is odd: video frames need even sides";
    }
    if (options.width < SmallestSide || options.height < SmallestSide) {
        return "the size " + size + " is too small: at least " + std::to_string(SmallestSide) + " pixels a side";
    }
    return "";
}

// Checks that writing OUT replaces nothing without leave.
std::string CheckNotThere(const CaptureOptions& options, const Range& range) {
    // The path is a name pattern in a sequence, so each frame's own name is tried. Only frames of
    // this range count: files left from other ranges do not stand in the way.
    if (options.overwrite) {
        return "";
    }
    if (options.mode != CaptureOptions::Sequence) {
        return Exists(options.out) ? options.out + " exists; --overwrite replaces it" : "";
    }
    for (int64_t n = range.first; n < range.end; ++n) {
        const std::string name = FrameName(options.out, n);
        if (Exists(name)) {
            return name + " exists; --overwrite replaces the frames of an image sequence";
        }
    }
    return "";
}

// Even with --overwrite, no picture the show draws is written over: the
// maker's photo would be lost, and the show would draw its own still.
std::string CheckNotAPicture(const CaptureOptions& options, const Range& range) {
    // Both sides are compared by the places FilePlaces gives, not by the text of their names, so a
    // different spelling of a path can still match. The overwrite option is not consulted.
    const Show& show = CurrentShow();
    std::map<std::filesystem::path, std::string> drawn;  // where, as the show names it
    for (size_t i = 0; i < show.pictures.size(); ++i) {
        if (!show.pictures[i].file.empty()) {
            for (const std::filesystem::path& place : FilePlaces(PicturePath(show, static_cast<int>(i)))) {
                drawn.emplace(place, show.pictures[i].file);
            }
        }
    }
    const bool sequence = options.mode == CaptureOptions::Sequence;
    // Outside a sequence there is one output file, and the loop runs once with n = 0.
    for (int64_t n = sequence ? range.first : 0; n < (sequence ? range.end : 1); ++n) {
        const std::string name = sequence ? FrameName(options.out, n) : options.out;
        for (const std::filesystem::path& place : FilePlaces(name)) {
            if (const auto found = drawn.find(place); found != drawn.end()) {
                return name + " is a picture the show draws (" + found->second + "): name another file";
            }
        }
    }
    return "";
}

// Missing music is a warning and not a failure, as frames take their moments from the frame rate
// and not from a playing stream.
void ReportMusic(bool music, bool video) {
    if (!music) {
        LogWarning(MusicFilePath(CurrentShow()) + " is missing or unreadable: the pictures keep their timeline" +
                   (video ? " and the video has no sound" : ", without the music's spectrum"));
    }
}

// The moment is counted from the start of the show: stopped 45 frames into a range that begins at
// frame 300, at 30 frames a second, it names 11.5 s. Status 130 is the shell's convention for a
// program ended by Ctrl-C (128 + 2).
int Stopped(const CaptureOptions& options, int64_t done, const Range& range) {
    LogNote("stopped after " + std::to_string(done) + " of " + std::to_string(range.end - range.first) +
            " frames (at " + Moment(options.fps.Seconds(range.first + done)) + " of music); " +
            options.out + " holds what was rendered");
    return 130;
}

// A file that cannot be read counts as 0 bytes, so the summary never fails for it.
double FileBytes(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? static_cast<double>(info.st_size) : 0.0;
}

// The speed is the length of the material over the time spent: 1800 frames at 30 a second are 60
// s, and made in 20 s they give 3.00 x. A megabyte is 10^6 bytes here.
void Summarise(const CaptureOptions& options, const Range& range, int64_t frames, double elapsed) {
    double bytes = 0.0;
    if (options.mode == CaptureOptions::Sequence) {
        for (int64_t n = range.first; n < range.first + frames; ++n) {
            bytes += FileBytes(FrameName(options.out, n));
        }
    } else {
        bytes = FileBytes(options.out);
    }
    const double megabytes = bytes / 1e6;
    const double length = options.fps.Seconds(frames);
    char figures[64];
    std::snprintf(figures, sizeof figures, "%.1f MB, %.2f x real time", megabytes, elapsed > 0.0 ? length / elapsed : 0.0);
    LogNote(options.out + ": " + std::to_string(frames) + " frames at " + FormatFrameRate(options.fps) + " a second, " +
            Moment(length) + ", " + figures);
}

// Frames [range.first, range.end) through a pipeline of workers.
int CaptureFrames(const CaptureOptions& options, const Range& range, bool music, CaptureStats* stats) {
    const bool video = options.mode == CaptureOptions::Video;
    VideoEncoder encoder;
    if (video) {
        VideoSettings settings;
        settings.path = options.out;
        settings.width = options.width;
        settings.height = options.height;
        settings.rate = options.fps;
        settings.preset = options.preset;
        settings.title = CurrentShow().name;
        settings.overwrite = options.overwrite;
        if (music) {
            // A second decoding stream of the same music, for the sound.
            settings.music = OpenMusicForDecoding();
            // Sound has to begin where the first frame does, or a capture with a later start would
            // carry the show's opening music.
            BASS_ChannelSetPosition(settings.music, static_cast<QWORD>(FramePosition(range.first, options.fps).bytes()));
        }
        std::string error;
        if (!encoder.Open(settings, &error)) {
            return Failure(error);
        }
    }
    // Called by the pipeline with references to the encoder and the options. The pipeline is
    // declared after them and therefore destroyed first, so its workers cannot outlive what they
    // use.
    auto writeFrame = [&](int64_t index, const std::vector<uint8_t>& rgba, std::string* error) {
        if (video) {
            return encoder.Write(rgba, error);
        }
        const std::vector<uint8_t> rgb = RgbFromFrame(rgba, options.width, options.height);
        return WritePng(FrameName(options.out, index), rgb, options.width, options.height, options.overwrite, error);
    };
    // One worker keeps a video's frames in order; PNG frames are independent.
    FramePipeline pipeline(video ? 1 : 2, writeFrame);

    const double start = Seconds();
    Progress progress(range.end - range.first);
    int64_t done = 0;
    bool more = true;
    // Ends at the range's end, on a stop signal, when the pipeline refuses a frame, or when the
    // show has no more to draw. The last is no error: the frames made so far are kept.
    for (int64_t n = range.first; n < range.end && more && StopSignal() == 0; ++n) {
        const double before = Seconds();
        if (!DrawFrame(n, options.fps)) {
            break;
        }
        const double drawn = Seconds();
        // Taken after the drawing was timed, so a wait for a free buffer counts as reading time
        // and not as drawing time.
        std::vector<uint8_t> rgba = pipeline.TakeBuffer();
        ReadFrame(options.width, options.height, &rgba);
        if (stats) {
            stats->drawSeconds += drawn - before;
            stats->readSeconds += Seconds() - drawn;
        }
        // The buffer is given away here. A refused frame is not counted, and the reason is
        // collected from Finish after the loop.
        more = pipeline.Push(n, std::move(rgba));
        done += more ? 1 : 0;
        progress.FrameDone(done);
    }
    progress.Close();
    std::string error;
    // The pipeline is still finished, but its error is dropped, because no frame was handed to it.
    if (StopSignal() != 0 && done == 0) {
        pipeline.Finish(&error);
        LogNote("stopped before the first frame; nothing written");
        return 130;
    }
    // The order matters: the pipeline must hand over its last frames before the encoder closes the
    // file. If the pipeline fails, the encoder is not finished and the pipeline's error is the one
    // reported.
    if (!pipeline.Finish(&error) || (video && !encoder.Finish(&error))) {
        return Failure(error);
    }
    // Taken after both have finished, so it includes the frames still queued when the drawing
    // ended.
    const double elapsed = Seconds() - start;
    if (stats) {
        stats->frames = done;
        stats->convertSeconds = encoder.convertSeconds;
        stats->encodeSeconds = encoder.encodeSeconds;
        stats->totalSeconds = elapsed;
    }
    // Asked only now, so that an interrupted video has been finished like a complete one before
    // the message says what it holds.
    if (StopSignal() != 0) {
        return Stopped(options, done, range);
    }
    Summarise(options, range, done, elapsed);
    return 0;
}

// The frames before the wanted one are skipped through, not jumped over, so the scenes reach it in
// the state they would have in the running show. Either call fails when the show ends earlier.
int CaptureStill(const CaptureOptions& options, int64_t frame) {
    if (!SkipFrames(0, frame, options.fps) || !DrawFrame(frame, options.fps)) {
        return Failure("--at " + Moment(options.at) + " is past the end of the presentation");
    }
    std::vector<uint8_t> rgba;
    ReadFrame(options.width, options.height, &rgba);
    std::string error;
    if (!WritePng(options.out, RgbFromFrame(rgba, options.width, options.height), options.width, options.height,
                  options.overwrite, &error)) {
        return Failure(error);
    }
    LogNote(options.out + ": frame " + std::to_string(frame) + ", at " +
            Moment(options.fps.Seconds(frame)) + " of music");
    return 0;
}

// The options give the size of one thumbnail, the render size that of the frames it is reduced
// from. With 4 tiles over 1000 frames the frames drawn are 125, 375, 625 and 875. They ascend, so
// one pass through the show serves them all.
int CaptureSheet(const CaptureOptions& options, int renderWidth, int renderHeight, int64_t total) {
    const SheetLayout layout = LayOutSheet(options.sheetTiles, options.width, options.height);
    ContactSheet sheet(layout);
    std::vector<uint8_t> rgba;
    int64_t next = 0;  // the first frame the scenes have not seen
    for (int i = 0; i < options.sheetTiles && StopSignal() == 0; ++i) {
        // The middle of each of N equal stretches of the presentation.
        const int64_t frame = (2 * i + 1) * total / (2 * options.sheetTiles);
        if (!SkipFrames(next, frame, options.fps) || !DrawFrame(frame, options.fps)) {
            return Failure("the presentation ended before frame " + std::to_string(frame));
        }
        // The frame just drawn counts as seen, so the next skip begins after it.
        next = frame + 1;
        ReadFrame(renderWidth, renderHeight, &rgba);
        sheet.Place(i, rgba, renderWidth, renderHeight, options.fps.Seconds(frame));
    }
    // Unlike a video, a partly filled sheet is of no use and is not written.
    if (StopSignal() != 0) {
        LogNote("stopped; no sheet written");
        return 130;
    }
    // Missing labels do not spoil the pictures, so the sheet is written all the same.
    if (!sheet.LabelProblem().empty()) {
        LogWarning("the thumbnails have no labels: " + sheet.LabelProblem());
    }
    std::string error;
    if (!WritePng(options.out, sheet.Rgb(), layout.width, layout.height, options.overwrite, &error)) {
        return Failure(error);
    }
    LogNote(options.out + ": " + std::to_string(options.sheetTiles) + " thumbnails");
    return 0;
}

}  // namespace

// Checks run from the options alone to the show's length to the files on disk, all before decoding
// or OpenGL starts, so a refused run costs little and writes nothing. The first problem found is
// the one reported.
int RunCapture(const CaptureOptions& options, CaptureStats* stats) {
    CatchStopSignals();
    std::string problem = CheckOutputName(options);
    problem = problem.empty() ? CheckSize(options) : problem;
    problem = problem.empty() ? CheckOutputFolder(options.mode == CaptureOptions::Sequence
                                                      ? FrameName(options.out, 0)
                                                      : options.out)
                              : problem;
    if (!problem.empty()) {
        return Failure(problem);
    }

    const int64_t total = PresentationFrames(options.fps);
    const double length = options.fps.Seconds(total);
    Range range{0, total, total};
    if (options.mode == CaptureOptions::Video || options.mode == CaptureOptions::Sequence) {
        range.first = FrameAt(options.from, options.fps);
        // A negative end means none was asked for. The end frame is exclusive and rounded up: at
        // 30 frames a second, 2 s gives 60 and 2.01 s gives 61. The small subtraction keeps a
        // rounding error just above 60 from adding a frame.
        if (options.to >= 0.0) {
            range.end = std::min(total, static_cast<int64_t>(std::ceil(options.to * options.fps.PerSecond() - 1e-6)));
        }
        if (range.first >= total) {
            return Failure("--from " + Moment(options.from) + " is past the end of the presentation (" +
                           Moment(length) + ")");
        }
    }
    const int64_t stillFrame = FrameAt(options.at, options.fps);
    if (options.mode == CaptureOptions::Still && stillFrame >= total) {
        return Failure("--at " + Moment(options.at) + " is past the end of the presentation (" + Moment(length) + ")");
    }
    // Needs the final range, since a sequence's file names follow from it.
    problem = CheckNotAPicture(options, range);
    problem = problem.empty() ? CheckNotThere(options, range) : problem;
    if (!problem.empty()) {
        return Failure(problem);
    }

    // A sheet's thumbnails are reduced from frames twice their size.
    const bool sheet = options.mode == CaptureOptions::Sheet;
    const int renderWidth = sheet ? options.width * 2 : options.width;
    const int renderHeight = sheet ? options.height * 2 : options.height;
    // The pictures decode on every core, for the size they are drawn at,
    // while the rendering context is made; a still early in the show does
    // not wait for the photos that come after it.
    const int pictureHeight = CentredPicture(renderWidth, renderHeight).height;
    if (options.mode == CaptureOptions::Still) {
        // Those shown at the still's moment before it, the others never.
        const MusicTime still = FramePosition(stillFrame, options.fps);
        const std::vector<bool> shown = PicturesShownNear(CurrentShow(), still);
        // Every picture starts out four bytes of music after the still, just beyond the limit set
        // below. Those the still shows are then moved to 0 and so fall before it.
        std::vector<MusicTime> moments(shown.size(), still + MusicTime::Bytes(4));
        for (size_t i = 0; i < shown.size(); ++i) {
            moments[i] = shown[i] ? MusicTime{} : moments[i];
        }
        StartPictureDecoding(pictureHeight, moments);
        DecodeNoFurtherThan(still);
    } else {
        StartPictureDecoding(pictureHeight);  // every picture before the first frame
    }
    // Lives until this function returns, so the encoder and pipeline inside CaptureFrames are gone
    // before the music and the context are released.
    Session session;
    if (!session.StartGraphics(renderWidth, renderHeight, pictureHeight, &problem)) {
        return Failure(problem);
    }
    const bool music = session.StartMusic();
    ReportMusic(music, options.mode == CaptureOptions::Video);
    // The modes below count their frames from 0, so the scenes are set back before the first skip
    // or draw.
    ResetPresentation();

    switch (options.mode) {
    case CaptureOptions::Still:
        return CaptureStill(options, stillFrame);
    case CaptureOptions::Sheet:
        return CaptureSheet(options, renderWidth, renderHeight, total);
    case CaptureOptions::Video:
    case CaptureOptions::Sequence:
        // Runs the scenes up to the range's first frame, which is itself left to be drawn.
        if (range.first > 0 && !SkipFrames(0, range.first, options.fps)) {
            return Failure("--from " + Moment(options.from) + " is past the end of the presentation");
        }
        return CaptureFrames(options, range, music, stats);
    }
    // Reached only with a mode that none of the cases names.
    return 1;
}
