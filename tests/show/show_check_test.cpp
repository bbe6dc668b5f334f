// A show checked against the files it names: missing and unreadable
// pictures, music that is not music, moments past the music's end.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fcntl.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "show/show_check.h"
#include "tests/support/audio_fixture.h"
#include "tests/support/picture_fixture.h"

namespace {

class ShowCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = MakeTempDir();
        ASSERT_FALSE(dir.empty());
        ASSERT_EQ(mkdir((dir + "/photos").c_str(), 0755), 0);
        Tone tone;
        tone.seconds = 40.0;
        ASSERT_TRUE(WriteToneMusic(dir + "/song.ogg", tone, MusicFormat::Vorbis));
        for (const char* name : {"logo.jpg", "back.jpg", "photos/a.jpg", "photos/b.png", "names.jpg"}) {
            ASSERT_TRUE(WriteSolidPicture(dir + "/" + name, Rgb{10, 200, 30}, 32, 24)) << name;
        }
    }

    void TearDown() override { std::system(("rm -rf " + dir).c_str()); }

    CheckedShow Check(const std::string& text) {
        WriteFile(dir + "/show.toml", text);
        return CheckShowFile(dir + "/show.toml");
    }

    std::string dir;
};

const char* const GoodShow = R"(music = "song.ogg"
[logo]
picture = "logo.jpg"
freeze = 3
end = 5
[main]
background = "back.jpg"
lyrics = ""
end = "0:30"
[[main.photos]]
picture = "photos/a.jpg"
from = 5
to = 10
[[main.photos]]
picture = "photos/b.png"
from = 10
to = 20
fit = "contain"
[credits]
end = "0:39.5"
[[credits.slides]]
picture = "names.jpg"
from = 30
to = "0:39.5"
)";

TEST_F(ShowCheckTest, AGoodShowIsSummedUpInALine) {
    const CheckedShow checked = Check(GoodShow);
    ASSERT_TRUE(checked.Messages().empty()) << checked.Messages().front();
    EXPECT_NEAR(checked.musicSeconds, 40.0, 0.01);
    EXPECT_EQ(ShowSummary(checked), dir + "/show.toml: 5 pictures, 2 photo rows, 1 slides, ends at 0:39.5; music 0:40 (" +
                                        dir + "/song.ogg)");
}

TEST_F(ShowCheckTest, MissingAndDamagedFilesAndMomentsPastTheMusicAreEachToldWhereTheyAreNamed) {
    WriteFile(dir + "/photos/b.png", "not a picture at all");
    std::string text = GoodShow;
    text.replace(text.find("photos/a.jpg"), 12, "photos/gone.jpg");
    text.replace(text.find("end = \"0:39.5\""), 14, "end = \"0:41\"");
    const CheckedShow checked = Check(text);
    const std::vector<std::string> messages = checked.Messages();
    const std::string file = dir + "/show.toml";
    ASSERT_EQ(messages.size(), 3u) << ::testing::PrintToString(messages);
    EXPECT_EQ(messages[0], file + ":11:11: the picture " + dir + "/photos/gone.jpg: missing");
    EXPECT_EQ(messages[1], file + ":15:11: the picture " + dir + "/photos/b.png: not a JPEG, PNG, WebP, HEIC or AVIF picture");
    EXPECT_EQ(messages[2], file + ":20:7: the credits' `end` 0:41 is after the music's end, 0:40");
}

// What is not a file is named for what it is, and a named pipe, which would
// wait for a writer forever if opened, is never opened.
TEST_F(ShowCheckTest, APipeAFolderAndADeviceAreToldForWhatTheyAreWithoutWaiting) {
    ASSERT_EQ(std::remove((dir + "/photos/a.jpg").c_str()), 0);
    ASSERT_EQ(mkfifo((dir + "/photos/a.jpg").c_str(), 0644), 0);
    ASSERT_EQ(std::remove((dir + "/photos/b.png").c_str()), 0);
    ASSERT_EQ(mkdir((dir + "/photos/b.png").c_str(), 0755), 0);
    std::string text = GoodShow;
    text.replace(text.find("names.jpg"), 9, "/dev/zero");
    const std::vector<std::string> messages = Check(text).Messages();
    const std::string file = dir + "/show.toml";
    ASSERT_EQ(messages.size(), 3u) << ::testing::PrintToString(messages);
    EXPECT_EQ(messages[0], file + ":11:11: the picture " + dir + "/photos/a.jpg: a named pipe (FIFO), not a file");
    EXPECT_EQ(messages[1], file + ":15:11: the picture " + dir + "/photos/b.png: a folder, not a file");
    EXPECT_EQ(messages[2], file + ":22:11: the picture /dev/zero: a device, not a file");
    // The show file itself as a pipe.
    ASSERT_EQ(std::remove(file.c_str()), 0);
    ASSERT_EQ(mkfifo(file.c_str(), 0644), 0);
    const std::vector<std::string> pipe = CheckShowFile(file).Messages();
    ASSERT_EQ(pipe.size(), 1u);
    EXPECT_EQ(pipe[0], file + ":1:1: cannot be read: a named pipe (FIFO), not a file");
}

TEST_F(ShowCheckTest, MusicThatIsNotMusicIsToldAtItsName) {
    WriteFile(dir + "/song.ogg", "RIFF but nothing after");
    const std::vector<std::string> messages = Check(GoodShow).Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], dir + "/show.toml:1:9: the music " + dir +
                               "/song.ogg: not music this program can play (MP3, Ogg Vorbis, Opus, FLAC, WAV, AIFF or M4A (AAC or "
                               "Apple Lossless))");
    // An MPEG-4 file whose sound is missing, or in a codec not played, is
    // told as such: a phone's video is not refused as "not music".
    WriteFile(dir + "/song.ogg", std::string("\0\0\0\x14" "ftypisom\0\0\0\0isom", 20));
    EXPECT_EQ(Check(GoodShow).Messages(),
              std::vector<std::string>{dir + "/show.toml:1:9: the music " + dir +
                                       "/song.ogg: an MPEG-4 file without sound this program can play (of MPEG-4's, "
                                       "it plays AAC and Apple Lossless)"});
    // What stands there instead of a file is named, as for a picture.
    ASSERT_EQ(std::remove((dir + "/song.ogg").c_str()), 0);
    ASSERT_EQ(mkdir((dir + "/song.ogg").c_str(), 0755), 0);
    std::string device = GoodShow;
    device.replace(device.find("song.ogg"), 8, "/dev/zero");
    EXPECT_EQ(Check(GoodShow).Messages(),
              std::vector<std::string>{dir + "/show.toml:1:9: the music " + dir + "/song.ogg: a folder, not a file"});
    EXPECT_EQ(Check(device).Messages(),
              std::vector<std::string>{dir + "/show.toml:1:9: the music /dev/zero: a device, not a file"});
}

TEST_F(ShowCheckTest, UseShowRefusesAShowWithProblemsAndKeepsTheOneBefore) {
    const std::string before = CurrentShow().music;
    std::string broken = GoodShow;
    broken.replace(broken.find("song.ogg"), 8, "none.ogg");
    WriteFile(dir + "/broken.toml", broken);
    std::string problem;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(UseShow(dir + "/broken.toml", &problem));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(problem.rfind(dir + "/broken.toml:1:9: the music " + dir + "/none.ogg: missing or unreadable", 0), 0u)
        << problem;
    EXPECT_NE(err.find(problem.substr(0, problem.find('\n'))), std::string::npos) << err;
    EXPECT_EQ(CurrentShow().music, before);

    WriteFile(dir + "/good.toml", GoodShow);
    EXPECT_TRUE(UseShow(dir + "/good.toml", &problem));
    EXPECT_EQ(MusicFilePath(CurrentShow()), dir + "/song.ogg");
    SetCurrentShow(BuiltInShow());
}

// Each file is stamped as it stood before it was read, so a save made while
// the reading goes on is a change the next look sees.
TEST_F(ShowCheckTest, EveryFileReadIsStampedAsItStoodBeforeTheReading) {
    const CheckedShow checked = Check(GoodShow);
    std::map<std::string, FileStamp> expected;
    for (const char* name : {"show.toml", "song.ogg", "logo.jpg", "back.jpg", "photos/a.jpg", "photos/b.png", "names.jpg"}) {
        expected[dir + "/" + name] = StampOfFile(dir + "/" + name);
        EXPECT_TRUE(expected[dir + "/" + name].exists) << name;
    }
    for (const auto& [path, stamp] : checked.stamps) {
        EXPECT_TRUE(expected.count(path) == 1 && expected[path] == stamp) << path;
    }
    EXPECT_EQ(checked.stamps.size(), expected.size());
}

// Two saves within one second, of the same size, are two stamps.
TEST_F(ShowCheckTest, SavesWithinOneSecondStampDifferently) {
    const std::string file = dir + "/show.toml";
    WriteFile(file, "music = \"a.ogg\"\n");
    const timespec first[2] = {{1700000000, 100000000}, {1700000000, 100000000}};
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), first, 0), 0);
    const FileStamp before = StampOfFile(file);
    WriteFile(file, "music = \"b.ogg\"\n");
    const timespec second[2] = {{1700000000, 600000000}, {1700000000, 600000000}};
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), second, 0), 0);
    EXPECT_NE(StampOfFile(file), before);
    EXPECT_FALSE(StampOfFile(dir + "/none.toml").exists);
}

// A disk of stamps that a reading can change while it reads.
struct FakeFiles {
    std::map<std::string, long long> versions;
    int readings = 0;
    FileStamp Stamp(const std::string& path) const {
        const auto found = versions.find(path);
        return found == versions.end() ? FileStamp{} : FileStamp{true, 10, found->second};
    }
    // A reading that stamps the show and its picture, and during which
    // `during` saves happen, one per reading.
    CheckedShow Read(const std::string& path, std::vector<std::string>* during) {
        CheckedShow checked;
        checked.file = path;
        checked.musicSeconds = ++readings;  // which reading this was
        checked.stamps[path] = Stamp(path);
        checked.stamps["a.jpg"] = Stamp("a.jpg");
        if (!during->empty()) {
            ++versions[during->front()];
            during->erase(during->begin());
        }
        return checked;
    }
};

TEST(ReadShowSteadily, ReadsAgainWhileAFileChangedDuringTheReading) {
    struct Case {
        const char* what;
        std::vector<std::string> saves;  // one during each reading
        int readings;                    // how many readings were made
        bool laterLookSeesAChange;
    };
    const Case cases[] = {
        {"nothing saved", {}, 1, false},
        {"the show saved during the reading", {"show.toml"}, 2, false},
        {"a picture saved during the reading", {"a.jpg"}, 2, false},
        {"saved during three readings", {"show.toml", "a.jpg", "show.toml"}, 4, false},
        {"saved during every reading", {"show.toml", "a.jpg", "show.toml", "a.jpg", "show.toml"}, 4, true},
    };
    for (const Case& c : cases) {
        FakeFiles files;
        files.versions = {{"show.toml", 1}, {"a.jpg", 1}};
        std::vector<std::string> saves = c.saves;
        const CheckedShow checked = ReadShowSteadily(
            "show.toml", [&](const std::string& path) { return files.Read(path, &saves); },
            [&](const std::string& path) { return files.Stamp(path); });
        EXPECT_EQ(files.readings, c.readings) << c.what;
        EXPECT_EQ(checked.musicSeconds, c.readings) << c.what << ": the last reading is the one kept";
        bool changed = false;
        for (const auto& [path, stamp] : checked.stamps) {
            changed = changed || files.Stamp(path) != stamp;
        }
        EXPECT_EQ(changed, c.laterLookSeesAChange) << c.what;
    }
}

// A reading the program's stop cancels looks at no further file, and is not
// made again however its files change.
TEST_F(ShowCheckTest, ACancelledReadingLooksAtNoFurtherFile) {
    WriteFile(dir + "/good.toml", GoodShow);
    const std::atomic<bool> cancel{true};
    const CheckedShow cancelled = CheckShowFile(dir + "/good.toml", cancel);
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_EQ(cancelled.stamps.size(), 1u) << "the show file alone";
    const CheckedShow whole = CheckShowFile(dir + "/good.toml");
    EXPECT_FALSE(whole.cancelled);
    EXPECT_GT(whole.stamps.size(), 2u);
    EXPECT_TRUE(whole.Messages().empty()) << whole.Messages().front();

    int readings = 0;
    const CheckedShow once = ReadShowSteadily(
        "show.toml",
        [&](const std::string&) {
            ++readings;
            CheckedShow checked;
            checked.cancelled = true;
            checked.stamps["show.toml"] = FileStamp{true, 1, readings};
            return checked;
        },
        [&](const std::string&) { return FileStamp{true, 1, 100 + readings}; });
    EXPECT_EQ(readings, 1) << "a file that changes does not make a cancelled reading again";
    EXPECT_TRUE(once.cancelled);
}

// An edit saved after the show was first read, before anything watches it
// (while the player asks about full screen), is not lost: the stamps kept
// are those of the first reading.
TEST_F(ShowCheckTest, UseShowKeepsTheStampsOfItsReading) {
    WriteFile(dir + "/good.toml", GoodShow);
    std::string problem;
    ASSERT_TRUE(UseShow(dir + "/good.toml", &problem)) << problem;
    const FileStamp read = ShowStampsInUse.at(dir + "/good.toml");
    EXPECT_EQ(read, StampOfFile(dir + "/good.toml"));
    EXPECT_EQ(ShowStampsInUse.count(dir + "/photos/b.png"), 1u);
    const timespec later[2] = {{0, UTIME_NOW}, {1900000000, 5}};
    ASSERT_EQ(utimensat(AT_FDCWD, (dir + "/good.toml").c_str(), later, 0), 0);
    EXPECT_NE(StampOfFile(dir + "/good.toml"), read);
    SetCurrentShow(BuiltInShow());
}

// A font that is not there or is no font is told where the show names it;
// a character the font lacks is a note, with what draws it instead.
TEST_F(ShowCheckTest, TheFontIsCheckedAtItsPlaceAndMissingCharactersAreNoted) {
    const std::string file = dir + "/show.toml";
    std::string text = std::string("font = \"fonts/none.ttf\"\n") + GoodShow;
    std::vector<std::string> messages = Check(text).Messages();
    ASSERT_EQ(messages.size(), 1u) << ::testing::PrintToString(messages);
    EXPECT_EQ(messages[0], file + ":1:8: the font " + dir + "/fonts/none.ttf: missing");
    text = std::string("font = \"logo.jpg\"\n") + GoodShow;
    messages = Check(text).Messages();
    ASSERT_EQ(messages.size(), 1u) << ::testing::PrintToString(messages);
    EXPECT_EQ(messages[0], file + ":1:8: the font " + dir + "/logo.jpg: not a font (TrueType, OpenType or another FreeType reads)");

    text = GoodShow;
    text.replace(text.find("fit = \"contain\""), 15, "caption = \"\u6D77 and \u6D77\"");
    const CheckedShow noted = Check(text);
    EXPECT_TRUE(noted.Messages().empty()) << noted.Messages().front();
    ASSERT_EQ(noted.notes.size(), 1u) << ::testing::PrintToString(noted.notes);
    EXPECT_EQ(noted.notes[0], file + ":18:11: U+6D77 '\u6D77' is not in DejaVu Sans: drawn as a box (a `font` that has it draws it)");
}

// A credits slide of words alone is a slide; one with neither is refused.
TEST_F(ShowCheckTest, ASlideNeedsAPictureOrWords) {
    std::string text = GoodShow;
    text.replace(text.find("picture = \"names.jpg\""), 21, "text = \"Photos: Anna\"");
    EXPECT_TRUE(Check(text).Messages().empty());
    text.replace(text.find("text = \"Photos: Anna\""), 21, "");
    const std::vector<std::string> messages = Check(text).Messages();
    ASSERT_EQ(messages.size(), 1u) << ::testing::PrintToString(messages);
    EXPECT_EQ(messages[0], dir + "/show.toml:21:1: [[credits.slides]] has no `picture` and no `text`: it would show nothing");
}

}  // namespace
