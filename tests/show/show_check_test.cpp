// A show checked against the files it names: missing and unreadable
// pictures, music that is not music, moments past the music's end.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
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
                               "/song.ogg: not music this program can play (MP3, Ogg Vorbis, Opus, FLAC, WAV or AIFF)");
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

}  // namespace
