// The capture program run as a user runs it, with no display: what it writes
// is decoded again (ffprobe, ffmpeg, libspng) and looked at frame by frame.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>
#include <vector>

#include "show/show.h"
#include "tests/support/audio_fixture.h"
#include "tests/support/mp3_fixture.h"
#include "tests/support/picture_colours.h"
#include "tests/support/picture_fixture.h"

namespace {

// Every picture's file name with its colour.
const std::map<std::string, Rgb> Colours = [] {
    std::map<std::string, Rgb> colours;
    for (const ShowPicture& picture : BuiltInShow().pictures) {
        const PictureColour c = ColourOf(FileName(picture.file));
        colours[FileName(picture.file)] = Rgb{c.r, c.g, c.b};
    }
    return colours;
}();

struct Outcome {
    int status;
    std::string err;
};

// A death by signal n becomes 128 + n, as a shell reports it: SIGINT, which is 2, gives 130. A
// crash therefore cannot pass for an exit with 0, 1 or 2.
int ExitStatus(int raw) {
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
}

bool Exists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

// What is left in a folder besides `data`: no temporary file may stay.
std::vector<std::string> FilesIn(const std::string& dir) {
    // ls -A names dot files too, so a temporary file with a hidden name is noticed as well. An
    // empty folder gives an empty list.
    std::vector<std::string> files;
    std::istringstream listing(RunShell("ls -A '" + dir + "'"));
    for (std::string name; std::getline(listing, name);) {
        if (name != "data") {
            files.push_back(name);
        }
    }
    return files;
}

// The channels are subtracted as int, so a difference may be negative until abs. Each channel is
// judged by itself, and a difference equal to the tolerance still counts as near: at 12, 200
// against 212 passes and 200 against 213 does not.
bool Near(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// Turns a decoded colour back into the picture it came from. Lossy formats shift colours a little,
// hence the tolerance of 12; the first file in name order that fits is taken, so two pictures
// within 24 of each other in all channels could be mixed up. A colour that fits none comes back as
// its numbers, which then show in the failed comparison.
std::string Name(Rgb c) {
    for (const auto& [file, colour] : Colours) {
        if (Near(c, colour, 12)) {
            return file;
        }
    }
    return "rgb(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

std::string Frame3(int frame) {
    char name[16];
    std::snprintf(name, sizeof(name), "%03d", frame);
    return name;
}

class CaptureTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, while TearDown still does its work.
    // The data folder starts empty: a test that needs pictures calls SolidPictures or SampleMedia
    // first.
    void SetUp() override {
        dir = MakeTempDir();
        ASSERT_FALSE(dir.empty());
        ASSERT_EQ(mkdir((dir + "/data").c_str(), 0755), 0);
    }

    // Write permission is given back first, because rm cannot empty a folder that lacks it.
    void TearDown() override { std::system(("chmod -R u+w '" + dir + "'; rm -rf '" + dir + "'").c_str()); }

    // With one flat colour to a file, a single pixel of a frame tells which picture is on screen.
    // A failed assertion leaves only this helper; the test goes on with the pictures written so
    // far.
    void SolidPictures() {
        for (const auto& [file, colour] : Colours) {
            ASSERT_TRUE(WriteSolidPicture(dir + "/data/" + file, colour)) << file;
        }
    }

    // Links the sample media under the names the built-in show asks for; picture.file already
    // holds its folder, so it is joined to dir alone. Removing the test's folder later removes the
    // links and not the media.
    void SampleMedia() {
        const Show show = BuiltInShow();
        for (const ShowPicture& picture : show.pictures) {
            const std::string file = FileName(picture.file);
            ASSERT_EQ(symlink((std::string(SAMPLE_MEDIA_DIR) + "/" + file).c_str(), (dir + "/" + picture.file).c_str()), 0);
        }
        ASSERT_EQ(symlink(SAMPLE_MEDIA_DIR "/Fast.mp3", (dir + "/" + show.music).c_str()), 0);
    }

    // Runs dwip-capture in the test's folder with no display; `prefix` goes
    // before the command (environment settings, a wrapper).
    Outcome Capture(const std::string& args, const std::string& prefix = "") {
        // env takes the NAME=value words of the prefix as settings and runs the first other word,
        // so a wrapper there receives the program and its arguments as its own. args goes in
        // unquoted for the shell to split, so a name with a space needs quotes of its own.
        const std::string command = "cd '" + dir + "' && env -u DISPLAY " + prefix + " '" CAPTURE_PROGRAM "' " + args +
                                    " >/dev/null 2>capture.err";
        // A braced list is evaluated from left to right, so the program has ended before its error
        // file is read. That file is then removed, or FilesIn would count it among what the
        // capture left behind.
        Outcome outcome{ExitStatus(std::system(command.c_str())), ReadFile(dir + "/capture.err")};
        unlink((dir + "/capture.err").c_str());
        return outcome;
    }

    // Gives key=value lines without section markers. ffprobe prints the keys in its own order, not
    // in the order asked for, and the expected texts follow that. Callers that want a number cut
    // the key off: 9 characters for duration=, 15 for nb_read_frames=.
    std::string Probe(const std::string& file, const std::string& what) {
        return RunShell("ffprobe -v error " + what + " -of default=noprint_wrappers=1 '" + dir + "/" + file + "'");
    }

    // The colour at the middle of every frame of a video.
    std::vector<Rgb> CentreColours(const std::string& file, int width, int height) {
        // The crop leaves 2 x 2 pixels of three bytes, 12 bytes a frame, so little goes through
        // the pipe however large the video is.
        const std::string raw = RunShell("ffmpeg -v error -i '" + dir + "/" + file + "' -vf crop=2:2:" +
                                      std::to_string(width / 2 - 1) + ":" + std::to_string(height / 2 - 1) +
                                      " -f rawvideo -pix_fmt rgb24 -");
        std::vector<Rgb> colours;
        // The first of the four pixels stands for the frame. An incomplete last frame is dropped,
        // and if ffmpeg fails the list is short or empty, so callers check its length before they
        // index it.
        for (size_t at = 0; at + 12 <= raw.size(); at += 12) {
            colours.push_back(Rgb{static_cast<uint8_t>(raw[at]), static_cast<uint8_t>(raw[at + 1]),
                                  static_cast<uint8_t>(raw[at + 2])});
        }
        return colours;
    }

    std::vector<uint8_t> Pixels(const std::string& file, int* width = nullptr, int* height = nullptr) {
        std::vector<uint8_t> rgb;
        int w = 0;
        int h = 0;
        EXPECT_TRUE(ReadPng(dir + "/" + file, &rgb, &w, &h)) << file;
        if (width) {
            *width = w;
            *height = h;
        }
        return rgb;
    }

    std::string dir;
};

// Zero crossings a second of mono 16-bit samples from `from` to `to` seconds: twice the frequency.
double Frequency(const std::string& pcm, double from, double to) {
    const size_t first = static_cast<size_t>(from * 44100);
    const size_t last = std::min(pcm.size() / 2, static_cast<size_t>(to * 44100));
    int crossings = 0;
    int16_t previous = 0;
    for (size_t i = first; i < last; ++i) {
        int16_t sample;
        std::memcpy(&sample, pcm.data() + i * 2, 2);
        // The first sample has nothing before it to compare with and does not count. Over 0.19 s a
        // 440 Hz tone crosses zero about 167 times, and 167 / 2 / 0.19 is 439.5. One crossing more
        // or less moves the result by 2.6 Hz, well inside the tolerance of 15 used below.
        crossings += (i > first && (previous < 0) != (sample < 0)) ? 1 : 0;
        previous = sample;
    }
    return crossings / 2.0 / (static_cast<double>(last - first) / 44100);
}

// Across the flip animation's first boundaries: frame n is drawn at
// n x 2940 bytes, so FlipFrameB (from 4155176 bytes) first shows in frame 1414
// and FlipFrameA again (from 4205176) in frame 1431.
TEST_F(CaptureTest, AVideoChangesPictureAtTheExactFrameAndCarriesTheMusicFromItsFirstFrame) {
    SolidPictures();
    Tone tone;
    tone.seconds = 26.0;
    tone.hz = 440.0;
    tone.changeAt = 23.75;  // half way through the capture
    tone.laterHz = 1000.0;
    ASSERT_TRUE(WriteToneMp3(dir + "/data/Fast.mp3", tone));

    // 23.5 x 60 = 1410 is the first frame and 24 x 60 = 1440 the first one left out, which makes
    // 30.
    const Outcome run = Capture("--from 23.5 --to 24 flip.mp4");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("flip.mp4: 30 frames at 60 a second, 0:00.5"), std::string::npos) << run.err;
    EXPECT_EQ(FilesIn(dir), std::vector<std::string>{"flip.mp4"});

    EXPECT_EQ(Probe("flip.mp4", "-select_streams v -count_frames -show_entries "
                                "stream=codec_name,pix_fmt,color_space,r_frame_rate,nb_read_frames,start_time"),
              "codec_name=h264\npix_fmt=yuv420p\ncolor_space=bt709\nr_frame_rate=60/1\nstart_time=0.000000\n"
              "nb_read_frames=30\n");
    EXPECT_EQ(Probe("flip.mp4", "-select_streams a -show_entries stream=codec_name,sample_rate,channels,start_time"),
              "codec_name=aac\nsample_rate=44100\nchannels=2\nstart_time=0.000000\n");
    const double video = std::stod(Probe("flip.mp4", "-select_streams v -show_entries stream=duration").substr(9));
    const double audio = std::stod(Probe("flip.mp4", "-select_streams a -show_entries stream=duration").substr(9));
    EXPECT_NEAR(video, 0.5, 1e-6);
    EXPECT_NEAR(audio, video, 1024.0 / 44100) << "the sound lasts as long as the pictures, within one AAC frame";
    // The index at the front, so that players start at once.
    const std::string head = ReadFile(dir + "/flip.mp4").substr(0, 4096);
    // find gives npos, the largest value there is, for what it does not find: a moov box outside
    // these 4096 bytes fails the check, while an mdat box beyond them still counts as later.
    EXPECT_LT(head.find("moov"), head.find("mdat"));

    const std::vector<Rgb> centres = CentreColours("flip.mp4", 800, 600);
    ASSERT_EQ(centres.size(), 30u);
    for (int i = 0; i < 30; ++i) {
        const int frame = 1410 + i;
        const std::string expected = frame < 1414 ? "Dwip1.png" : frame < 1431 ? "Dwip2.png" : "Dwip1.png";
        EXPECT_EQ(Name(centres[i]), expected) << "frame " << frame;
    }

    // The music of 23.5 s to 24 s: 440 Hz, then 1000 Hz from 23.75 s on.
    const std::string pcm = RunShell("ffmpeg -v error -i '" + dir + "/flip.mp4' -vn -ac 1 -ar 44100 -f s16le -");
    // Both windows stay 30 ms clear of the start, of the change at 0.25 s and of the end at 0.5 s,
    // where the coding smears the sound or the two tones would be counted together.
    EXPECT_NEAR(Frequency(pcm, 0.03, 0.22), 440.0, 15.0);
    EXPECT_NEAR(Frequency(pcm, 0.28, 0.47), 1000.0, 15.0);
}

// 29.97 is NTSC's 30000/1001, not 2997/100: each frame still stands at its
// own moment of the music (frame 706 is the first at or past the flip at
// byte 4155176, frame 715 the first past its end) and the sound lasts as
// long as the pictures.
TEST_F(CaptureTest, AnNtscRateIsItsExactFractionWithEachFrameAtItsMoment) {
    SolidPictures();
    Tone tone;
    tone.seconds = 26.0;
    ASSERT_TRUE(WriteToneMp3(dir + "/data/Fast.mp3", tone));
    // Frame n stands at n x 1001 / 30000 s. Frame 704, at 23.490 s, is the last before --from, and
    // frame 719, at 23.991 s, the last before --to: the video starts a little ahead of 23.5 s and
    // has 16 frames.
    const Outcome run = Capture("--size 160x120 --fps 29.97 --from 23.5 --to 24 ntsc.mp4");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("ntsc.mp4: 16 frames at 29.97 a second, 0:00.5"), std::string::npos) << run.err;
    EXPECT_EQ(Probe("ntsc.mp4", "-select_streams v -count_frames -show_entries stream=r_frame_rate,nb_read_frames"),
              "r_frame_rate=30000/1001\nnb_read_frames=16\n");
    const double video = std::stod(Probe("ntsc.mp4", "-select_streams v -show_entries stream=duration").substr(9));
    const double audio = std::stod(Probe("ntsc.mp4", "-select_streams a -show_entries stream=duration").substr(9));
    EXPECT_NEAR(video, 16 * 1001.0 / 30000, 1e-6);
    EXPECT_NEAR(audio, video, 1024.0 / 44100);
    const std::vector<Rgb> centres = CentreColours("ntsc.mp4", 160, 120);
    ASSERT_EQ(centres.size(), 16u);
    for (int i = 0; i < 16; ++i) {
        const int frame = 704 + i;
        EXPECT_EQ(Name(centres[i]), frame < 706 || frame >= 715 ? "Dwip1.png" : "Dwip2.png") << "frame " << frame;
    }
}

TEST_F(CaptureTest, WithoutMusicTheVideoKeepsTheTimelineSilentlyAndSaysSo) {
    SolidPictures();
    const Outcome run = Capture("--fps 30 --from 23.5 --to 24 silent.mkv");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("data/Fast.mp3 is missing or unreadable"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("no sound"), std::string::npos) << run.err;
    EXPECT_EQ(Probe("silent.mkv", "-show_entries stream=codec_type"), "codec_type=video\n");
    // At 30 frames a second frame n stands at n x 5880 bytes: FlipFrameB in frames 707 to 715.
    const std::vector<Rgb> centres = CentreColours("silent.mkv", 800, 600);
    ASSERT_EQ(centres.size(), 15u);
    for (int i = 0; i < 15; ++i) {
        const int frame = 705 + i;
        EXPECT_EQ(Name(centres[i]), frame < 707 || frame > 715 ? "Dwip1.png" : "Dwip2.png") << "frame " << frame;
    }
}

TEST_F(CaptureTest, AMovIsTheSameH264AndAacWithItsIndexInFront) {
    SolidPictures();
    Tone tone;
    tone.seconds = 26.0;
    ASSERT_TRUE(WriteToneMp3(dir + "/data/Fast.mp3", tone));
    const Outcome run = Capture("--size 160x120 --from 23.5 --to 24 flip.mov");
    ASSERT_EQ(run.status, 0) << run.err;
    // ffprobe has one reader for this whole family of formats, so this line cannot tell a MOV from
    // an MP4; the brand checked further down does.
    EXPECT_EQ(Probe("flip.mov", "-show_entries format=format_name"), "format_name=mov,mp4,m4a,3gp,3g2,mj2\n");
    EXPECT_EQ(Probe("flip.mov", "-show_entries stream=codec_name"), "codec_name=h264\ncodec_name=aac\n");
    EXPECT_EQ(Probe("flip.mov", "-show_entries format_tags=title"), "TAG:title=KX 2007 Zandrel - Dwip This\n");
    const std::string head = ReadFile(dir + "/flip.mov").substr(0, 4096);
    EXPECT_NE(head.find("qt  "), std::string::npos) << "a QuickTime brand";
    EXPECT_LT(head.find("moov"), head.find("mdat"));
    const std::vector<Rgb> centres = CentreColours("flip.mov", 160, 120);
    ASSERT_EQ(centres.size(), 30u);
    EXPECT_EQ(Name(centres[3]), "Dwip1.png");
    EXPECT_EQ(Name(centres[4]), "Dwip2.png") << "frame 1414";
}

// The picture is the largest 4:3 rectangle that fits. In 1920 x 1080 that is 1440 x 1080, leaving
// (1920 - 1440) / 2 = 240 at each side; in 480 x 480 it is 480 x 360, leaving 60 above and below.
struct BarsCase {
    const char* name;
    int width, height;
    int left, top;  // the 4:3 picture's corner; black around it
};

// WithParamInterface adds only the parameter. TestWithParam would bring a second testing::Test
// base beside the one that CaptureTest already has.
class CaptureBarsTest : public CaptureTest, public ::testing::WithParamInterface<BarsCase> {};

// Another shape than 4:3 keeps the presentation's 4:3 picture, whole and
// centred, between black bars. Frame 705 at 30 fps shows the first flip
// frame, which fills the picture edge to edge.
TEST_P(CaptureBarsTest, ThePictureStaysFourByThreeBetweenBlackBars) {
    SolidPictures();
    const BarsCase& c = GetParam();
    const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
    const Outcome run = Capture("--size " + size + " --fps 30 --from 23.5 --to 23.6 out.mkv");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Probe("out.mkv", "-show_entries stream=width,height"),
              "width=" + std::to_string(c.width) + "\nheight=" + std::to_string(c.height) + "\n");
    const std::string raw = RunShell("ffmpeg -v error -i '" + dir + "/out.mkv' -frames:v 1 -f rawvideo -pix_fmt rgb24 -");
    ASSERT_EQ(raw.size(), static_cast<size_t>(c.width) * c.height * 3);
    auto at = [&](int x, int y) {
        const size_t i = (static_cast<size_t>(y) * c.width + x) * 3;
        return Rgb{static_cast<uint8_t>(raw[i]), static_cast<uint8_t>(raw[i + 1]), static_cast<uint8_t>(raw[i + 2])};
    };
    const int right = c.width - c.left;
    const int bottom = c.height - c.top;
    // Inside, a few pixels from each edge (H.264 blurs edges a little); outside, a few pixels beyond.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{
             {c.left + 4, c.height / 2}, {right - 5, c.height / 2}, {c.width / 2, c.top + 4}, {c.width / 2, bottom - 5}}) {
        EXPECT_EQ(Name(at(x, y)), "Dwip1.png") << "inside the picture at " << x << "," << y;
    }
    // Stays empty for a 4:3 size, so the loop below then has nothing to check. Otherwise two
    // points lie just beyond the picture's edges and two in opposite corners. No case has bars
    // both at the sides and above, so the second assignment never replaces the first.
    std::vector<std::pair<int, int>> outside;
    if (c.left > 0) {
        outside = {{c.left - 5, c.height / 2}, {0, 0}, {right + 4, c.height / 2}, {c.width - 1, c.height - 1}};
    }
    if (c.top > 0) {
        outside = {{c.width / 2, c.top - 5}, {0, 0}, {c.width / 2, bottom + 4}, {c.width - 1, c.height - 1}};
    }
    for (const auto& [x, y] : outside) {
        EXPECT_TRUE(Near(at(x, y), Rgb{0, 0, 0}, 12)) << "a bar at " << x << "," << y << ": " << at(x, y);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, CaptureBarsTest,
                         ::testing::Values(BarsCase{"full_hd", 1920, 1080, 240, 0}, BarsCase{"square", 480, 480, 0, 60},
                                           BarsCase{"four_by_three", 320, 240, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CaptureTest, ProgressIsALineEachTenthInAFileAndOneLineRedrawnOnATerminal) {
    SolidPictures();
    const Outcome file = Capture("--size 160x120 --from 20 --to 21 a.mkv");
    ASSERT_EQ(file.status, 0) << file.err;
    std::istringstream lines(file.err);
    std::vector<std::string> progress;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("frame ", 0) == 0) {
            // Cuts the line at its second comma, keeping the frame count and the percentage; what
            // comes after is not compared. Without a second comma the whole line stays.
            progress.push_back(line.substr(0, line.find(',', line.find(',') + 1)));
        }
    }
    std::vector<std::string> expected;
    for (int tenth = 1; tenth <= 10; ++tenth) {
        expected.push_back("frame " + std::to_string(6 * tenth) + " of 60, " + std::to_string(10 * tenth) + "%");
    }
    EXPECT_EQ(progress, expected) << file.err;
    EXPECT_EQ(file.err.find('\r'), std::string::npos);

    // On a terminal (script gives it one) the line is redrawn in place and ended once.
    const std::string command = "cd '" + dir + "' && env -u DISPLAY script -qec \"'" CAPTURE_PROGRAM
                                "' --size 160x120 --from 20 --to 21 b.mkv\" /dev/null";
    const std::string terminal = RunShell(command);
    // The last redraw is looked for from the end and the first from the start. Whatever lies
    // between them has to be redraws alone, so a single line break there means that the progress
    // scrolled.
    const size_t last = terminal.rfind("\rframe 60 of 60, 100%");
    ASSERT_NE(last, std::string::npos) << terminal;
    const size_t first = terminal.find("\rframe ");
    EXPECT_EQ(terminal.substr(first, last - first).find('\n'), std::string::npos) << "one line, redrawn: " << terminal;
    EXPECT_NE(terminal.find("\r\ndwip-capture: b.mkv: 60 frames", last), std::string::npos) << terminal;
}

// A still is the frame a full capture shows at that moment, whatever was
// drawn before it: the logo's frozen height and the background's shake come
// out the same when the frames before it are only run through.
TEST_F(CaptureTest, AStillEqualsTheFrameOfAFullCaptureAndRunsRepeatExactly) {
    // The sample pictures are needed here: in a background of one flat colour a small shake could
    // go unseen.
    SampleMedia();
    ASSERT_EQ(mkdir((dir + "/full").c_str(), 0755), 0);
    const Outcome full = Capture("--size 160x120 --to 30.1 full/f%04d.png");
    ASSERT_EQ(full.status, 0) << full.err;
    EXPECT_TRUE(Exists(dir + "/full/f1805.png"));
    EXPECT_FALSE(Exists(dir + "/full/f1806.png"));

    // 16 s: the logo at rest since 15.05 s; 30 s: the main section, shaken by the music.
    for (const char* at : {"16", "30"}) {
        const std::string still = std::string("still") + at + ".png";
        const Outcome run = Capture(std::string("--size 160x120 --at ") + at + " " + still);
        ASSERT_EQ(run.status, 0) << run.err;
        // at is a pointer to characters, so it is compared through std::string to compare the
        // text. The frames are 16 x 60 = 960 and 30 x 60 = 1800.
        const std::string frame = std::string("full/f") + (at == std::string("16") ? "0960" : "1800") + ".png";
        EXPECT_EQ(Pixels(still), Pixels(frame)) << "still at " << at << " s against " << frame;
    }

    ASSERT_EQ(mkdir((dir + "/again").c_str(), 0755), 0);
    const Outcome again = Capture("--size 160x120 --from 29.5 --to 30.1 again/f%04d.png");
    ASSERT_EQ(again.status, 0) << again.err;
    // The second sequence begins at f1770, which is 29.5 x 60, and not at f0000: file numbers
    // count from the start of the show, not of the run. The files are compared byte for byte, so
    // the PNG writing has to repeat exactly and not just the pixels.
    for (int frame = 1770; frame <= 1805; ++frame) {
        char name[32];
        std::snprintf(name, sizeof(name), "%04d.png", frame);
        EXPECT_EQ(ReadFile(dir + "/again/f" + name), ReadFile(dir + "/full/f" + name)) << "frame " << frame;
    }
}

TEST_F(CaptureTest, AContactSheetShowsItsTilesInOrderEachLabelled) {
    SolidPictures();
    const Outcome run = Capture("--sheet 4 --size 160x120 sheet.png");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("no labels"), std::string::npos) << run.err;
    int width = 0;
    int height = 0;
    const std::vector<uint8_t> sheet = Pixels("sheet.png", &width, &height);
    // Two by two tiles of 160x120 with 4-pixel margins and 16-pixel labels.
    ASSERT_EQ(width, 4 + 2 * (160 + 4));
    ASSERT_EQ(height, 4 + 2 * (120 + 16 + 4));
    auto at = [&](int x, int y) {
        const size_t i = (static_cast<size_t>(y) * width + x) * 3;
        return Rgb{sheet[i], sheet[i + 1], sheet[i + 2]};
    };
    // The middles of four equal stretches of 8664 frames: 18.0 s, 54.1 s, 90.2 s, 126.3 s.
    const char* expected[4] = {"qorlogo.jpg", "DwipTuvrel.png", "Ass.jpg", "VekCreds.jpg"};
    for (int i = 0; i < 4; ++i) {
        // Tiles run from left to right, then down, in steps of 160 + 4 across and 120 + 16 + 4
        // down. Tile 3 has its corner at (168, 144) and its middle at (248, 204).
        const int left = 4 + (i % 2) * 164;
        const int top = 4 + (i / 2) * 140;
        EXPECT_EQ(Name(at(left + 80, top + 60)), expected[i]) << "tile " << i;
        // Counts the light pixels in the 160 x 16 strip under the tile. More than 20 of its 2560
        // have to be lit, which a dark, empty strip does not reach; what the label says is not
        // read.
        int lit = 0;
        for (int y = top + 120; y < top + 136; ++y) {
            for (int x = left; x < left + 160; ++x) {
                lit += at(x, y).r > 128 ? 1 : 0;
            }
        }
        EXPECT_GT(lit, 20) << "tile " << i << " has a label";
    }
}

// The name also picks the preparation in the test body, so renaming exists, no_egl or no_fbo
// changes what is tested.
struct FailureCase {
    const char* name;
    const char* args;
    const char* message;  // a part of what it says
};

class CaptureFailureTest : public CaptureTest, public ::testing::WithParamInterface<FailureCase> {};

// Status 1 is for a command that is well formed but cannot be carried out; CaptureArgumentTest
// covers the malformed ones, which end with 2.
TEST_P(CaptureFailureTest, SaysWhatIsWrongExitsWithOneAndLeavesNothing) {
    SolidPictures();
    const FailureCase& c = GetParam();
    std::string prefix;
    if (std::string(c.name) == "exists") {
        WriteFile(dir + "/mine.mp4", "the user's own file");
    } else if (std::string(c.name) == "no_egl") {
        // This variable names the EGL drivers to load. With a file that does not exist none is
        // found, so no OpenGL context can be made even on a machine that has a driver.
        prefix = "__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent.json";
    } else if (std::string(c.name) == "no_fbo") {
        prefix = "MESA_EXTENSION_OVERRIDE=-GL_EXT_framebuffer_object";
    }
    const Outcome run = Capture(c.args, prefix);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    const std::vector<std::string> left = FilesIn(dir);
    if (std::string(c.name) == "exists") {
        EXPECT_EQ(left, std::vector<std::string>{"mine.mp4"});
        EXPECT_EQ(ReadFile(dir + "/mine.mp4"), "the user's own file");
    } else {
        // What follows << is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(left.empty()) << left.front();
    }
}

// The show is 8664 frames at 60 a second, which is 144.4 s or 2:24.4, so 145 and 150 both lie past
// its end. An odd width does not suit yuv420p, whose colour planes have half the width and height
// of the picture.
INSTANTIATE_TEST_SUITE_P(
    Failures, CaptureFailureTest,
    ::testing::Values(
        FailureCase{"no_folder", "--to 1 nowhere/x.mp4", "the folder nowhere does not exist"},
        FailureCase{"exists", "--to 1 mine.mp4", "mine.mp4 exists; --overwrite replaces it"},
        FailureCase{"no_egl", "--to 1 x.mp4", "no OpenGL"},
        FailureCase{"no_fbo", "--to 1 x.mp4", "no framebuffer objects"},
        FailureCase{"unknown_extension", "--to 1 x.avi", "cannot tell what to write from the name x.avi"},
        FailureCase{"still_not_png", "--at 1 x.jpg", "written as PNG"},
        FailureCase{"sequence_two_patterns", "--to 1 f%d_%d.png", "exactly one frame number pattern"},
        FailureCase{"at_past_the_end", "--at 150 x.png", "--at 2:30.0 is past the end of the presentation (2:24.4)"},
        FailureCase{"from_past_the_end", "--from 145 x.mp4", "is past the end of the presentation"},
        FailureCase{"odd_size", "--size 801x600 --to 1 x.mp4", "is odd"},
        FailureCase{"tiny_size", "--size 32x24 --to 1 x.mp4", "too small"},
        FailureCase{"huge_size", "--size 40000x30000 --at 1 x.png", "larger than the OpenGL driver draws"}),
    [](const auto& info) { return std::string(info.param.name); });

// The maker's photo would be lost, and the show would draw its own still.
TEST_F(CaptureTest, APictureTheShowDrawsIsNotWrittenOverEvenWhenAsked) {
    SolidPictures();
    const std::string picture = ReadFile(dir + "/data/Dwip1.png");
    ASSERT_FALSE(picture.empty());
    // Four ways to the same file: its plain name, a detour through a parent folder, a contact
    // sheet, and a numbered sequence whose frame 1 is Dwip1.png. The sequence starts at frame 0,
    // so the absence of Dwip0.png shows that the refusal comes before anything is written.
    for (const char* out : {"--at 1 data/Dwip1.png", "--at 1 ./data/../data/Dwip1.png", "--sheet 4 data/Dwip1.png",
                            "--to 0.1 data/Dwip%d.png"}) {
        const Outcome run = Capture(std::string("--overwrite ") + out);
        EXPECT_EQ(run.status, 1) << out;
        EXPECT_NE(run.err.find("Dwip1.png is a picture the show draws (data/Dwip1.png): name another file"),
                  std::string::npos)
            << out << ": " << run.err;
        // Compared inside EXPECT_TRUE, since EXPECT_EQ would print the bytes of both files when
        // they differ.
        EXPECT_TRUE(ReadFile(dir + "/data/Dwip1.png") == picture) << out;
        EXPECT_FALSE(std::filesystem::exists(dir + "/data/Dwip0.png")) << out;
    }
}

TEST_F(CaptureTest, OverwriteReplacesAnExistingFile) {
    SolidPictures();
    WriteFile(dir + "/mine.png", "old");
    const Outcome run = Capture("--overwrite --at 1 mine.png");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Pixels("mine.png").size(), 800u * 600 * 3);
    EXPECT_EQ(FilesIn(dir), std::vector<std::string>{"mine.png"});
}

// A disk that fills up, and a folder that cannot be written: on a small file
// system of the test's own (a mount namespace), or for a user other than
// root, a folder without write permission.
TEST_F(CaptureTest, AFullDiskOrAFolderThatCannotBeWrittenLeavesNoFile) {
    SampleMedia();
    if (std::system("unshare -m true 2>/dev/null") != 0) {
        GTEST_SKIP() << "no mount namespace here to make a small file system in";
    }
    ASSERT_EQ(mkdir((dir + "/small").c_str(), 0755), 0);
    // unshare gives a shell its own set of mounts, and the program and its arguments reach that
    // shell as $0 and $@. exec puts the program in the shell's place, so its exit status comes
    // back unchanged. The mount goes away with that process and the rest of the system never sees
    // it. The 64 KB have to be less than five seconds of video need.
    const Outcome full = Capture("--to 5 small/x.mp4",
                                 "unshare -m sh -c 'mount -t tmpfs -o size=64k tmpfs small && exec \"$0\" \"$@\"'");
    EXPECT_EQ(full.status, 1) << full.err;
    EXPECT_NE(full.err.find("small/x.mp4: the disk is full"), std::string::npos) << full.err;

    // The file system itself is read-only, so the write fails for root too, whom missing
    // permissions would not stop.
    const Outcome readOnly = Capture("--at 1 small/x.png",
                                     "unshare -m sh -c 'mount -t tmpfs -o ro tmpfs small && exec \"$0\" \"$@\"'");
    EXPECT_EQ(readOnly.status, 1) << readOnly.err;
    EXPECT_NE(readOnly.err.find("the folder small cannot be written"), std::string::npos) << readOnly.err;
    EXPECT_TRUE(FilesIn(dir + "/small").empty());
}

TEST_F(CaptureTest, CtrlCFinishesAPlayableShorterVideoAndExitsWith130) {
    SampleMedia();
    // exec turns the shell into env, and env turns into the program, all under one process number.
    // The signal below therefore reaches the capture itself and not a shell that waits for it.
    const std::string command = "cd '" + dir + "' && exec env -u DISPLAY '" CAPTURE_PROGRAM "' stopped.mp4 2>capture.err";
    const pid_t child = fork();
    if (child == 0) {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit ends the child at once, without running the rest of
        // the test or the exit handlers it shares with the parent.
        _exit(127);
    }
    // Once the video is being written, a few seconds of it.
    for (int i = 0; i < 300; ++i) {
        const std::vector<std::string> files = FilesIn(dir);
        if (!files.empty() && files.front().rfind(".stopped.mp4.", 0) == 0) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::this_thread::sleep_for(std::chrono::seconds(3));
    kill(child, SIGINT);
    // Measured with a steady clock, which changes to the system time do not move. The wait lasts
    // until the process has ended, so it includes finishing the file.
    const auto sent = std::chrono::steady_clock::now();
    int raw = 0;
    waitpid(child, &raw, 0);
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
    const std::string err = ReadFile(dir + "/capture.err");
    EXPECT_EQ(ExitStatus(raw), 130) << err;
    EXPECT_LT(waited, 1.5) << "stops within a second";
    EXPECT_NE(err.find("stopped after"), std::string::npos) << err;
    EXPECT_NE(err.find("stopped.mp4 holds what was rendered"), std::string::npos) << err;
    const int frames = std::stoi(Probe("stopped.mp4", "-select_streams v -count_frames -show_entries "
                                                      "stream=nb_read_frames").substr(15));
    // The whole show is 8664 frames at 60 a second, so a smaller number proves an early stop, and
    // more than 10 that rendering was well under way. The frames are counted by decoding them, not
    // taken from the file's header.
    EXPECT_GT(frames, 10);
    EXPECT_LT(frames, 8664);
    // The null output decodes the video and throws the result away. With only errors reported and
    // both outputs joined, an empty text means that nothing in it was damaged.
    EXPECT_EQ(RunShell("ffmpeg -v error -i '" + dir + "/stopped.mp4' -f null - 2>&1"), "") << "it decodes without errors";
}

struct ArgumentCase {
    const char* name;
    const char* args;
};

class CaptureArgumentTest : public CaptureTest, public ::testing::WithParamInterface<ArgumentCase> {};

TEST_P(CaptureArgumentTest, AWrongArgumentGetsTheUsageAndStatusTwo) {
    const Outcome run = Capture(GetParam().args);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("Usage:"), std::string::npos) << run.err;
    EXPECT_TRUE(FilesIn(dir).empty());
}

// The numbers lie at or past a limit (0, 30/0, 240.5), and some options are right alone but not
// together: --at with --sheet, --at with --to, or a --to that comes before --from.
INSTANTIATE_TEST_SUITE_P(Arguments, CaptureArgumentTest,
                         ::testing::Values(ArgumentCase{"no_output", ""}, ArgumentCase{"unknown_option", "--fast x.mp4"},
                                           ArgumentCase{"missing_value", "x.mp4 --fps"},
                                           ArgumentCase{"fps_zero", "--fps 0 x.mp4"},
                                           ArgumentCase{"fps_fraction_over_zero", "--fps 30/0 x.mp4"},
                                           ArgumentCase{"fps_too_fast", "--fps 240.5 x.mp4"},
                                           ArgumentCase{"size_words", "--size big x.mp4"},
                                           ArgumentCase{"negative_time", "--from -3 x.mp4"},
                                           ArgumentCase{"at_and_sheet", "--at 3 --sheet 4 x.png"},
                                           ArgumentCase{"range_with_still", "--at 3 --to 5 x.png"},
                                           ArgumentCase{"two_outputs", "a.mp4 b.mp4"},
                                           ArgumentCase{"to_before_from", "--from 9 --to 4 x.mp4"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Installed as PREFIX/bin/dwip-capture with PREFIX/share/dwip-this/data, it
// finds its data from any working directory; a working directory with a
// data/ of its own is used instead; with neither, it says where it looked.
TEST_F(CaptureTest, FindsTheInstalledDataUnlessTheWorkingDirectoryHasItsOwn) {
    SolidPictures();
    const std::string prefix = dir + "/prefix";
    // data is moved and not copied, so the test's folder no longer has one. The program is copied
    // because the search starts from where it stands, and lonely/bin gets it with no data near. ok
    // is printed only if all the steps before it succeeded.
    ASSERT_EQ(RunShell("mkdir -p '" + prefix + "/bin' '" + prefix + "/share/dwip-this' '" + dir + "/elsewhere' '" +
                       dir + "/lonely/bin' && mv '" + dir + "/data' '" + prefix + "/share/dwip-this/' && cp '" +
                       CAPTURE_PROGRAM "' '" + prefix + "/bin/' && cp '" CAPTURE_PROGRAM "' '" + dir +
                       "/lonely/bin/' && echo ok"),
              "ok\n");
    // 23.5 s into the music the flip animation shows Dwip1.png, full screen.
    const auto centreOfStill = [&](const std::string& folder, const std::string& program, std::string* err) {
        // With XDG_DATA_HOME unset and HOME and XDG_DATA_DIRS pointing nowhere, a copy installed
        // on this machine cannot be found by accident. In the command, 2>&1 stands before
        // >/dev/null: errors go to the pipe and ordinary output is dropped. The exit status
        // follows as text.
        const std::string still = dir + "/" + folder + "/still.png";
        *err = RunShell("cd '" + dir + "/" + folder + "' && env -u DISPLAY -u XDG_DATA_HOME HOME=/nonexistent XDG_DATA_DIRS=/nonexistent '" +
                        program + "' --size 160x120 --at 23.5 still.png 2>&1 >/dev/null; echo status=$?");
        std::vector<uint8_t> rgb;
        int w = 0;
        int h = 0;
        if (!ReadPng(still, &rgb, &w, &h)) {
            return std::string("no still");
        }
        // A later run in the same folder would otherwise be refused because the file exists, and
        // this old still could be taken for its result.
        unlink(still.c_str());
        const size_t at = (static_cast<size_t>(h / 2) * w + w / 2) * 3;
        return Name(Rgb{rgb[at], rgb[at + 1], rgb[at + 2]});
    };
    std::string err;
    EXPECT_EQ(centreOfStill("elsewhere", prefix + "/bin/dwip-capture", &err), "Dwip1.png") << err;
    EXPECT_NE(err.find("status=0"), std::string::npos) << err;
    EXPECT_EQ(err.find("; not shown"), std::string::npos) << err;
    EXPECT_EQ(err.find("no data/ folder"), std::string::npos) << err;

    ASSERT_EQ(mkdir((dir + "/elsewhere/data").c_str(), 0755), 0);
    // The file has the name of one picture and the colour of another. Both data folders hold a
    // Dwip1.png, so the colour alone tells which of them was used.
    ASSERT_TRUE(WriteSolidPicture(dir + "/elsewhere/data/Dwip1.png", Colours.at("Ass.jpg")));
    EXPECT_EQ(centreOfStill("elsewhere", prefix + "/bin/dwip-capture", &err), "Ass.jpg") << err;

    // Having no data is not fatal: a black still is drawn all the same. The message lists the
    // places in the order they are tried: the working directory, beside the program, the share
    // folder next to its bin, then the user's and the system's data folders.
    EXPECT_EQ(centreOfStill("lonely", dir + "/lonely/bin/dwip-capture", &err), "rgb(0,0,0)");
    EXPECT_NE(err.find("dwip-capture: no data/ folder with the show's music and pictures was found; looked in\n"
                       "  the working directory\n  " + dir + "/lonely/bin/\n  " + dir + "/lonely/share/dwip-this/\n"
                       "  /nonexistent/.local/share/dwip-this/\n  /nonexistent/dwip-this/\n"),
              std::string::npos)
        << err;
}

TEST_F(CaptureTest, VersionGoesToStandardOutputWithStatusZero) {
    EXPECT_EQ(RunShell("'" CAPTURE_PROGRAM "' --version; echo status=$?"), "dwip-capture " DWIP_THIS_VERSION "\nstatus=0\n");
}

TEST_F(CaptureTest, HelpGoesToStandardOutputWithStatusZero) {
    const std::string help = RunShell("'" CAPTURE_PROGRAM "' --help; echo status=$?");
    EXPECT_NE(help.find("Usage:"), std::string::npos);
    EXPECT_NE(help.find("status=0"), std::string::npos);
}

// The built-in show written out with --print-show and played as a show file
// renders the very same frames.
TEST_F(CaptureTest, ThePrintedBuiltInShowRendersTheSameFramesAsTheBuiltInShow) {
    SampleMedia();
    ASSERT_EQ(std::system(("'" PLAYER_PROGRAM "' --print-show > '" + dir + "/printed.toml'").c_str()), 0);
    ASSERT_EQ(mkdir((dir + "/built_in").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir + "/printed").c_str(), 0755), 0);
    const Outcome builtIn = Capture("--size 160x120 --fps 2 built_in/f%03d.png");
    ASSERT_EQ(builtIn.status, 0) << builtIn.err;
    const Outcome printed = Capture("--show printed.toml --size 160x120 --fps 2 printed/f%03d.png");
    ASSERT_EQ(printed.status, 0) << printed.err;
    int compared = 0;
    // Frame 288 stands at 144 s, the last before the end at 144.4 s, and the black frame 289 makes
    // it 290. The loop stops at the first missing file, so the count after it also catches a
    // capture that wrote too few or none.
    for (int frame = 0; Exists(dir + "/built_in/f" + Frame3(frame) + ".png"); ++frame, ++compared) {
        EXPECT_EQ(ReadFile(dir + "/printed/f" + Frame3(frame) + ".png"), ReadFile(dir + "/built_in/f" + Frame3(frame) + ".png"))
            << "frame " << frame;
    }
    EXPECT_EQ(compared, 290) << "2:24.4 at 2 frames a second, and the black last one";
}

// A maker's own show: thirty photos under other names in a subfolder, Ogg
// music of another length, no lyrics sheet.
class MakersShowTest : public CaptureTest {
protected:
    static Rgb PhotoColour(int i) {
        // Around the colour wheel, light and dark in turn: far apart from each other.
        const double hue = i * 12.0;
        const double light = i % 2 == 0 ? 1.0 : 0.55;
        // A channel rises over 60 degrees, stays full for 120, falls over 60 and is at its lowest
        // for the last 120; the shifts set the three channels a third of the circle apart. Photo 1
        // has hue 12 and light 0.55: red is 30 + 200 x 0.55 = 140, green 30 + 200 x 0.2 x 0.55 =
        // 52, and blue 30.
        const auto channel = [&](double shift) {
            const double x = std::fmod(hue + shift, 360.0);
            const double v = x < 60 ? x / 60 : x < 180 ? 1 : x < 240 ? (240 - x) / 60 : 0;
            return static_cast<uint8_t>(std::lround(30 + 200 * v * light));
        };
        return Rgb{channel(120), channel(0), channel(240)};
    }

    void SetUp() override {
        // This has to come first, as it makes dir, in which the show's folder is then created.
        // That folder has a space in its name, so commands that use it need quotes around the
        // path.
        CaptureTest::SetUp();
        show = dir + "/my show";
        ASSERT_EQ(mkdir(show.c_str(), 0755), 0);
        ASSERT_EQ(mkdir((show + "/holiday").c_str(), 0755), 0);
        Tone tone;
        tone.seconds = 50.0;
        ASSERT_TRUE(WriteToneMusic(show + "/song.ogg", tone, MusicFormat::Vorbis));
        ASSERT_TRUE(WriteSolidPicture(show + "/logo.jpg", Logo));
        ASSERT_TRUE(WriteSolidPicture(show + "/back.jpg", Back));
        ASSERT_TRUE(WriteSolidPicture(show + "/names.jpg", Names));
        for (int i = 1; i <= 30; ++i) {
            ASSERT_TRUE(WriteSolidPicture(show + "/holiday/IMG_" + std::to_string(1000 + i) + ".jpg", PhotoColour(i)));
        }
        // Wide and tall, for the fits.
        ASSERT_TRUE(WriteSolidPicture(show + "/wide.jpg", Wide, 128, 64));
        ASSERT_TRUE(WriteSolidPicture(show + "/tall.jpg", Wide, 64, 128));
    }

    // Photo i (1 to 30) from 5 + i - 1 s for a second each.
    std::string ShowText(const std::string& fitRows = "") {
        std::string text =
            "music = \"song.ogg\"\n[logo]\npicture = \"logo.jpg\"\nfreeze = 2\nend = 5\n"
            "[main]\nbackground = \"back.jpg\"\nlyrics = \"\"\nend = \"0:40\"\n";
        for (int i = 1; i <= 30; ++i) {
            text += "[[main.photos]]\npicture = \"holiday/IMG_" + std::to_string(1000 + i) + ".jpg\"\nfrom = " +
                    std::to_string(4 + i) + "\nto = " + std::to_string(5 + i) + "\ny = 0\n";
        }
        // Extra photo rows go in after the last photo. Photo 30 ends at 35 s and the main section
        // at 40 s, which leaves the time between for them.
        text += fitRows;
        text += "[credits]\nend = 45\n[[credits.slides]]\npicture = \"names.jpg\"\nfrom = 40\nto = 45\n";
        return text;
    }

    // The colour at (x, y) of a 160 x 120 still at `at` seconds.
    Rgb StillAt(const std::string& at, int x, int y, const std::string& showFile = "my show/show.toml") {
        const std::string still = "still_" + at + ".png";
        // Each call renders the still anew, and a test may ask for the same moment at another
        // point, so the earlier file has to be replaced.
        const Outcome run = Capture("--show '" + showFile + "' --size 160x120 --at " + at + " --overwrite " + still);
        EXPECT_EQ(run.status, 0) << run.err;
        int width = 0;
        int height = 0;
        const std::vector<uint8_t> rgb = Pixels(still, &width, &height);
        // Black stands for a still that could not be had, and returning here keeps the index below
        // inside the pixels. No colour these tests expect is near black, so the caller's
        // comparison fails as well.
        if (rgb.size() < static_cast<size_t>(width * height * 3) || width != 160) {
            return Rgb{0, 0, 0};
        }
        const size_t at3 = (static_cast<size_t>(y) * 160 + static_cast<size_t>(x)) * 3;
        return Rgb{rgb[at3], rgb[at3 + 1], rgb[at3 + 2]};
    }

    static constexpr Rgb Logo{200, 40, 40};
    static constexpr Rgb Back{90, 90, 90};
    static constexpr Rgb Names{40, 40, 200};
    static constexpr Rgb Wide{250, 250, 250};
    std::string show;
};

TEST_F(MakersShowTest, EachOfThirtyPhotosIsOnScreenInItsOwnSecond) {
    for (int i = 1; i <= 30; ++i) {
        for (int j = 1; j < i; ++j) {
            const Rgb a = PhotoColour(i);
            const Rgb b = PhotoColour(j);
            ASSERT_GT(ColourDistance(a, b), 40) << i << " and " << j;
        }
    }
    WriteFile(show + "/show.toml", ShowText());
    EXPECT_PRED3(Near, StillAt("1", 80, 60), Logo, 12);
    for (int i : {1, 2, 16, 29, 30}) {
        const std::string at = std::to_string(4 + i) + ".5";
        EXPECT_PRED3(Near, StillAt(at, 80, 60), PhotoColour(i), 12) << "photo " << i << " at " << at << " s";
    }
    // Between the last photo and the credits, the background alone.
    EXPECT_PRED3(Near, StillAt("37", 80, 60), Back, 12);
    EXPECT_PRED3(Near, StillAt("42", 80, 60), Names, 12);
    // Past its music's end (45 s of 50) the show is over: the black last frame.
    const Outcome past = Capture("--show 'my show/show.toml' --size 160x120 --at 46 past.png");
    EXPECT_EQ(past.status, 1);
    EXPECT_NE(past.err.find("is past the end of the presentation (0:45.0)"), std::string::npos) << past.err;
}

TEST_F(MakersShowTest, ShowTomlInTheWorkingDirectoryIsPlayedWithoutBeingNamed) {
    WriteFile(show + "/show.toml", ShowText());
    const std::string command = "cd '" + show + "' && env -u DISPLAY '" CAPTURE_PROGRAM
                                "' --size 160x120 --at 20.5 here.png 2>&1";
    const std::string out = RunShell(command);
    std::vector<uint8_t> rgb;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(ReadPng(show + "/here.png", &rgb, &width, &height)) << out;
    const size_t centre = (60 * 160 + 80) * 3;
    // The extra parentheses keep the macro from taking the commas between the braces for
    // separators of its own arguments.
    EXPECT_PRED3(Near, (Rgb{rgb[centre], rgb[centre + 1], rgb[centre + 2]}), PhotoColour(16), 12);
}

TEST_F(MakersShowTest, TheVideoIsTitledByTheShowsName) {
    // The name goes in front of everything else: in TOML a key that follows a [table] line belongs
    // to that table.
    WriteFile(show + "/show.toml", "name = \"Sommer \u00e0 la mer\"\n" + ShowText());
    const Outcome run = Capture("--show 'my show/show.toml' --size 160x120 --fps 10 --from 20 --to 20.5 named.mkv");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Probe("named.mkv", "-show_entries format_tags=title"), "TAG:title=Sommer \u00e0 la mer\n");
}

// A 2:1 photo in its square slot at distance 3 (the slot 0.8 of the view
// high): stretched or cropped it fills the slot; contained it stands in its
// middle half, the background showing above and below; a 1:2 one shows the
// background at its sides.
TEST_F(MakersShowTest, FitCropFillsTheSlotAndContainShowsWhatIsBehindAtItsEdges) {
    const std::string rows[] = {"fit = \"stretch\"", "fit = \"crop\"", "fit = \"contain\""};
    std::string fitRows;
    const char* const pictures[] = {"wide.jpg", "wide.jpg", "wide.jpg", "tall.jpg"};
    const char* const fits[] = {"stretch", "crop", "contain", "contain"};
    for (int k = 0; k < 4; ++k) {
        fitRows += std::string("[[main.photos]]\npicture = \"") + pictures[k] + "\"\nfrom = " + std::to_string(36 + k) +
                   "\nto = " + std::to_string(37 + k) + "\nfit = \"" + fits[k] + "\"\ny = 0\n";
    }
    WriteFile(show + "/show.toml", ShowText(fitRows));
    // A quarter of the height from the top lies inside the slot (0.1 to 0.9)
    // but outside a contained 2:1 photo (0.3 to 0.7).
    EXPECT_PRED3(Near, StillAt("36.5", 80, 30), Wide, 12) << "stretch";
    EXPECT_PRED3(Near, StillAt("37.5", 80, 30), Wide, 12) << "crop";
    EXPECT_PRED3(Near, StillAt("38.5", 80, 30), Back, 12) << "contain: the background above it";
    EXPECT_PRED3(Near, StillAt("38.5", 80, 60), Wide, 12) << "contain: the photo in the middle";
    // The slot spans 0.8 x 120 = 96 pixels across the middle (32 to 128); a
    // tall photo contained spans half that (56 to 104).
    EXPECT_PRED3(Near, StillAt("39.5", 44, 60), Back, 12) << "contain: the background beside a tall photo";
    EXPECT_PRED3(Near, StillAt("39.5", 80, 60), Wide, 12) << "contain: the tall photo in the middle";
}

TEST_F(MakersShowTest, CheckSumsUpAGoodShowAndTellsEveryProblemOfABadOne) {
    WriteFile(show + "/show.toml", ShowText());
    const std::string good = RunShell("cd '" + show + "' && '" PLAYER_PROGRAM "' --check show.toml; echo status=$?");
    // The 33 pictures are the 30 photos, the logo, the background and the one slide. wide.jpg and
    // tall.jpg lie in the folder too, but no row names them.
    EXPECT_EQ(good, "show.toml: 33 pictures, 30 photo rows, 1 slides, ends at 0:45; music 0:50 (./song.ogg)\nstatus=0\n");

    std::string text = ShowText();
    // The three changes keep the number of lines, so positions stay those of the good file. find
    // takes the first match: to = 6 is photo 1's and end = 45 the credits'. The lengths 7 and 8
    // are those of the text replaced.
    text.replace(text.find("to = 6\n"), 7, "to = 7\n");     // photo 1 runs into photo 2
    // The doubled backslash leaves a TOML escape in the file, which stands for a real escape
    // character once parsed. The messages below have to show it as \x1B, since sent raw it would
    // clear the reader's terminal.
    text.replace(text.find("IMG_1003"), 8, "IMG_\\u001B[2J");  // not there, and a terminal's control
    text.replace(text.find("end = 45"), 8, "end = 51");      // past the music
    WriteFile(show + "/show.toml", text);
    const std::string bad = RunShell("cd '" + show + "' && '" PLAYER_PROGRAM "' --check show.toml; echo status=$?");
    // One run tells all three, in the order of their lines, instead of stopping at the first. An
    // overlap is reported at the later row, with the line of the earlier one beside it.
    EXPECT_EQ(bad,
              "show.toml:15:1: this row (0:06 to 0:07) overlaps the one at line 10 (0:05 to 0:07)\n"
              "show.toml:21:11: the picture ./holiday/IMG_\\x1B[2J.jpg: missing\n"
              "show.toml:161:7: the credits' `end` 0:51 is after the music's end, 0:50\n"
              "3 problems\nstatus=1\n");

    // The player refuses it before any window, every problem on standard error.
    const std::string played =
        RunShell("cd '" + show + "' && env -u DISPLAY '" PLAYER_PROGRAM "' --show show.toml 2>&1; echo status=$?");
    EXPECT_NE(played.find("show.toml:21:11: the picture ./holiday/IMG_\\x1B[2J.jpg: missing\n"), std::string::npos)
        << played;
    EXPECT_NE(played.find("status=1\n"), std::string::npos) << played;
    // So does the capture, writing nothing.
    const Outcome captured = Capture("--show 'my show/show.toml' --size 160x120 --at 10 refused.png");
    EXPECT_EQ(captured.status, 1);
    EXPECT_NE(captured.err.find("show.toml:15:1: this row (0:06 to 0:07) overlaps"), std::string::npos) << captured.err;
    EXPECT_FALSE(Exists(dir + "/refused.png"));
}

}  // namespace
