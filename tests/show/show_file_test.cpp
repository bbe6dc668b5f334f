// Show files: times, the built-in show written out and read back, and every
// kind of mistake told at its line and column.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "show/show_file.h"

namespace {

// Every field of two shows, compared exactly.
void ExpectSameShow(const Show& a, const Show& b) {
    EXPECT_EQ(a.music, b.music);
    // The same pictures, in whatever order each lists them.
    ASSERT_EQ(a.pictures.size(), b.pictures.size());
    // Pictures are compared by the file they lead to, since the same picture may stand at
    // different places in the two lists. A negative index gives an empty string; without that test
    // the cast to size_t would turn it into a huge index.
    const auto file = [](const Show& show, int i) { return i < 0 ? std::string() : show.pictures[static_cast<size_t>(i)].file; };
    // A picture is matched by file and scene together, so one file used in two scenes counts as
    // two pictures. The counts are equal by now, so a picture missing from `b` fails the search
    // even when an extra one takes its place.
    for (const ShowPicture& p : a.pictures) {
        const auto same = std::find_if(b.pictures.begin(), b.pictures.end(), [&](const ShowPicture& q) {
            return q.file == p.file && q.scene == p.scene;
        });
        // `same` is read on the next lines, so a failed search has to end the helper here. An
        // ASSERT returns from the function it stands in, not from the test that called it, which
        // goes on.
        ASSERT_NE(same, b.pictures.end()) << p.file;
        EXPECT_EQ(p.distance, same->distance) << p.file;
        EXPECT_EQ(p.quad.Width(), same->quad.Width()) << p.file;
        EXPECT_EQ(p.quad.Height(), same->quad.Height()) << p.file;
    }
    EXPECT_EQ(file(a, a.logo.picture), file(b, b.logo.picture));
    EXPECT_EQ(a.logo.freeze, b.logo.freeze);
    EXPECT_EQ(a.logo.end, b.logo.end);
    EXPECT_EQ(a.logo.riseDivisor, b.logo.riseDivisor);
    EXPECT_EQ(a.logo.riseOffset, b.logo.riseOffset);
    EXPECT_EQ(file(a, a.main.background), file(b, b.main.background));
    EXPECT_EQ(file(a, a.main.lyrics), file(b, b.main.lyrics));
    // There is no tolerance in these comparisons: the text a show is written as must carry enough
    // digits for the same number to come back.
    EXPECT_EQ(a.main.shakeX, b.main.shakeX);
    EXPECT_EQ(a.main.shakeY, b.main.shakeY);
    EXPECT_EQ(a.main.lyricsAlphaReference, b.main.lyricsAlphaReference);
    EXPECT_EQ(a.main.lyricsScrollDivisor, b.main.lyricsScrollDivisor);
    EXPECT_EQ(a.main.lyricsScrollOffset, b.main.lyricsScrollOffset);
    EXPECT_EQ(a.main.end, b.main.end);
    // `b`'s rows are reached with `a`'s index, so the counts must agree first. Unlike the
    // pictures, rows must also come in the same order.
    ASSERT_EQ(a.main.photos.size(), b.main.photos.size());
    for (size_t i = 0; i < a.main.photos.size(); ++i) {
        const PhotoRow& x = a.main.photos[i];
        const PhotoRow& y = b.main.photos[i];
        EXPECT_EQ(x.start, y.start) << "row " << i;
        EXPECT_EQ(x.end, y.end) << "row " << i;
        EXPECT_EQ(file(a, x.picture), file(b, y.picture)) << "row " << i;
        EXPECT_EQ(x.placement, y.placement) << "row " << i;
        EXPECT_EQ(x.x, y.x) << "row " << i;
        EXPECT_EQ(x.y, y.y) << "row " << i;
        EXPECT_EQ(x.distance, y.distance) << "row " << i;
        EXPECT_EQ(x.alphaReference, y.alphaReference) << "row " << i;
        EXPECT_EQ(x.fit, y.fit) << "row " << i;
    }
    ASSERT_EQ(a.credits.slides.size(), b.credits.slides.size());
    for (size_t i = 0; i < a.credits.slides.size(); ++i) {
        EXPECT_EQ(a.credits.slides[i].start, b.credits.slides[i].start);
        EXPECT_EQ(a.credits.slides[i].end, b.credits.slides[i].end);
        EXPECT_EQ(file(a, a.credits.slides[i].picture), file(b, b.credits.slides[i].picture));
    }
    EXPECT_EQ(a.credits.end, b.credits.end);
}

// The text passes through the writer and then the reader, so a disagreement between them ends up
// as a problem or a differing field. The folder comes from the caller and not from the text, which
// is why it is checked separately.
TEST(ShowFile, TheBuiltInShowWrittenOutReadsBackExactly) {
    const ShowReading reading = ReadShowText(ShowText(BuiltInShow()), "/shows");
    // What is streamed into an assertion is evaluated only when it fails, so front() is not called
    // on an empty list.
    ASSERT_TRUE(reading.problems.empty()) << reading.problems.front().message;
    ExpectSameShow(reading.show, BuiltInShow());
    EXPECT_EQ(reading.show.folder, "/shows");
    EXPECT_EQ(PicturePath(reading.show, reading.show.logo.picture), "/shows/data/qorlogo.jpg");
}

// Found by the fuzzer: names were written out without their escapes.
TEST(ShowFile, NamesWithQuotesBackslashesAndControlsAreWrittenSoTheyReadBack) {
    // Once C++ has taken its escapes, the music is a TOML literal string, where backslashes stand
    // for themselves, and the picture is a basic string, where `\t` becomes a tab. The second name
    // is thus `tab`, a tab character and `here.jpg`.
    const ShowReading reading = ReadShowText("music = 'C:\\music\\\"best\".ogg'\n[logo]\npicture = \"tab\\there.jpg\"\n", ".");
    ASSERT_TRUE(reading.problems.empty()) << reading.problems.front().message;
    // The value is checked before the round trip, or a reader that misread it the same way twice
    // would still pass.
    ASSERT_EQ(reading.show.music, "C:\\music\\\"best\".ogg");
    const ShowReading again = ReadShowText(ShowText(reading.show), ".");
    ASSERT_TRUE(again.problems.empty()) << FormatProblem("show.toml", again.problems.front());
    ExpectSameShow(again.show, reading.show);
}

// A comment carries what a photo's EXIF says: nothing in it may end its line.
TEST(ShowFile, ACommentWithLineBreaksStaysOnItsLine) {
    ShowWriting how;
    // The line feed would make the rest a `music` key of its own, and TOML allows neither a bare
    // carriage return nor the delete character inside a comment.
    how.comment = [](const ShowKey&, size_t) { return std::string("taken 1\nmusic = \"other.ogg\"\r\x7f"); };
    const std::string text = WriteShow(BuiltInShow(), how);
    const ShowReading reading = ReadShowText(text, "/shows");
    ASSERT_TRUE(reading.problems.empty()) << FormatProblem("show.toml", reading.problems.front());
    ExpectSameShow(reading.show, BuiltInShow());
    // Three characters have each become a space: one after `taken 1`, and two at the end before
    // the line's own break.
    EXPECT_NE(text.find("  # taken 1 music = \"other.ogg\"  \n"), std::string::npos) << text;
}

// Reading amounts to laying the file's keys over the built-in show: an empty text changes nothing,
// and a table that sets one key leaves its neighbours as they were.
TEST(ShowFile, AnEmptyFileIsTheBuiltInShowAndKeysLeftOutKeepItsValues) {
    const ShowReading empty = ReadShowText("", ".");
    ASSERT_TRUE(empty.problems.empty());
    ExpectSameShow(empty.show, BuiltInShow());

    const ShowReading some = ReadShowText("[logo]\nfreeze = 10\n[main]\nlyrics = \"\"\n", ".");
    ASSERT_TRUE(some.problems.empty()) << some.problems.front().message;
    EXPECT_EQ(some.show.logo.freeze, MusicTime::Seconds(10));
    // The text has no `end`, so the built-in 18.34 seconds stay: at 176,400 bytes a second that is
    // 3,235,176.
    EXPECT_EQ(some.show.logo.end, MusicTime::Bytes(3235176));
    EXPECT_EQ(some.show.main.lyrics, NoPicture) << "\"\" goes without the lyrics sheet";
    EXPECT_EQ(some.show.main.photos.size(), 45u);
}

// Times are written here as bare numbers, as seconds in quotes and as minutes:seconds. Nothing in
// the test creates the folder or its pictures, yet the reading must have no problems, so the
// reader may not demand that they exist.
TEST(ShowFile, AMakersShowMeansWhatItSays) {
    const ShowReading reading = ReadShowText(R"(music = "song.ogg"
[logo]
picture = "logo.jpg"
freeze = "0:15.054"
end = "0:18.34"
[main]
background = "back.jpg"
lyrics = "sheet.png"
end = "2:03.173"
[[main.photos]]
picture = "photos/p01.jpg"
from = "0:18.34"
to = "0:20"
placement = "own"
fit = "crop"
[[main.photos]]
picture = "photos/p02.jpg"
from = 20
to = "21.5"
placement = "sway"
fit = "contain"
x = 0.5
y = -0.25
distance = 2.5
alpha = 0.6
[[main.photos]]
picture = "photos/p01.jpg"
from = "0:21.5"
to = "0:22"
placement = "layer"
[credits]
end = "2:24.377"
[[credits.slides]]
picture = "names.jpg"
from = "2:03.173"
to = "2:06.971"
)", "/home/maker/show");
    ASSERT_TRUE(reading.problems.empty()) << reading.problems.front().message;
    const Show& show = reading.show;
    EXPECT_EQ(MusicFilePath(show), "/home/maker/show/song.ogg");
    ASSERT_EQ(show.main.photos.size(), 3u);
    const PhotoRow& first = show.main.photos[0];
    EXPECT_EQ(first.start, MusicTime::Bytes(3235176));
    // Twenty seconds at 176,400 bytes a second. The second row starts at this same moment, and the
    // reading has no problems, so rows that merely touch do not count as overlapping.
    EXPECT_EQ(first.end, MusicTime::Bytes(3528000));
    EXPECT_EQ(first.placement, Placement::Own);
    EXPECT_EQ(first.fit, Fit::Crop);
    EXPECT_EQ(first.alphaReference, NoAlphaReference);
    const PhotoRow& second = show.main.photos[1];
    EXPECT_EQ(second.placement, Placement::Sway);
    EXPECT_EQ(second.fit, Fit::Contain);
    // 0.5, -0.25 and 2.5 are exact in binary. 0.6 is not, and the check below holds because the
    // value read equals the literal 0.6f.
    EXPECT_EQ(second.x, 0.5f);
    EXPECT_EQ(second.y, -0.25f);
    EXPECT_EQ(second.distance, 2.5f);
    EXPECT_EQ(second.alphaReference, 0.6f);
    EXPECT_EQ(PicturePath(show, second.picture), "/home/maker/show/photos/p02.jpg");
    // The same file on its own slot and on the layer: one picture, decoded
    // for the nearer of the two.
    EXPECT_EQ(show.main.photos[2].picture, first.picture);
    EXPECT_EQ(show.pictures[static_cast<size_t>(first.picture)].distance, PhotoLayerDistance);
    EXPECT_EQ(show.pictures.size(), 6u) << "logo, background, lyrics, two photos, one slide";
    ASSERT_EQ(show.credits.slides.size(), 1u);
    // 2:24.377 is 144.377 seconds, which falls at byte 25,468,102.8 and is rounded to 25,468,103.
    EXPECT_EQ(show.credits.end, MusicTime::Bytes(std::llround(144.377 * 176400)));
}

struct BrokenCase {
    // This becomes the end of the test's name, where gtest takes letters, digits and underscores,
    // and it must differ from the names of the other cases.
    const char* name;
    const char* text;
    const char* first;  // the first problem, as "LINE:COLUMN: message"
};

class BrokenShowTest : public ::testing::TestWithParam<BrokenCase> {};

// Just the first problem is compared, so a text may cause others after it. The cases leave out the
// `show.toml:` that FormatProblem puts in front.
TEST_P(BrokenShowTest, IsToldAtItsLineAndColumn) {
    const ShowReading reading = ReadShowText(GetParam().text, ".");
    ASSERT_FALSE(reading.problems.empty());
    const std::string told = FormatProblem("show.toml", reading.problems.front());
    EXPECT_EQ(told, std::string("show.toml:") + GetParam().first);
}

// Lines and columns count from 1, and a column counts characters, not bytes: in `music = "é" x`
// the x is told at 13, though it is the 14th byte. A bad value is told where the value starts, an
// unknown key at the key, and a missing key or an overlap at the row's header. In
// ends_a_byte_apart the times round to bytes 17,640,004 and 17,640,003, and a float would hold
// both as 17,640,004.
INSTANTIATE_TEST_SUITE_P(
    Shows, BrokenShowTest,
    ::testing::Values(
        BrokenCase{"not_toml", "music = \"a.ogg\"\n[logo\n",
                   "2:6: not valid TOML: Error while parsing table header: expected ']', saw '\\n'"},
        BrokenCase{"unknown_key", "[main]\nend = 100\n\n[[main.photos]]\npicture = \"a.jpg\"\nfrom = 20\nto = 30\nplacment = \"own\"\n",
                   "8:1: unknown key `placment` in [[main.photos]]; did you mean `placement`?"},
        BrokenCase{"unknown_key_far_from_any", "colour = \"red\"\n",
                   "1:1: unknown key `colour` in the top of the file (expected `name`, `music`, `font`, `aspect`, `logo`, `main`, "
                   "`credits`)"},
        BrokenCase{"aspect_not_a_shape", "aspect = \"16x9\"\n",
                   "1:10: `aspect` must be a shape written width:height, such as \"16:9\" or \"4:3\", not \"16x9\""},
        BrokenCase{"aspect_too_wide", "aspect = \"5:1\"\n", "1:10: `aspect` must be a shape between 1:4 and 4:1, not \"5:1\""},
        BrokenCase{"name_not_text", "name = 3\n", "1:8: `name` must be text in quotes, not an integer"},
        BrokenCase{"wrong_type", "music = 3\n", "1:9: `music` must be a file name in quotes, not an integer"},
        BrokenCase{"part_not_a_table", "logo = \"logo.jpg\"\n", "1:8: `logo` must be a table ([logo]), not a string"},
        BrokenCase{"time_not_parsed", "[logo]\nfreeze = \"1:75\"\n",
                   "2:10: `freeze` must be a time of the music: seconds (83.5 or \"83.5\") or minutes:seconds "
                   "(\"1:23.5\"), not \"1:75\""},
        BrokenCase{"negative_time", "[logo]\nend = -3\n",
                   "2:7: `end` must be a time of the music: seconds (83.5 or \"83.5\") or minutes:seconds "
                   "(\"1:23.5\"), not a number outside 0 to 24 hours"},
        BrokenCase{"bad_choice", "[[main.photos]]\npicture = \"a.jpg\"\nfrom = 20\nto = 30\nfit = \"cover\"\n",
                   "5:7: `fit` must be \"stretch\", \"crop\", \"contain\", \"fill\" or \"whole\", not \"cover\""},
        BrokenCase{"bad_motion", "[[main.photos]]\npicture = \"a.jpg\"\nfrom = 20\nto = 30\nmotion = \"zoom_in\"\n",
                   "5:10: `motion` must be \"none\", \"zoom-in\", \"zoom-out\", \"pan-left\", \"pan-right\", "
                   "\"pan-up\" or \"pan-down\", not \"zoom_in\""},
        BrokenCase{"long_transition", "[[main.photos]]\npicture = \"a.jpg\"\nfrom = 20\nto = 30\ntransition_time = 12\n",
                   "5:19: `transition_time` must be between 0 and 10 seconds"},
        BrokenCase{"runs_backwards", "[[main.photos]]\npicture = \"a.jpg\"\nfrom = 30\nto = \"0:20\"\n",
                   "4:6: this row runs backwards: `to` 0:20 is not after `from` 0:30"},
        BrokenCase{"overlap", "[[main.photos]]\npicture = \"a.jpg\"\nfrom = 20\nto = 30\n\n[[main.photos]]\npicture = "
                              "\"b.jpg\"\nfrom = 29\nto = 40\n",
                   "6:1: this row (0:29 to 0:40) overlaps the one at line 1 (0:20 to 0:30)"},
        BrokenCase{"missing_key", "[[credits.slides]]\npicture = \"a.jpg\"\nfrom = 130\n",
                   "1:1: [[credits.slides]] has no `to`"},
        BrokenCase{"rows_not_tables", "[main]\nphotos = [1, 2]\n",
                   "2:11: each of `photos` must be a row written as [[main.photos]], not an integer"},
        BrokenCase{"ends_out_of_order", "[main]\nend = 10\n",
                   "2:7: the main section's `end` 0:10 is not after the logo's `end` 0:18.34"},
        // A byte apart, past what single precision tells apart, and told where the file says it.
        BrokenCase{"ends_a_byte_apart", "[logo]\nend = \"1:40.000023\"\n[main]\nend = \"1:40.000017\"\n",
                   "4:7: the main section's `end` 1:40.000017 is not after the logo's `end` 1:40.00002"},
        BrokenCase{"alpha_out_of_range", "[[main.photos]]\npicture = \"a.jpg\"\nfrom = 20\nto = 30\nalpha = 2\n",
                   "5:9: `alpha` must be above 0 and at most 1"},
        BrokenCase{"letters_beyond_ascii_outside_quotes", "# café\nmusic = \"café.ogg\"\nx、 = 1\n",
                   "3:2: a character outside quotes that TOML does not allow there; names with letters beyond ASCII go "
                   "in quotes, as in picture = \"Café.jpg\""},
        BrokenCase{"column_after_letters_beyond_ascii", "music = \"é\" x\n",
                   "1:13: not valid TOML: Error while parsing key-value pair: expected a comment or whitespace, saw 'x'"},
        BrokenCase{"not_utf8", "music = \"caf\xe9.ogg\"\n", "1:13: not UTF-8 text"},
        BrokenCase{"deeper_than_the_schema", "[main.photos.extra]\nx = 1\n",
                   "1:1: `photos` must be rows written as [[main.photos]], not a table"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShowFile, LettersBeyondAsciiAreWelcomeInQuotesAndComments) {
    // TOML's four kinds of string appear in turn: basic, literal, multi-line basic and multi-line
    // literal. C++ takes off one layer of escapes first, so TOML sees two backslashes in the
    // logo's name and `b\"é` in the background's.
    const ShowReading reading = ReadShowText(
        "# 、 café\nmusic = \"音楽、café.ogg\"\n[logo]\npicture = 'Ω\\\\a\"b.jpg'  # ĉ\n"
        "[main]\nbackground = \"\"\"\nb\\\"é\"\"\"\nlyrics = '''é'''\n",
        ".");
    ASSERT_TRUE(reading.problems.empty()) << FormatProblem("show.toml", reading.problems.front());
    EXPECT_EQ(reading.show.music, "音楽、café.ogg");
    EXPECT_EQ(reading.show.pictures[static_cast<size_t>(reading.show.logo.picture)].file, "Ω\\\\a\"b.jpg")
        << "a literal string keeps its backslashes";
    // TOML drops a line break right after the opening quotes, so the name starts at `b`, and the
    // escaped quote becomes a plain one.
    EXPECT_EQ(reading.show.pictures[static_cast<size_t>(reading.show.main.background)].file, "b\"é");
    EXPECT_EQ(reading.show.pictures[static_cast<size_t>(reading.show.main.lyrics)].file, "é");
}

// The TOML reader follows a dotted key's parts recursively: 200,000 of them
// (400 KB) would overflow its stack. Dots in strings and numbers are no parts.
TEST(ShowFile, AKeyOfThousandsOfPartsIsRefusedAtItsPlaceNotACrash) {
    for (const char* header : {"", "["}) {
        std::string text = "music = \"a.b.c.d.mp3\"\n[main]\nshake_x = 0.5\n" + std::string(header) + "a";
        for (int i = 0; i < 200000; ++i) {
            text += ".a";
        }
        text += *header ? "]\n" : " = 1\n";
        const ShowReading reading = ReadShowText(text, ".");
        ASSERT_EQ(reading.problems.size(), 1u) << header;
        // Part n of the key begins at column 2n - 1, so the 33rd is at 65 and the dot before it,
        // the place told, at 64. The bracket of a header moves both one to the right.
        EXPECT_EQ(FormatProblem("show.toml", reading.problems.front()),
                  std::string("show.toml:4:") + (*header ? "65" : "64") +
                      ": a dotted key of more than 32 parts; a show file's keys have three at most");
    }
}

TEST(ShowFile, AByteOrderMarkAtTheStartIsReadAsNothing) {
    // The mistake on the second line shows that places are still right after the mark. The escape
    // \xBF ends at the `m`, which is no hexadecimal digit; a key starting with a letter from a to
    // f would be swallowed by it.
    const ShowReading reading = ReadShowText("\xEF\xBB\xBFmusic = \"song.ogg\"\nname = 3\n", ".");
    ASSERT_EQ(reading.problems.size(), 1u);
    EXPECT_EQ(FormatProblem("show.toml", reading.problems.front()),
              "show.toml:2:8: `name` must be text in quotes, not an integer");
    // A good key keeps its value although another one has a problem.
    EXPECT_EQ(reading.show.music, "song.ogg");
}

TEST(ShowFile, EveryProblemIsToldNotOnlyTheFirst) {
    const ShowReading reading =
        ReadShowText("music = 3\n[logo]\nfreez = 1\n[[main.photos]]\npicture = \"a.jpg\"\nfrom = \"x\"\nto = 5\n", ".");
    // The count is exact: the unreadable `from` must not bring a second complaint, such as one
    // about the row's order or a missing key.
    ASSERT_EQ(reading.problems.size(), 3u);
    EXPECT_EQ(reading.problems[0].place.line, 1);
    EXPECT_EQ(reading.problems[1].place.line, 3);
    EXPECT_EQ(reading.problems[2].place.line, 6);
}

TEST(ShowFile, AFileLargerThanAMebibyteIsRefusedUnread) {
    // The text is one valid comment, so its size is the one reason to refuse it. The `# ` and the
    // line break put it three bytes over LargestShowFile.
    const std::string large = "# " + std::string(LargestShowFile, 'x') + "\n";
    const ShowReading reading = ReadShowText(large, ".");
    ASSERT_EQ(reading.problems.size(), 1u);
    EXPECT_EQ(reading.problems[0].message, "the file is larger than 1 MiB; a show file is a few kilobytes");
}

TEST(ShowFile, NestingPastWhatTheParserAllowsIsAnErrorNotACrash) {
    // The brackets balance, so what the parser meets is depth alone. The test fixes the line of
    // the error but not its wording.
    const std::string deep = "x = " + std::string(100000, '[') + std::string(100000, ']') + "\n";
    const ShowReading reading = ReadShowText(deep, ".");
    ASSERT_FALSE(reading.problems.empty());
    EXPECT_EQ(reading.problems[0].place.line, 1);
}

}  // namespace

namespace {

// The README's table of keys is the table the reader follows.
TEST(ShowSchema, TheReadmeTableIsTheSchema) {
    // If the file does not open, the text stays empty and the search for the marker fails with its
    // message.
    std::ifstream readme(README_FILE);
    std::stringstream text;
    text << readme.rdbuf();
    const std::string start = "<!-- the keys: made from show/show_schema.cpp -->\n";
    const size_t from = text.str().find(start);
    ASSERT_NE(from, std::string::npos) << "the README marks where its table of keys begins";
    const size_t end = text.str().find("\n\n", from + start.size());
    // The + 1 takes in the first of the two line breaks at `end`, so the last row keeps its own.
    // With no blank line after the table, `end` is npos, and substr cuts the oversized count down
    // to what is left of the file.
    const std::string table = text.str().substr(from + start.size(), end - from - start.size() + 1);
    EXPECT_EQ(table, SchemaMarkdown()) << "the README's table should read:\n" << SchemaMarkdown();
}

// Every key the reader knows is one the writer writes, and the other way round.
TEST(ShowSchema, EveryKeyOfTheBuiltInShowIsWrittenAndReadBack) {
    const std::string text = ShowText(BuiltInShow());
    const ShowReading reading = ReadShowText(text, ".");
    ASSERT_TRUE(reading.problems.empty());
    std::set<std::string> written;
    for (const ShowValue& value : reading.values) {
        // The table's header goes in front because tables share key names: `end` belongs to the
        // logo, the main section and the credits alike.
        written.insert(std::string(TableHeader(value.key->table)) + value.key->name);
    }
    for (const ShowKey& key : ShowSchema()) {
        // These hold other keys and carry no single value to look for.
        if (key.type == KeyType::Table || key.type == KeyType::Rows) {
            continue;
        }
        EXPECT_TRUE(written.count(std::string(TableHeader(key.table)) + key.name) || key.written)
            << TableHeader(key.table) << " " << key.name << " is never written";
    }
}

}  // namespace
