// dwip-fit run as a maker runs it, on drum music whose beats are known: the
// show it writes is read back and its every photo change held against the
// true beats; refitting, the order of the photos, short music, the check,
// the capture, and wrong arguments.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <map>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>

#include "fit/fitted_show.h"
#include "fit/photo_folder.h"
#include "base/music_time.h"
#include "show/show_file.h"
#include "tests/support/drum_music.h"
#include "tests/support/mp3_fixture.h"
#include "tests/support/picture_fixture.h"

namespace {

// What one finished run left behind. A status below 128 is the program's own exit code, and a run
// ended by a signal gives 128 plus the signal's number, so a crash can't pass for the 0, 1 or 2
// the tests expect.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// A colour that tells photo i from the others, so one pixel of a still shows which photo is on
// screen. The remainders keep each channel within a byte: red 40 to 239, green 30 to 229, blue 50
// to 229. Photo 1 is (93, 127, 81) and photo 2 is (146, 224, 112). 53 shares no factor with 200,
// so red doesn't repeat within 200 photos.
Rgb PhotoColour(int i) {
    return Rgb{static_cast<uint8_t>(40 + (i * 53) % 200), static_cast<uint8_t>(30 + (i * 97) % 200),
               static_cast<uint8_t>(50 + (i * 31) % 180)};
}

// The times as plain seconds, for comparison within a tolerance. Where two moments must be the
// very same, the tests compare the MusicTime values themselves.
double Seconds(MusicTime time) {
    return time.seconds();
}

// The true beat nearest `t`, and how far it is.
size_t NearestBeat(const std::vector<double>& beats, double t, double* off) {
    // A plain scan from the first beat. The comparison is strict, so a time midway between two
    // beats goes to the earlier one.
    size_t best = 0;
    for (size_t i = 1; i < beats.size(); ++i) {
        if (std::abs(beats[i] - t) < std::abs(beats[best] - t)) {
            best = i;
        }
    }
    *off = beats.empty() ? 1e9 : beats[best] - t;
    return best;
}

// Each line's beat number from its comment, by the time it sets: "from = "0:05.625"  # beat 12, bar 4".
std::vector<std::pair<std::string, int>> BeatComments(const std::string& text) {
    // Pairs stay in the order of the text, which lets the refit test compare the lists from before
    // and after moment by moment.
    std::vector<std::pair<std::string, int>> found;
    // The pattern holds a quote right after a closing bracket, which would end a plain raw string,
    // hence the "re" delimiter. It takes quoted times followed by two spaces and a beat number, so
    // a line such as "to = 1.5  # my own" isn't matched. A minus sign is accepted so that a wrong
    // negative beat is found and reported, not passed over.
    const std::regex line(R"re((from|to|end|freeze) = "([0-9:.]+)"  # beat (-?[0-9]+))re");
    for (std::sregex_iterator it(text.begin(), text.end(), line), end; it != end; ++it) {
        found.emplace_back((*it)[2].str(), std::stoi((*it)[3].str()));
    }
    return found;
}

// Gives each test a new temporary folder with an empty "photos" folder in it, and helpers that
// fill it, run the programs there and read back what they wrote. Names given to the helpers are
// relative to that folder, and the tests use "show.toml" as the name the fit writes to when no
// --out is given.
class FitTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = MakeTempDir();
        // A fatal failure here keeps the test body from running, so no command is built from an
        // empty folder name.
        ASSERT_FALSE(dir.empty());
        ASSERT_EQ(std::system(("mkdir -p '" + dir + "/photos'").c_str()), 0);
    }
    // This runs even when SetUp failed. With no folder made, the command gets an empty name and
    // removes nothing.
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }

    // An ASSERT in a helper leaves the helper, not the test that called it: the failure is
    // recorded, but the test goes on without the music. Photos below works the same way.
    void Music(const std::string& name, const DrumPattern& pattern) {
        ASSERT_TRUE(WriteDrumMusic(dir + "/" + name, pattern));
    }

    // Numbered from 1 with no leading zeros, so with ten photos IMG_10 comes after IMG_9 only if
    // the program reads digits as numbers. The picture is 64 by 48, which is 4:3, and the frame
    // tests rely on that shape.
    void Photos(int count) {
        for (int i = 1; i <= count; ++i) {
            ASSERT_TRUE(WriteSolidPicture(dir + "/photos/IMG_" + std::to_string(i) + ".jpg", PhotoColour(i), 64, 48));
        }
    }

    // Runs `program` in the test's folder, or in its subfolder `in`.
    Outcome Run(const std::string& program, const std::string& args, const std::string& in = ".") {
        // The arguments reach the shell as written, so a name with a space has to bring its own
        // quotes. The output files are named by full path and land in the test's folder even when
        // the run starts in a subfolder. Each run replaces them, so an Outcome holds copies of the
        // text. DISPLAY is unset so the programs are run without an X display.
        const std::string command = "cd '" + dir + "/" + in + "' && env -u DISPLAY '" + program + "' " + args +
                                    " >'" + dir + "/run.out' 2>'" + dir + "/run.err'";
        const int raw = std::system(command.c_str());
        // std::system returns a wait status, not an exit code: exit code 1 usually comes back as
        // 256. It has to be unpacked before it is compared.
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw), ReadFile(dir + "/run.out"),
                ReadFile(dir + "/run.err")};
    }

    Outcome Fit(const std::string& args, const std::string& in = ".") { return Run(FIT_PROGRAM, args, in); }

    // Two photos on 20 s of drums at 120 BPM, the beats written to beats.txt too.
    const DrumPattern labelled{120.0, 0.0, 4, 0.0, 20.0};
    // The pattern is a member so that tests can work out the true beats of the very music fitted
    // here. `more` is appended straight after the last argument and must begin with a space.
    Outcome FitWithLabels(const std::string& more = "") {
        Music("song.wav", labelled);
        Photos(2);
        return Fit("--music song.wav --photos photos --labels beats.txt" + more);
    }

    // Reading problems are reported as failures without stopping, and whatever was read is still
    // returned. A test that goes on to index photos or slides must therefore check their number
    // first.
    ShowReading Read(const std::string& file = "show.toml") {
        ShowReading reading = ReadShowFile(dir + "/" + file);
        for (const ShowProblem& problem : reading.problems) {
            ADD_FAILURE() << FormatProblem(file, problem);
        }
        return reading;
    }

    // The centre of the frame the capture draws at `at` seconds.
    // Four photos fitted to 30 s of drums at 128 BPM with these options, and
    // checked as the player checks a show.
    Show FitFourPhotos(const std::string& options) {
        // The 30 s at 128 BPM have beats 0.46875 s apart and bars of 1.875 s, the figures behind
        // the half-beat crossfade checked later.
        Music("song.wav", {128.0, 0.0, 4, 0.0, 30.0});
        Photos(4);
        const Outcome fit = Fit("--music song.wav --photos photos" + options);
        // ASSERT can't be used in a function that returns a value, so a failed run is recorded and
        // the function goes on to read the show.
        EXPECT_EQ(fit.status, 0) << fit.err;
        const Outcome check = Run(PLAYER_PROGRAM, "--check show.toml");
        EXPECT_EQ(check.status, 0) << check.out << check.err;
        return Read().show;
    }

    // Runs the capture program for one still and samples a single pixel. Black is returned when no
    // still of the right size comes back, with the failure already recorded.
    Rgb StillAt(double at) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.4f", at);
        // Four decimals keep the time to a tenth of a millisecond, far finer than the one-frame
        // steps of 1/60 s used around a photo change. --overwrite is needed because a test takes
        // several stills under the same name.
        const Outcome run =
            Run(CAPTURE_PROGRAM, "--show show.toml --size 160x120 --at " + std::string(seconds) + " --overwrite still.png");
        EXPECT_EQ(run.status, 0) << run.err;
        std::vector<uint8_t> rgb;
        int width = 0, height = 0;
        if (!ReadPng(dir + "/still.png", &rgb, &width, &height) || width != 160 || height != 120) {
            ADD_FAILURE() << "no still at " << seconds;
            return Rgb{0, 0, 0};
        }
        // Row 60, column 80 of a 160 by 120 picture with three bytes a pixel: (60 * 160 + 80) * 3
        // = 29040. The centre lies within the picture even when the show's shape leaves bars
        // around it, as a 16:9 show does in this 4:3 still.
        const size_t centre = (60 * 160 + 80) * 3;
        return Rgb{rgb[centre], rgb[centre + 1], rgb[centre + 2]};
    }

    // The temporary folder's path without a closing slash, so each use adds its own.
    std::string dir;
};

// One song with the options to fit it by. The expected pace is given in beats even when the option
// speaks of bars: "--bars 2" in four-four time is 8.
struct FitCase {
    const char* name;
    DrumPattern pattern;
    const char* args;
    int beatsPerChange;  // 0: whole bars, as many as fill the section
};

// GoogleTest finds this by argument type and prints the name in failure messages, where it would
// otherwise print the struct's raw bytes.
void PrintTo(const FitCase& c, std::ostream* out) {
    *out << c.name;
}

class FittedShowTest : public FitTest, public ::testing::WithParamInterface<FitCase> {};

// Turns each time in the show into the index of its nearest true beat, then checks two things
// apart: the time lies within 12 ms of that beat, and the index is the one wanted. Whole-number
// comparisons of indexes then test pace, bars and joins without rounding.
TEST_P(FittedShowTest, EveryPhotoChangesOnATrueBeatAndOnWholeBarsWhereAsked) {
    const FitCase& c = GetParam();
    Music("song.wav", c.pattern);
    Photos(10);
    const Outcome fit = Fit("--music song.wav --photos photos " + std::string(c.args));
    ASSERT_EQ(fit.status, 0) << fit.err;
    const ShowReading reading = Read();
    const Show& show = reading.show;
    // Worked out from the pattern, not from the sound, so it doesn't depend on the beat finding
    // under test. Beat 0 is the first downbeat, so an index that divides by beatsPerBar begins a
    // bar.
    const std::vector<double> truth = DrumBeats(c.pattern);
    // At a pace asked for, the ten are shown again until the credits.
    const size_t rows = show.main.photos.size();
    // Fatal checks, since front() and back() are read below and need at least one row.
    if (c.beatsPerChange > 0) {
        ASSERT_GE(rows, 10u);
    } else {
        ASSERT_EQ(rows, 10u);
    }

    double off = 0.0;
    // The logo until the first downbeat after a few seconds; then the photos, in their order.
    const size_t first = NearestBeat(truth, Seconds(show.logo.end), &off);
    EXPECT_LT(std::abs(off), 0.012);
    EXPECT_EQ(first % static_cast<size_t>(c.pattern.beatsPerBar), 0u) << "the logo ends on a downbeat";
    EXPECT_GE(truth[first], 4.0);
    // The upper bound allows four bars beyond the 4 s minimum or the opening silence, whichever is
    // longer. At 92 BPM that is 4 + 4 * 2.609, about 14.4 s.
    EXPECT_LT(truth[first], std::max(4.0, c.pattern.silentSeconds) + 4.0 * 60.0 / c.pattern.bpm * c.pattern.beatsPerBar);
    // The same stored time, not just the same beat: any gap would leave the screen empty and any
    // overlap would hide the logo's end.
    EXPECT_EQ(show.main.photos.front().start, show.logo.end);
    // Carries the beat each photo ends on to the next turn of the loop. It begins with the logo's
    // end, so the first photo is held to the same rule as the others, and after the loop it is the
    // beat the last photo ends on.
    size_t before = first;
    for (size_t i = 0; i < show.main.photos.size(); ++i) {
        const PhotoRow& row = show.main.photos[i];
        // A row names its picture by index into show.pictures. Ten pictures serve all rows, so row
        // 10 (the eleventh) must show IMG_1 again.
        EXPECT_EQ(FileName(show.pictures[static_cast<size_t>(row.picture)].file),
                  "IMG_" + std::to_string(i % 10 + 1) + ".jpg");
        const size_t from = NearestBeat(truth, Seconds(row.start), &off);
        EXPECT_LT(std::abs(off), 0.012) << "photo " << i + 1 << " from " << Seconds(row.start);
        const size_t to = NearestBeat(truth, Seconds(row.end), &off);
        EXPECT_LT(std::abs(off), 0.012) << "photo " << i + 1 << " to " << Seconds(row.end);
        EXPECT_EQ(from, before) << "photo " << i + 1 << " starts where the one before ends";
        if (c.beatsPerChange > 0 && i + 1 < rows) {
            // Holds for all rows but the last. With "--beats 3" a photo from beat 9 must end on
            // beat 12, though that need not begin a bar.
            EXPECT_EQ(to - from, static_cast<size_t>(c.beatsPerChange)) << "photo " << i + 1;
        } else if (c.beatsPerChange > 0) {
            // The last runs on to the credits, less than another stretch more.
            EXPECT_GE(to - from, static_cast<size_t>(c.beatsPerChange));
            // A remainder as long as a full stretch would have held another photo. With 8 beats a
            // change the last row may last 8 to 15 beats, never 16.
            EXPECT_LT(to - from, static_cast<size_t>(2 * c.beatsPerChange));
            EXPECT_EQ(row.end, show.main.end);
        } else {
            EXPECT_EQ(from % static_cast<size_t>(c.pattern.beatsPerBar), 0u) << "photo " << i + 1 << " on a bar";
        }
        before = to;
    }
    if (c.beatsPerChange == 0) {
        // They fill the main section, up to the end, which is on a bar too.
        EXPECT_EQ(show.main.photos.back().end, show.main.end);
        EXPECT_EQ(before % static_cast<size_t>(c.pattern.beatsPerBar), 0u);
        // At least one beat must be left after the photos, or the credits would have no time of
        // their own.
        EXPECT_GT(truth.size() - before, 0u);
        // The slide naming the music (by its file's name) takes two bars at the end.
        ASSERT_EQ(show.credits.slides.size(), 1u);
        EXPECT_EQ(show.credits.slides[0].text, "Music: song");
        // Two bars of credits, plus part of a bar where the music doesn't end on a bar line, and a
        // small margin. In four-four time that is fewer than 15 beats.
        EXPECT_LT(truth.size() - before, static_cast<size_t>(3 * c.pattern.beatsPerBar) + 3);
    }
    // Every beat a comment names is that beat of the music, counted from its first downbeat.
    const std::vector<std::pair<std::string, int>> comments = BeatComments(ReadFile(dir + "/show.toml"));
    // Each photo row has two commented times, from and to, and each slide adds one. The other
    // three stand elsewhere in the show. Ten rows and one slide give 2 + 1 + 20 + 1 = 24. An exact
    // count also catches a time written without its comment, which the loop below would never see.
    EXPECT_EQ(comments.size(), 2 + 1 + 2 * show.main.photos.size() + show.credits.slides.size());
    for (const auto& [time, number] : comments) {
        MusicTime at;
        ASSERT_TRUE(ParseMusicTime(time, &at));
        // Fatal, because the number indexes the true beats two lines on.
        ASSERT_GE(number, 0);
        ASSERT_LT(static_cast<size_t>(number), truth.size());
        EXPECT_NEAR(Seconds(at), truth[static_cast<size_t>(number)], 0.012) << "beat " << number;
    }
    // The end at the music's end.
    EXPECT_NEAR(Seconds(show.credits.end), c.pattern.seconds, 0.002);
    // Pictures and rows are counted apart: ten pictures even where they are shown again and the
    // rows are more than ten.
    EXPECT_NE(fit.out.find("wrote show.toml: 10 pictures, " + std::to_string(rows) + " photo rows"), std::string::npos)
        << fit.out;
}

// The tempos run from slow to fast, with one song in three-four time, one that begins with silence
// and one whose pace doesn't fit whole bars. The last function turns each case's name into the
// test's name, so names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Songs, FittedShowTest,
    ::testing::Values(FitCase{"At92", {92.0, 0.0, 4, 0.0, 40.0}, "", 0},
                      FitCase{"At128TwoBarsEach", {128.0, 0.0, 4, 0.0, 60.0}, "--bars 2", 8},
                      FitCase{"At174", {174.0, 0.0, 4, 0.0, 40.0}, "", 0},
                      FitCase{"At128AfterThreeSilentSeconds", {128.0, 0.0, 4, 3.0, 40.0}, "", 0},
                      FitCase{"At120InThreeFour", {120.0, 0.0, 3, 0.0, 40.0}, "", 0},
                      FitCase{"At120ThreeBeatsEach", {120.0, 0.0, 4, 0.0, 40.0}, "--beats 3", 3}),
    [](const ::testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

// Reads the folder through the library instead of running the program, so the names, dates and
// skipped files can be compared directly. The files are written out of order on purpose: neither
// the order of writing nor plain name order gives the expected list.
TEST_F(FitTest, PhotosGoInTheOrderTheyWereTakenThenByName) {
    const std::string photos = dir + "/photos/";
    ASSERT_TRUE(WriteSolidPicture(photos + "a.jpg", PhotoColour(1), 16, 16, ExifDateTaken("2024:05:03 10:00:00")));
    ASSERT_TRUE(WriteSolidPicture(photos + "b.png", PhotoColour(2), 16, 16, ExifDateTaken("2023:01:01 09:30:00")));
    ASSERT_TRUE(WriteSolidPicture(photos + "d.jpg", PhotoColour(3), 16, 16, ExifDateTaken("2024:01:01 00:00:00")));
    ASSERT_TRUE(WriteSolidPicture(photos + "c.jpg", PhotoColour(4), 16, 16));
    ASSERT_TRUE(WriteSolidPicture(photos + "IMG_10.jpg", PhotoColour(5), 16, 16));
    ASSERT_TRUE(WriteSolidPicture(photos + "IMG_9.JPG", PhotoColour(6), 16, 16));
    // Taken as the logo by its name, whatever its case, and so absent from the list of photos.
    ASSERT_TRUE(WriteSolidPicture(photos + "Logo.png", PhotoColour(7), 16, 40));
    std::vector<uint8_t> grey(16 * 16 * 3, 128);
    ASSERT_TRUE(WriteWebp(photos + "e.webp", grey, 16, 16));
    ASSERT_TRUE(WriteHeic(photos + "f.HEIC", grey, 16, 16, 1));
    WriteFile(photos + "notes.txt", "not a photo");
    // The name passes and the contents fail, while notes.txt fails by its name alone. The two
    // cases need different messages, since the maker has to do something different about each.
    WriteFile(photos + "broken.jpg", "not a JPEG either");
    // Names that begin with a dot are passed over without a word, as are the .thumbnails and
    // credits folders made below. The folder 2022 isn't, because the maker may expect its photos
    // in the show.
    WriteFile(photos + ".DS_Store", "a system's own");
    std::filesystem::create_directories(photos + "2022");
    ASSERT_TRUE(WriteSolidPicture(photos + "2022/older.jpg", PhotoColour(8), 16, 16));
    std::filesystem::create_directories(photos + "credits");
    std::filesystem::create_directories(photos + ".thumbnails");

    PhotoFolder folder;
    std::string problem;
    ASSERT_TRUE(ReadPhotoFolder(dir + "/photos", &folder, &problem)) << problem;
    std::vector<std::string> names;
    for (const FolderPhoto& photo : folder.photos) {
        names.push_back(photo.name);
    }
    // Dated photos come first, oldest to newest, then the undated by name. Digits compare as
    // numbers, so IMG_9 precedes IMG_10, and capitals sort before small letters, so both precede
    // c.jpg. The ending plays no part in whether IMG_9.JPG is found.
    EXPECT_EQ(names, (std::vector<std::string>{"b.png", "d.jpg", "a.jpg", "IMG_9.JPG", "IMG_10.jpg", "c.jpg", "e.webp",
                                               "f.HEIC"}));
    EXPECT_EQ(folder.photos.front().taken, "2023:01:01 09:30:00");
    EXPECT_EQ(FileName(folder.logo), "Logo.png");
    // Fatal, so the three messages below can be read by index. They too come in name order, not in
    // the order the folder lists its files.
    ASSERT_EQ(folder.skipped.size(), 3u) << ::testing::PrintToString(folder.skipped);
    EXPECT_EQ(folder.skipped[0], "2022/: a folder, whose photos are shown only when --photos names it");
    EXPECT_EQ(folder.skipped[1], "broken.jpg: not a JPEG, PNG, WebP, HEIC or AVIF picture");
    EXPECT_EQ(folder.skipped[2], "notes.txt: not a photo by its name (.jpg, .jpeg, .png, .webp, .heic, .heif or .avif)");

    PhotoFolder missing;
    EXPECT_FALSE(ReadPhotoFolder(dir + "/nowhere", &missing, &problem));
    EXPECT_NE(problem.find("no such folder"), std::string::npos) << problem;
}

// A phone's photos: their shape, upright, from the header alone.
TEST_F(FitTest, APhonePhotosShapeIsItsUprightOne) {
    const std::vector<uint8_t> grey(32 * 16 * 3, 128);
    ASSERT_TRUE(WriteHeic(dir + "/photos/wide.heic", grey, 32, 16, 1));
    // The last argument is the orientation. The stored picture is 32 by 16, and turned a quarter
    // it stands 16 by 32, so its aspect is 0.5 and not 2.
    ASSERT_TRUE(WriteHeic(dir + "/photos/turned.heic", grey, 32, 16, 6));  // turned a quarter: shown tall
    ASSERT_TRUE(WriteWebp(dir + "/photos/tall.webp", grey, 16, 32));
    PhotoFolder folder;
    std::string problem;
    ASSERT_TRUE(ReadPhotoFolder(dir + "/photos", &folder, &problem)) << problem;
    std::map<std::string, float> aspects;
    for (const FolderPhoto& photo : folder.photos) {
        aspects[photo.name] = photo.aspect;
    }
    // 0.5 and 2.0 are exact as floats, so plain equality holds. The map makes the test independent
    // of the photos' order.
    EXPECT_EQ(aspects, (std::map<std::string, float>{{"tall.webp", 0.5f}, {"turned.heic", 0.5f}, {"wide.heic", 2.0f}}));
}

// What a camera (or anyone) wrote as the date is a date only in the form
// cameras write; anything else neither orders the photos nor reaches the show.
TEST_F(FitTest, AnExifDateThatIsNoDateIsLeftOut) {
    // The first case carries a newline: copied into a "# taken" comment it would end the comment,
    // and the rest would be read as a caption setting. Dashes between the date's parts are
    // accepted and kept as written. All zeros have the right form but name no day, and slashes or
    // letters among the digits are refused.
    const struct {
        const char* name;
        const char* written;
        const char* taken;
    } cases[] = {
        {"a.jpg", "1\ncaption = \"added\"  ", ""},
        {"b.jpg", "2024-05-03 10:00:00", "2024-05-03 10:00:00"},
        {"c.jpg", "0000:00:00 00:00:00", ""},
        {"d.jpg", "2023:01:01 09:30:00", "2023:01:01 09:30:00"},
        {"e.jpg", "2023/01/01 09h30m00", ""},
    };
    int colour = 1;
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteSolidPicture(dir + "/photos/" + c.name, PhotoColour(colour++), 16, 16, ExifDateTaken(c.written)));
    }
    PhotoFolder folder;
    std::string problem;
    ASSERT_TRUE(ReadPhotoFolder(dir + "/photos", &folder, &problem)) << problem;
    // Without this count a photo missing from the list would go unnoticed, since the loops below
    // check only the photos that are there.
    ASSERT_EQ(folder.photos.size(), std::size(cases));
    for (const FolderPhoto& photo : folder.photos) {
        for (const auto& c : cases) {
            if (photo.name == c.name) {
                EXPECT_EQ(photo.taken, c.taken) << c.name;
            }
        }
    }

    Music("song.wav", {120.0, 0.0, 4, 0.0, 30.0});
    const Outcome fit = Fit("--music song.wav --photos photos");
    ASSERT_EQ(fit.status, 0) << fit.err;
    const std::string text = ReadFile(dir + "/show.toml");
    // The refused text must not appear in the show in any form, quoted or not, while the valid
    // date must still be written.
    EXPECT_EQ(text.find("added"), std::string::npos) << text;
    EXPECT_NE(text.find("# taken 2023:01:01 09:30:00"), std::string::npos) << text;
    EXPECT_EQ(Run(PLAYER_PROGRAM, "--check show.toml").status, 0);
}

// Names from an old Latin-1 archive: a show file, UTF-8 text, cannot hold them.
TEST_F(FitTest, ANameAShowCannotHoldIsToldAndLeftOut) {
    // In UTF-8 the byte E9 opens a character of three bytes. Here no such bytes follow it, so the
    // name isn't valid text.
    const std::string latin1 = "caf\xE9";
    Photos(1);
    ASSERT_TRUE(WriteSolidPicture(dir + "/photos/" + latin1 + ".jpg", PhotoColour(2), 64, 48));
    Music("song.wav", {120.0, 0.0, 4, 0.0, 20.0});
    const std::string told = latin1 + ".jpg: its name is not UTF-8 text, which a show file cannot hold: rename it";
    const Outcome fit = Fit("--music song.wav --photos photos");
    ASSERT_EQ(fit.status, 0) << fit.err;
    EXPECT_NE(fit.err.find(told + "; left out"), std::string::npos) << fit.err;
    // One unusable photo doesn't stop the fit: IMG_1 is still shown and the exit status is 0.
    EXPECT_EQ(Read().show.main.photos.size(), 1u);
    EXPECT_EQ(Run(PLAYER_PROGRAM, "--check show.toml").status, 0);

    ASSERT_EQ(std::rename((dir + "/song.wav").c_str(), (dir + "/" + latin1 + ".wav").c_str()), 0);
    // Music can't be left out as a photo can, so both ways of running end with status 1 and no
    // file. The refit uses the show written above, which is itself sound, so only the music's name
    // can be the reason.
    for (const std::string& args : {"--music " + latin1 + ".wav --photos photos --out other.toml",
                                    "--refit show.toml --music " + latin1 + ".wav --out other.toml"}) {
        const Outcome refused = Fit(args);
        EXPECT_EQ(refused.status, 1) << args;
        EXPECT_NE(refused.err.find(latin1 + ".wav: its name is not UTF-8 text"), std::string::npos) << refused.err;
        EXPECT_FALSE(std::filesystem::exists(dir + "/other.toml")) << args;
    }
}

// The two songs differ in tempo and in when they start, so a refit that only shifted the times or
// only stretched them would miss the beats.
TEST_F(FitTest, RefitMovesEachRowToTheSameBeatOfTheNewMusicAndLeavesTheMakersOwn) {
    const DrumPattern slow{120.0, 0.0, 4, 0.0, 40.0};
    const DrumPattern fast{140.0, 0.0, 4, 1.0, 40.0};
    Music("slow.wav", slow);
    Music("fast.wav", fast);
    Photos(6);
    ASSERT_EQ(Fit("--music slow.wav --photos photos").status, 0);
    // The maker adds a row of their own, with no beat, and a note on another.
    std::string text = ReadFile(dir + "/show.toml");
    // Neither time matches BeatComments: the first has no comment and the second is a bare number
    // with a note. The list taken below therefore holds the fitted moments alone.
    text += "\n[[main.photos]]\npicture = \"photos/IMG_1.jpg\"\nfrom = \"0:00.500\"\nto = 1.5  # my own\n";
    WriteFile(dir + "/show.toml", text);
    const std::vector<std::pair<std::string, int>> before = BeatComments(text);

    const Outcome refit = Fit("--refit show.toml --music fast.wav");
    ASSERT_EQ(refit.status, 0) << refit.err;
    // The backup must be the old text byte for byte, with the maker's additions, not a show read
    // and written anew.
    EXPECT_EQ(ReadFile(dir + "/show.toml.bak"), text);
    const std::string after = ReadFile(dir + "/show.toml");
    const std::vector<std::pair<std::string, int>> moved = BeatComments(after);
    // Fatal because both lists are read with one index below.
    ASSERT_EQ(moved.size(), before.size());
    const std::vector<double> truth = DrumBeats(fast);
    for (size_t i = 0; i < moved.size(); ++i) {
        EXPECT_EQ(moved[i].second, before[i].second) << "the same beat, moment " << i;
        MusicTime at;
        ASSERT_TRUE(ParseMusicTime(moved[i].first, &at));
        EXPECT_NEAR(Seconds(at), truth[static_cast<size_t>(moved[i].second)], 0.012) << "beat " << moved[i].second;
    }
    // The maker's row is looked for as raw text, so its spacing, its unquoted number and its note
    // must all survive, not just its values.
    EXPECT_NE(after.find("from = \"0:00.500\"\nto = 1.5  # my own\n"), std::string::npos);
    EXPECT_NE(after.find("music = \"fast.wav\""), std::string::npos);
    const Show show = Read().show;
    EXPECT_NEAR(Seconds(show.credits.end), fast.seconds, 0.002);
    // What moved is told, with by how much: photo 1's start moved from beat 8 at 4 s to 1 + 8 * 60/140 s.
    EXPECT_TRUE(std::regex_search(refit.out, std::regex(R"(from 0:04.000 -> 0:04.42[89] \(\+0.42[89] s\), beat 8, bar 3)")))
        << refit.out;
    // The two moments are the from and the to of the maker's own row.
    EXPECT_NE(refit.out.find("2 without a beat left where they were"), std::string::npos) << refit.out;
}

// A show replaced at the maker's word keeps what the old one was to them:
// the link they reach it by, its permissions, and the old text as a backup.
TEST_F(FitTest, AReplacedShowKeepsItsLinkItsPermissionsAndTheOldTextAsABackup) {
    Music("song.wav", {120.0, 0.0, 4, 0.0, 12.0});
    Photos(2);
    ASSERT_EQ(mkdir((dir + "/real").c_str(), 0755), 0);
    WriteFile(dir + "/real/show.toml", "# the old show\n");
    // Set outright, because the permissions of a new file depend on the umask. 0640 is unlike the
    // usual 0644, so a file made anew in its place would show.
    ASSERT_EQ(chmod((dir + "/real/show.toml").c_str(), 0640), 0);
    ASSERT_EQ(symlink("real/show.toml", (dir + "/show.toml").c_str()), 0);
    const Outcome fit = Fit("--music song.wav --photos photos --overwrite");
    ASSERT_EQ(fit.status, 0) << fit.err;
    struct stat link {};
    // lstat looks at the link itself, where stat would follow it to the file and couldn't tell
    // whether the link is still there.
    ASSERT_EQ(lstat((dir + "/show.toml").c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode)) << "the link was replaced by a file";
    EXPECT_NE(ReadFile(dir + "/real/show.toml").find("[[main.photos]]"), std::string::npos);
    struct stat real {};
    ASSERT_EQ(stat((dir + "/real/show.toml").c_str(), &real), 0);
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(real.st_mode & 0777, 0640u);
    // The backup stands beside the link the maker uses, not beside the real file, which the
    // listing below confirms by finding only show.toml there.
    EXPECT_EQ(ReadFile(dir + "/show.toml.bak"), "# the old show\n");
    for (const auto& entry : std::filesystem::directory_iterator(dir + "/real")) {
        EXPECT_EQ(entry.path().filename(), "show.toml") << "a temporary file was left";
    }
}

// The beats as a label track an audio editor imports: each at its true
// moment, numbered bar.beat from the first downbeat.
TEST_F(FitTest, TheBeatsAsALabelTrackStandOnTheTrueBeatsNumberedByBar) {
    const Outcome fit = FitWithLabels();
    ASSERT_EQ(fit.status, 0) << fit.err;
    std::istringstream lines(ReadFile(dir + "/beats.txt"));
    const std::vector<double> truth = DrumBeats(labelled);
    std::string line;
    size_t count = 0;
    while (std::getline(lines, line)) {
        double start = 0.0;
        double end = 0.0;
        int bar = 0;
        int beat = 0;
        // Start and end in seconds, then bar.beat, parted by tabs. The label looks like a decimal
        // number but is read as two whole numbers: "3.2" is the second beat of bar 3. Requiring
        // all four fields also rejects a stray or empty line.
        ASSERT_EQ(std::sscanf(line.c_str(), "%lf\t%lf\t%d.%d", &start, &end, &bar, &beat), 4) << line;
        // Equal times make it a label at a point, not over a stretch.
        EXPECT_EQ(start, end) << line;
        const auto nearest = std::min_element(truth.begin(), truth.end(), [&](double a, double b) {
            return std::abs(a - start) < std::abs(b - start);
        });
        EXPECT_NEAR(start, *nearest, 0.012) << line;
        const size_t index = static_cast<size_t>(nearest - truth.begin());
        // Bars and beats count from 1 while the index counts from 0: index 9 is 9 / 4 + 1 = bar 3
        // and 9 % 4 + 1 = beat 2.
        EXPECT_EQ(bar, static_cast<int>(index / 4) + 1) << line;
        EXPECT_EQ(beat, static_cast<int>(index % 4) + 1) << line;
        ++count;
    }
    // 20 s at 120 BPM hold about 40 beats. Without a minimum an empty file would pass, as the loop
    // would check nothing.
    EXPECT_GT(count, 30u);
    EXPECT_NE(fit.out.find("wrote beats.txt: " + std::to_string(count) + " beats"), std::string::npos) << fit.out;
}

// Music bought from a store or recorded on a phone comes as M4A: its beats
// are found where they are heard, and its own tags name it in the credits.
TEST_F(FitTest, MusicInAnM4aFileIsFittedOnItsBeatsAndNamedByItsTags) {
    const DrumPattern drums{120.0, 0.0, 4, 0.0, 30.0};
    ASSERT_TRUE(WriteDrumMusic(dir + "/song.wav", drums, "Plage", "Olek"));
    // Needs ffmpeg on the path. AAC encoders put extra samples before the music, often 1024 or
    // more, which at 44.1 kHz is over 23 ms. Beats placed without allowing for them would miss the
    // 12 ms limit below. The WAV is removed so that the M4A is the only music left to read.
    ASSERT_EQ(std::system(("cd '" + dir + "' && ffmpeg -nostdin -v error -i song.wav -c:a aac song.m4a && rm song.wav").c_str()), 0);
    Photos(2);
    const Outcome fit = Fit("--music song.m4a --photos photos --labels beats.txt");
    ASSERT_EQ(fit.status, 0) << fit.err;
    EXPECT_EQ(fit.err.find("error"), std::string::npos) << fit.err;
    std::istringstream lines(ReadFile(dir + "/beats.txt"));
    const std::vector<double> truth = DrumBeats(drums);
    std::string line;
    size_t count = 0;
    for (; std::getline(lines, line); ++count) {
        // Reads the number up to the first tab. A line that doesn't begin with a number throws,
        // which GoogleTest reports as a failure.
        const double start = std::stod(line);
        EXPECT_NEAR(start, *std::min_element(truth.begin(), truth.end(), [&](double a, double b) {
            return std::abs(a - start) < std::abs(b - start);
        }), 0.012) << line;
    }
    // 30 s at 120 BPM hold about 60 beats, so nearly all must have been found.
    EXPECT_GT(count, 50u);
    const Show show = Read().show;
    EXPECT_EQ(show.music, "song.m4a");
    ASSERT_FALSE(show.credits.slides.empty());
    EXPECT_EQ(show.credits.slides.back().text, "Music: Plage\nOlek");
    EXPECT_EQ(Run(PLAYER_PROGRAM, "--check show.toml").status, 0);
}

// A maker who hears the grid between the beats asks for it half a beat
// later: every beat then stands halfway between two true ones.
TEST_F(FitTest, HalfABeatLaterPutsEveryBeatBetweenTwoTrueOnes) {
    // The extra argument moves the grid by 0.25 s, half of the 0.5 s between beats at 120 BPM.
    const Outcome fit = FitWithLabels(" --half-beat");
    ASSERT_EQ(fit.status, 0) << fit.err;
    EXPECT_NE(fit.out.find("half a beat later than found"), std::string::npos) << fit.out;
    // Now on the drums' off-beats, the grid is unsure, and the way back is named.
    EXPECT_NE(fit.err.find("run again without --half-beat"), std::string::npos) << fit.err;
    std::vector<double> between;
    const std::vector<double> truth = DrumBeats(labelled);
    for (size_t i = 0; i + 1 < truth.size(); ++i) {
        // Beats at 0.5 and 1.0 s give a place at 0.75 s. The true beats are 0.25 s from any such
        // place, far beyond the 12 ms allowed, so a grid that hadn't moved would fail on each
        // line.
        between.push_back((truth[i] + truth[i + 1]) / 2.0);
    }
    between.push_back(truth.back() + 0.25);  // the music goes on past its last whole beat
    std::istringstream lines(ReadFile(dir + "/beats.txt"));
    std::string line;
    size_t count = 0;
    while (std::getline(lines, line)) {
        const double start = std::atof(line.c_str());
        const auto nearest = std::min_element(between.begin(), between.end(), [&](double a, double b) {
            return std::abs(a - start) < std::abs(b - start);
        });
        EXPECT_NEAR(start, *nearest, 0.012) << line;
        ++count;
    }
    EXPECT_GT(count, 30u);
}

// Two photos of two beats each on half a minute of music: shown again and
// again, never an empty screen before the credits.
TEST_F(FitTest, FewPhotosAtAPaceAskedForAreShownAgainUntilTheCredits) {
    Music("song.wav", {120.0, 0.0, 4, 0.0, 30.0});
    Photos(2);
    const Outcome fit = Fit("--music song.wav --photos photos --beats 2");
    ASSERT_EQ(fit.status, 0) << fit.err;
    // Repeating is a notice on the error stream, not a failure: the status stays 0.
    EXPECT_NE(fit.err.find("they are shown again from the first"), std::string::npos) << fit.err;
    const Show show = Read().show;
    // The logo takes the first 4 s or so, and a row of two beats lasts 1 s, so the rest of the 30
    // s needs far more than ten rows.
    ASSERT_GT(show.main.photos.size(), 10u);
    for (size_t i = 0; i < show.main.photos.size(); ++i) {
        const PhotoRow& row = show.main.photos[i];
        // Even rows show the first photo and odd rows the second, as the two take turns without a
        // break.
        EXPECT_EQ(FileName(show.pictures[static_cast<size_t>(row.picture)].file), i % 2 ? "IMG_2.jpg" : "IMG_1.jpg");
        if (i > 0) {
            EXPECT_EQ(row.start, show.main.photos[i - 1].end) << "row " << i << " follows the one before";
        }
    }
    EXPECT_EQ(show.main.photos.back().end, show.main.end) << "the photos run up to the credits";
}

// Run inside the photo folder, the show written one level up names each
// photo from there.
TEST_F(FitTest, RunInsideThePhotoFolderTheShowAboveItNamesEachPhoto) {
    Music("song.wav", {120.0, 0.0, 4, 0.0, 12.0});
    Photos(2);
    // The program runs in the photos folder, so its arguments are relative to that folder while
    // the show lies one level up. Names must be rewritten for the show's place: "." with IMG_1.jpg
    // becomes photos/IMG_1.jpg, and ../song.wav becomes song.wav.
    const Outcome fit = Fit("--music ../song.wav --photos . --out ../show.toml", "photos");
    ASSERT_EQ(fit.status, 0) << fit.err;
    const Show show = Read().show;
    ASSERT_EQ(show.main.photos.size(), 2u);
    EXPECT_EQ(show.pictures[static_cast<size_t>(show.main.photos[0].picture)].file, "photos/IMG_1.jpg");
    EXPECT_EQ(show.music, "song.wav");
}

// The opening says the folder's name, and each photo the words its EXIF
// data gives it; what a camera writes on its own is no caption.
TEST_F(FitTest, TheShowOpensOnTheFoldersNameAndCaptionsEachPhotoWithItsDescription) {
    ASSERT_TRUE(WriteDrumMusic(dir + "/song.wav", {120.0, 0.0, 4, 0.0, 30.0}, "Plage", "Olek"));
    const std::string photos = dir + "/Summer 2007/";
    std::filesystem::create_directories(photos);
    // Four descriptions, one to be shown: words in UTF-8 with an accent and a dash, a camera's
    // standing text, bytes that aren't UTF-8, and none at all.
    ASSERT_TRUE(WriteSolidPicture(photos + "a.jpg", PhotoColour(1), 16, 16, ExifDescription("Été 2007 – plage")));
    ASSERT_TRUE(WriteSolidPicture(photos + "b.jpg", PhotoColour(2), 16, 16, ExifDescription("KONICA MINOLTA DIGITAL CAMERA")));
    ASSERT_TRUE(WriteSolidPicture(photos + "c.jpg", PhotoColour(3), 16, 16, ExifDescription("caf\xE9 in Latin-1")));
    ASSERT_TRUE(WriteSolidPicture(photos + "d.jpg", PhotoColour(4), 16, 16));
    // An empty --title differs from no --title: it asks for a show without a title, where leaving
    // the option out gives the folder's name.
    const struct {
        const char* args;
        const char* title;
        bool captions;
    } cases[] = {
        {"", "Summer 2007", true},
        {" --title \"Holiday\" --captions none", "Holiday", false},
        {" --title \"\"", "", true},
    };
    for (const auto& c : cases) {
        // The quotes are for the shell, since the folder's name has a space. The closing slash
        // must not turn the title into an empty name. --overwrite is needed from the second round
        // on.
        const Outcome fit = Fit("--music song.wav --photos 'Summer 2007/' --overwrite" + std::string(c.args));
        ASSERT_EQ(fit.status, 0) << c.args << ": " << fit.err;
        const Show show = Read().show;
        EXPECT_EQ(show.logo.title, c.title) << c.args;
        // Fatal, as the captions are read by index. A photo whose description is refused is still
        // shown, just without words.
        ASSERT_EQ(show.main.photos.size(), 4u);
        EXPECT_EQ(show.main.photos[0].caption, c.captions ? "Été 2007 – plage" : "") << c.args;
        for (size_t i = 1; i < 4; ++i) {
            EXPECT_EQ(show.main.photos[i].caption, "") << c.args << ", photo " << i;
        }
        EXPECT_EQ(Run(PLAYER_PROGRAM, "--check show.toml").status, 0) << c.args;
        // The music's tags name it on the last slide, up to the music's end.
        ASSERT_EQ(show.credits.slides.size(), 1u);
        EXPECT_EQ(show.credits.slides[0].text, "Music: Plage\nOlek");
        EXPECT_EQ(show.credits.slides[0].picture, NoPicture);
        EXPECT_GT(show.credits.slides[0].end - show.credits.slides[0].start, MusicTime::Seconds(2.0));
    }
}

// Refit onto music of another length: where the show's beats would not fit
// it, or would leave most of it to the credits, the photos' beats are
// spread over it and the show fills it as before; where there are too few
// beats for the photos, the maker's show is left as it was.
TEST_F(FitTest, ARefitSpreadsThePhotosOverMusicOfAnotherLengthOrLeavesTheShow) {
    // The show is fitted to 30 s and then refitted to each length. `says` is the part of the
    // message that tells which way the program chose.
    const struct {
        const char* name;
        double seconds;
        int status;
        const char* says;
    } cases[] = {
        {"shorter", 18.0, 0, "so that they fit the shorter music"},
        {"longer", 75.0, 0, "so that they fill the longer music"},
        {"too short", 6.0, 1, "show.toml is left as it was"},
    };
    Music("song.wav", {120.0, 0.0, 4, 0.0, 30.0});
    Photos(6);
    for (const auto& c : cases) {
        // Each round begins with a new show, since the round before may have refitted it.
        // Replacing the old one leaves a backup, which is removed next so that a backup found
        // later can only come from the refit.
        ASSERT_EQ(Fit("--music song.wav --photos photos --plain --overwrite").status, 0);
        std::filesystem::remove(dir + "/show.toml.bak");
        const Show old = Read().show;
        const std::string before = ReadFile(dir + "/show.toml");
        Music("other.wav", {120.0, 0.0, 4, 0.0, c.seconds});
        const Outcome refit = Fit("--refit show.toml --music other.wav");
        EXPECT_EQ(refit.status, c.status) << c.name << ": " << refit.err;
        // Both streams are searched because a successful refit and a refused one need not speak on
        // the same one.
        EXPECT_NE((refit.out + refit.err).find(c.says), std::string::npos) << c.name << ": " << refit.out << refit.err;
        if (c.status != 0) {
            // A refused refit must not touch the show, nor leave a backup as if something had been
            // replaced.
            EXPECT_EQ(ReadFile(dir + "/show.toml"), before) << c.name;
            EXPECT_FALSE(std::filesystem::exists(dir + "/show.toml.bak")) << c.name;
            continue;
        }
        EXPECT_EQ(Run(PLAYER_PROGRAM, "--check show.toml").status, 0) << c.name;
        const Show show = Read().show;
        ASSERT_EQ(show.main.photos.size(), old.main.photos.size()) << c.name;
        // Both songs run at 120 BPM from the first moment, so the same beat falls at the same time
        // and the logo's end can be compared exactly.
        EXPECT_EQ(show.logo.end, old.logo.end) << c.name << ": the logo keeps its beats";
        for (size_t i = 1; i < show.main.photos.size(); ++i) {
            // Spreading beats over shorter music could put two photos on one beat. The strict
            // comparison rules that out.
            EXPECT_LT(show.main.photos[i - 1].start, show.main.photos[i].start) << c.name << ", photo " << i;
        }
        // On the new music's bars (2 s at 120 BPM), as they were on the old
        // music's, where it has a bar for each (the shorter has not).
        for (const PhotoRow& row : c.seconds > 30.0 ? show.main.photos : std::vector<PhotoRow>{}) {
            // The added 0.02 lets a time just before a bar line count as on it: 11.99 becomes
            // 12.01, which leaves 0.01. Without it the remainder would be 1.99. A start 30 ms late
            // leaves 0.05 and fails.
            EXPECT_LT(std::fmod(row.start.seconds() + 0.02, 2.0), 0.04) << c.name << ": a photo from " << row.start.seconds();
        }
        // The photos run up to the credits, which keep their length to within
        // the bar the last photo ends on, up to the music's end.
        const double oldCredits = old.credits.end.seconds() - old.main.photos.back().end.seconds();
        const double credits = show.credits.end.seconds() - show.main.photos.back().end.seconds();
        // One bar at 120 BPM is 2 s, and the extra 0.01 is for rounding.
        EXPECT_NEAR(credits, oldCredits, 2.01) << c.name;
        EXPECT_NEAR(show.credits.end.seconds(), c.seconds, 0.01) << c.name;
    }
}

// A show fitted to music with an intro, refitted to music that starts on
// its first downbeat: the logo's beat would come at once, and the show
// would open on its first photo.
TEST_F(FitTest, ARefitOntoMusicThatStartsOnItsBeatKeepsTheOpening) {
    Music("song.wav", {120.0, 0.0, 4, 5.0, 40.0});
    Photos(4);
    ASSERT_EQ(Fit("--music song.wav --photos photos --plain").status, 0);
    const Show old = Read().show;
    // Fatal, because the comparisons below mean nothing unless the old opening ended with the
    // silence.
    ASSERT_NEAR(old.logo.end.seconds(), 5.0, 0.05) << "the first downbeat after the silence";
    Music("other.wav", {120.0, 0.0, 4, 0.0, 40.0});
    const Outcome refit = Fit("--refit show.toml --music other.wav");
    ASSERT_EQ(refit.status, 0) << refit.err;
    // Beat 0 of the new music is at 0 s and would leave the logo no time. Two bars of 2 s move it
    // to 4 s, and moving by whole bars keeps downbeats on downbeats.
    EXPECT_NE(refit.out.find("every beat named moves 2 bars later"), std::string::npos) << refit.out;
    EXPECT_EQ(Run(PLAYER_PROGRAM, "--check show.toml").status, 0);
    const Show show = Read().show;
    EXPECT_NEAR(show.logo.end.seconds(), 4.0, 0.02) << "the first downbeat at or after the opening's seconds";
    ASSERT_EQ(show.main.photos.size(), old.main.photos.size());
    EXPECT_EQ(show.main.photos.front().start, show.logo.end);
    for (size_t i = 0; i < show.main.photos.size(); ++i) {
        // Whole bars later in the new music, on the same beats of their bars.
        EXPECT_NEAR(show.main.photos[i].start.seconds() - old.main.photos[i].start.seconds(), -1.0, 0.02)
            << "photo " << i;
    }
    EXPECT_NEAR(show.credits.end.seconds(), 40.0, 0.01);
}

TEST_F(FitTest, MusicTooShortForThePhotosUsesWhatFitsAndSaysSo) {
    // 10 s at 120 BPM are 20 beats, and the logo takes the first 8 or so. The dozen left can't
    // hold 40 photos, even at one beat each.
    Music("short.wav", {120.0, 0.0, 4, 0.0, 10.0});
    Photos(40);
    const Outcome fit = Fit("--music short.wav --photos photos");
    ASSERT_EQ(fit.status, 0) << fit.err;
    EXPECT_NE(fit.err.find("are left out (from IMG_"), std::string::npos) << fit.err;
    const Show show = Read().show;
    ASSERT_GT(show.main.photos.size(), 5u);
    EXPECT_LT(show.main.photos.size(), 40u);
    // The photos kept are the first ones, in order and without gaps, so those left out come from
    // the end of the list.
    for (size_t i = 0; i < show.main.photos.size(); ++i) {
        EXPECT_EQ(FileName(show.pictures[static_cast<size_t>(show.main.photos[i].picture)].file),
                  "IMG_" + std::to_string(i + 1) + ".jpg");
    }

    // Music with no room after the logo at all: no show, and why.
    Music("tiny.wav", {120.0, 0.0, 4, 0.0, 3.0});
    // The music ends at 3 s, before the 4 s the logo needs.
    const Outcome tiny = Fit("--music tiny.wav --photos photos --out tiny.toml");
    EXPECT_EQ(tiny.status, 1);
    EXPECT_NE(tiny.err.find("too short for a show"), std::string::npos) << tiny.err;
    // Empty text here means that no show was written, not even a partial one.
    EXPECT_EQ(ReadFile(dir + "/tiny.toml"), "");
}

TEST_F(FitTest, TheWrittenShowPassesTheCheckAndItsCaptureShowsEachPhotoFromItsBeat) {
    // --plain gives hard cuts, so a still one frame from a change holds one photo alone. The 4:3
    // shape matches both the photos and the stills, so the centre pixel has no bars or cropping to
    // account for.
    const Show show = FitFourPhotos(" --plain --aspect 4:3");
    EXPECT_EQ(show.aspect, "4:3");
    ASSERT_EQ(show.main.photos.size(), 4u);
    EXPECT_EQ(show.main.photos[1].transition, Transition::Cut);
    const double frame = 1.0 / 60.0;
    // Row i shows photo i + 1, as rows count from 0 and photos from 1. For i = 1 the still after
    // the change must have the colour of photo 2 and the one before it that of photo 1. The
    // allowance of 12 leaves room for the loss in JPEG and for colour conversion.
    for (size_t i = 1; i < 3; ++i) {
        const double change = Seconds(show.main.photos[i].start);
        const Rgb now = StillAt(change + frame);
        const Rgb then = StillAt(change - frame);
        EXPECT_LE(ColourDistance(now, PhotoColour(static_cast<int>(i + 1))), 12)
            << "photo " << i + 1 << " just after " << change << " s: " << now;
        EXPECT_LE(ColourDistance(then, PhotoColour(static_cast<int>(i))), 12)
            << "photo " << i << " just before " << change << " s: " << then;
    }
}

TEST_F(FitTest, TheMadeShowCrossfadesOnTheBeatOverHalfABeatWithPhotosFillingTheFrame) {
    const Show show = FitFourPhotos("");
    EXPECT_EQ(show.aspect, "16:9") << "a wide frame unless asked otherwise";
    ASSERT_EQ(show.main.photos.size(), 4u);
    EXPECT_EQ(show.main.backdrop, Backdrop::Blur);
    EXPECT_EQ(show.main.photos[0].transition, Transition::Cut) << "nothing before the first to fade from";
    for (const PhotoRow& row : show.main.photos) {
        EXPECT_EQ(row.fit, Fit::Fill);
        // The photos move within the frame, yet the stills below can still be compared, since each
        // photo is one flat colour throughout.
        EXPECT_NE(row.motion, Motion::None);
    }
    EXPECT_NE(show.main.photos[1].motion, show.main.photos[0].motion) << "each moves unlike the one before";
    const PhotoRow& second = show.main.photos[1];
    ASSERT_EQ(second.transition, Transition::Crossfade);
    // 60 / 128 is 0.46875 s for a beat, so the fade lasts about 0.234 s.
    EXPECT_NEAR(second.transitionSeconds, 60.0 / 128.0 / 2.0, 0.002) << "half a beat";
    const double change = Seconds(second.start);
    const Rgb first = PhotoColour(1);
    const Rgb next = PhotoColour(2);
    // The fade is centred on the beat and reaches about 0.117 s to each side. Stills 0.2 s away
    // therefore show one photo alone, and the one on the beat an equal mix of both.
    EXPECT_LE(ColourDistance(StillAt(change - 0.2), first), 12) << "well before the beat";
    EXPECT_LE(ColourDistance(StillAt(change), Mix(first, next, 0.5)), 12) << "half and half on the beat";
    EXPECT_LE(ColourDistance(StillAt(change + 0.2), next), 12) << "well after it";
}

// Shapes are width divided by height, so a tall photo is below 1. A photo shape of 0 stands for
// one that couldn't be found out.
struct MadeFitCase {
    float photo, frame;
    Fit fit;
};

// The part that stays visible when a photo fills the frame is the smaller shape divided by the
// larger. A 3:2 photo in 16:9 keeps 1.5 / 1.778 = 84% and fills. 5:4 keeps 70% and is shown whole.
// 4:3 in 16:9 keeps exactly 75%, and that limit counts as filling, so the comparison must not fail
// there through float rounding. The same holds with photo and frame exchanged.
TEST(MadeFitTest, FillsWhereAtMostAQuarterIsCroppedElseShowsThePhotoWhole) {
    const MadeFitCase cases[] = {
        {16.0f / 9.0f, 16.0f / 9.0f, Fit::Fill},  {3.0f / 2.0f, 16.0f / 9.0f, Fit::Fill},
        {4.0f / 3.0f, 16.0f / 9.0f, Fit::Fill},   {5.0f / 4.0f, 16.0f / 9.0f, Fit::Whole},
        {1.0f, 16.0f / 9.0f, Fit::Whole},       {3.0f / 4.0f, 16.0f / 9.0f, Fit::Whole},
        {3.0f, 16.0f / 9.0f, Fit::Whole},       {1.0f, 4.0f / 3.0f, Fit::Fill},
        {16.0f / 9.0f, 4.0f / 3.0f, Fit::Fill},   {3.0f / 4.0f, 4.0f / 3.0f, Fit::Whole},
        {9.0f / 16.0f, 9.0f / 16.0f, Fit::Fill},  {0.0f, 16.0f / 9.0f, Fit::Fill},  // shape unknown
    };
    for (const MadeFitCase& c : cases) {
        EXPECT_EQ(MadeFit(c.photo, c.frame), c.fit) << "a photo of " << c.photo << " in a frame of " << c.frame;
    }
}

TEST_F(FitTest, ASquareOrTallPhotoStandsWholeInAWideFrameAndTheFrameShapeDecides) {
    Music("song.wav", {128.0, 0.0, 4, 0.0, 30.0});
    // The shapes are 4:3, square and 1:2. A change of frame to 4:3 affects only the square one: it
    // keeps 56% of itself in 16:9 and so stands whole, but 75% in 4:3 and so fills. The tall one
    // keeps too little in either.
    ASSERT_TRUE(WriteSolidPicture(dir + "/photos/IMG_1.jpg", PhotoColour(1), 64, 48));
    ASSERT_TRUE(WriteSolidPicture(dir + "/photos/IMG_2.jpg", PhotoColour(2), 48, 48));
    ASSERT_TRUE(WriteSolidPicture(dir + "/photos/IMG_3.jpg", PhotoColour(3), 32, 64));
    // ::Fit, the enum: Fit is this fixture's run of dwip-fit.
    const auto fits = [&](const std::string& options) {
        const Outcome fit = Fit("--music song.wav --photos photos --overwrite" + options);
        EXPECT_EQ(fit.status, 0) << fit.err;
        std::vector<::Fit> found;
        // The loop reaches the photos through members alone, which keeps the reading returned by
        // Read alive until the loop ends. A function call in between that returned a reference
        // would not do so before C++23.
        for (const PhotoRow& row : Read().show.main.photos) {
            found.push_back(row.fit);
        }
        return found;
    };
    EXPECT_EQ(fits(""), (std::vector<::Fit>{::Fit::Fill, ::Fit::Whole, ::Fit::Whole}));
    EXPECT_EQ(fits(" --aspect 4:3"), (std::vector<::Fit>{::Fit::Fill, ::Fit::Fill, ::Fit::Whole}));
}

// Status 2 is for arguments that are wrong in themselves, whatever is on disk. Status 1 is for
// files: missing, unreadable, already there, or named for two uses at once.
struct ArgumentCase {
    const char* name;
    const char* args;
    int status;
    const char* says;
};

void PrintTo(const ArgumentCase& c, std::ostream* out) {
    *out << c.name;
}

class FitArgumentTest : public FitTest, public ::testing::WithParamInterface<ArgumentCase> {};

// A refusal must come before anything is written. The folder is therefore set up with files a
// mistaken run could harm, and these are compared with their contents from before the run.
TEST_P(FitArgumentTest, SaysWhatIsWrongAndWritesNothing) {
    Music("song.wav", {120.0, 0.0, 4, 0.0, 12.0});
    WriteFile(dir + "/noise.mp3", "this is not music");
    WriteFile(dir + "/mine.toml", "# the maker's own\n");
    Photos(2);
    const std::string music = ReadFile(dir + "/song.wav");
    const std::string photo = ReadFile(dir + "/photos/IMG_1.jpg");
    const Outcome run = Fit(GetParam().args);
    EXPECT_EQ(run.status, GetParam().status);
    EXPECT_NE(run.err.find(GetParam().says), std::string::npos) << run.err;
    // No show under the usual name, which is where a run without --out would have written it.
    EXPECT_EQ(ReadFile(dir + "/show.toml"), "");
    EXPECT_EQ(ReadFile(dir + "/mine.toml"), "# the maker's own\n");
    // Compared inside EXPECT_TRUE so that a failure prints the short message and not the bytes of
    // two whole files.
    EXPECT_TRUE(ReadFile(dir + "/song.wav") == music) << "the music was changed";
    EXPECT_TRUE(ReadFile(dir + "/photos/IMG_1.jpg") == photo) << "a photo was changed";
}

// Several cases fix the order of the checks. RefitOntoAnotherShow names a show that is missing and
// an output that exists, and the output is what is reported. RefitOverItsMusic gives a file that
// holds only a comment as the show, so the clash of names is found before the show is read.
// /dev/zero never ends, so it must be refused before reading. "./song.wav" shows that files are
// compared, not spellings. --overwrite lifts the refusal to replace a file, but not these clashes,
// nor that of a folder.
INSTANTIATE_TEST_SUITE_P(
    Arguments, FitArgumentTest,
    ::testing::Values(ArgumentCase{"NoMusic", "--photos photos", 2, "--music is needed"},
                      ArgumentCase{"NoPhotos", "--music song.wav", 2, "--photos DIR (or --refit SHOW) is needed"},
                      ArgumentCase{"BothBeatsAndBars", "--music song.wav --photos photos --beats 2 --bars 1", 2,
                                   "do not go together"},
                      ArgumentCase{"ZeroBeats", "--music song.wav --photos photos --beats 0", 2,
                                   "--beats takes a whole number from 1 to 1000, not \"0\""},
                      ArgumentCase{"NotAShape", "--music song.wav --photos photos --aspect 16x9", 2,
                                   "--aspect must be a shape written width:height, such as \"16:9\" or \"4:3\", "
                                   "not \"16x9\""},
                      ArgumentCase{"Unknown", "--music song.wav --photos photos --tempo 120", 2,
                                   "unknown argument \"--tempo\""},
                      ArgumentCase{"MissingFolder", "--music song.wav --photos holiday", 1, "holiday: no such folder"},
                      ArgumentCase{"NotMusic", "--music noise.mp3 --photos photos", 1,
                                   "noise.mp3: not music this program can play"},
                      ArgumentCase{"MissingMusic", "--music gone.ogg --photos photos", 1, "gone.ogg: "},
                      ArgumentCase{"MusicIsAFolder", "--music photos --photos photos", 1,
                                   "photos: a folder, not a file"},
                      ArgumentCase{"ShowThere", "--music song.wav --photos photos --out mine.toml", 1,
                                   "mine.toml exists: give --out another name, or --overwrite to replace it"},
                      ArgumentCase{"RefitOntoAnotherShow", "--refit gone.toml --music song.wav --out mine.toml", 1,
                                   "mine.toml exists: give --out another name, or --overwrite to replace it"},
                      ArgumentCase{"RefitMissing", "--refit gone.toml --music song.wav", 1, "gone.toml: cannot be read"},
                      ArgumentCase{"RefitADevice", "--refit /dev/zero --music song.wav", 1,
                                   "/dev/zero: cannot be read: a device, not a file"},
                      ArgumentCase{"OutIsAFolder", "--music song.wav --photos photos --out photos --overwrite", 1,
                                   "photos is a folder, not a file: it is left as it is"},
                      ArgumentCase{"LabelsThere", "--music song.wav --photos photos --labels mine.toml", 1,
                                   "mine.toml exists: give --labels another name, or --overwrite to replace it"},
                      // Not even when asked: the show would name itself as its music or a photo.
                      ArgumentCase{"OutIsTheMusic", "--music song.wav --photos photos --out ./song.wav --overwrite", 1,
                                   "--out ./song.wav is the music: name another file"},
                      ArgumentCase{"OutIsAPhoto",
                                   "--music song.wav --photos photos --out photos/IMG_1.jpg --overwrite", 1,
                                   "--out photos/IMG_1.jpg is one of the photos: name another file"},
                      ArgumentCase{"LabelsAreTheShow", "--music song.wav --photos photos --labels show.toml", 1,
                                   "--labels show.toml is the show (--out): name another file"},
                      ArgumentCase{"RefitOverItsMusic", "--refit mine.toml --music song.wav --out song.wav --overwrite",
                                   1, "--out song.wav is the music: name another file"},
                      ArgumentCase{"RefitLabelsOverTheShow",
                                   "--refit mine.toml --music song.wav --labels mine.toml --overwrite", 1,
                                   "--labels mine.toml is the show being refitted: name another file"}),
    [](const ::testing::TestParamInfo<ArgumentCase>& info) { return std::string(info.param.name); });

}  // namespace
