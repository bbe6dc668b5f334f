// The capture beside the slideshow makers Debian users pick, on the same
// work: the maker's 60 s show of 20 photos, each moving and cross-fading for
// 1 s, at 1280x720 and 29.97 frames a second, with the music, to an MP4. Each
// is run as a user runs it and timed from start to end; the ratios of their
// times are the figures to keep.
//   makers_bench MEDIA_DIR DWIP_CAPTURE DVD_SLIDESHOW|-   (needs no display)
// The photos are MEDIA_DIR's under the sample show's names; "-" leaves
// dvd-slideshow out (it takes minutes a photo at camera sizes).
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/bench_util.h"
#include "bench/makers_show.h"

namespace {

// dvd-slideshow's crop box for one of the show's motions, its start and end:
// the box a photo grown by 15 % shows, or the whole photo.
std::string KenBurns(const std::string& motion) {
    const std::string whole = "100%;middle", grown = "87%;middle";
    if (motion == "zoom-in") return whole + ";" + grown;
    if (motion == "zoom-out") return grown + ";" + whole;
    if (motion == "pan-left") return "87%;left;87%;right";
    return "87%;right;87%;left";
}

std::string Seconds(float seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", seconds);
    return text;
}

// The rows as a maker's input: `line` writes one, given the row, the photo's
// path and the row's place in the show.
template <typename Line>
std::string RowLines(const std::string& media, Line line) {
    std::string text;
    for (int i = 0; i < MakersShowRows; ++i) {
        const MakersRow row = MakersShowRow(i);
        text += line(row, media + "/" + row.picture, i);
    }
    return text;
}

// For dvd-slideshow, whose crossfade takes its time from the slides on
// either side: each photo its 3 s and the fade.
std::string DvdSlideshowInput(const std::string& media) {
    return RowLines(media, [](const MakersRow& row, const std::string& path, int i) {
        const float still = static_cast<float>(row.to - row.from) + MakersCrossfadeSeconds;
        return (i > 0 ? "crossfade:" + Seconds(MakersCrossfadeSeconds) + "\n" : std::string()) + path + ":" +
               Seconds(still) + "::kenburns:" + KenBurns(row.motion) + "\n";
    });
}

// For PhotoFilmStrip's project writer: each photo still for its 3 s less the
// crossfade into it, which it adds.
std::string PhotoFilmStripRows(const std::string& media) {
    return RowLines(media, [](const MakersRow& row, const std::string& path, int) {
        const float still = static_cast<float>(row.to - row.from) - MakersCrossfadeSeconds;
        return path + " " + Seconds(still) + " " + Seconds(MakersCrossfadeSeconds) + " " + row.motion + "\n";
    });
}

// The wall time of a command, or a negative one when it failed.
double Timed(const std::string& command) {
    const double start = WallSeconds();
    const int status = std::system(command.c_str());
    const double seconds = WallSeconds() - start;
    return status == 0 ? seconds : -seconds;
}

std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

// A video's size, frames and length as ffprobe reads them; no frames when it reads none.
struct Video {
    std::string shape = "?";
    long frames = 0;
};

Video ReadVideo(const std::string& path) {
    Video video;
    FILE* probe = popen(("ffprobe -v error -select_streams v:0 -show_entries stream=width,height,nb_frames,duration "
                         "-of csv=p=0 " + Quoted(path) + " 2>/dev/null").c_str(), "r");
    if (!probe) {
        return video;
    }
    int width = 0, height = 0;
    double seconds = 0.0;
    if (std::fscanf(probe, "%d,%d,%lf,%ld", &width, &height, &seconds, &video.frames) == 4) {
        char shape[96];
        std::snprintf(shape, sizeof shape, "%dx%d, %ld frames, %.1f s", width, height, video.frames, seconds);
        video.shape = shape;
    }
    pclose(probe);
    return video;
}

// A maker's time and the video it wrote; beside the capture, how many times
// as many frames a second the capture makes.
double Report(const char* maker, double seconds, const std::string& path, double oursPerSecond) {
    const Video video = ReadVideo(path);
    const double perSecond = seconds > 0 ? video.frames / seconds : 0.0;
    std::printf("  %-15s %7.1f s%s (%s): %6.1f frames/s", maker, std::abs(seconds), seconds < 0 ? " FAILED" : "",
                video.shape.c_str(), perSecond);
    if (perSecond > 0 && oursPerSecond > 0) {
        std::printf(", the capture %.1f x as fast", oursPerSecond / perSecond);
    }
    std::printf("\n");
    std::fflush(stdout);
    return perSecond;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: makers_bench MEDIA_DIR DWIP_CAPTURE DVD_SLIDESHOW|-\n");
        return 2;
    }
    const std::string media = argv[1], capture = argv[2], dvdSlideshow = argv[3];
    char pattern[] = "/tmp/makers-bench-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    symlink(media.c_str(), (dir + "/data").c_str());
    // The makers fill a 16:9 frame: so does the show.
    WriteMakersShow(dir + "/made.toml", true, "16:9");
    WriteText(dir + "/made.txt", DvdSlideshowInput(media));

    std::printf("60 s of 20 photos, moving, 1 s crossfades, with the music, 1280x720 at 29.97 frames/s, to MP4\n"
                "(each maker's length is its own reckoning of the same rows: frames a second are compared):\n");
    std::fflush(stdout);
    const double ours = Timed("cd " + Quoted(dir) + " && " + Quoted(capture) +
                              " --show made.toml --size 1280x720 --fps 30000/1001 ours.mp4 >/dev/null 2>ours.log");
    const double oursPerSecond = Report("dwip-capture", ours, dir + "/ours.mp4", 0.0);
    double dvd = 1.0;
    if (dvdSlideshow != "-") {
        dvd = Timed("cd " + Quoted(dir) + " && bash " + Quoted(dvdSlideshow) + " -n dvd -o . -mp4 -s 1280x720 -a " +
                    Quoted(media + "/Fast.mp3") + " -f made.txt >dvd.log 2>&1 && test -s dvd.mp4");
        Report("dvd-slideshow", dvd, dir + "/dvd.mp4", oursPerSecond);
    }
    // PhotoFilmStrip's command line stays after its last word ("Done") here:
    // it is timed until its video can be read whole, then stopped.
    WriteText(dir + "/made.rows", PhotoFilmStripRows(media));
    const std::string stripVideo = dir + "/HD 720p@29.97 fps/made.mp4";
    const std::string strip = Quoted(stripVideo);
    const double filmStrip = Timed(
        "cd " + Quoted(dir) + " && " PHOTOFILMSTRIP_PROJECT " made.pfs " + Quoted(media + "/Fast.mp3") +
        " <made.rows && { photofilmstrip-cli -p made.pfs -t 14 -f 6 >strip.log 2>&1 & pid=$!; "
        "until ! kill -0 $pid 2>/dev/null || { grep -q '| Done' strip.log && ffprobe -v error " + strip +
        " >/dev/null 2>&1; }; do sleep 0.2; done; kill $pid 2>/dev/null; wait $pid 2>/dev/null; ffprobe -v error " + strip +
        " >/dev/null 2>&1; }");
    Report("PhotoFilmStrip", filmStrip, stripVideo, oursPerSecond);
    std::printf("(the aim: the capture at least 3 x as fast as each)\n");
    if (ours > 0 && dvd > 0 && filmStrip > 0) {
        std::system(("rm -rf " + Quoted(dir)).c_str());
    } else {
        std::printf("(kept %s and its logs)\n", dir.c_str());
    }
    return 0;
}
