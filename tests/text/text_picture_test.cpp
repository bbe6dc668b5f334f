// Text shaped and drawn: letters where the text is, Arabic joined and read
// right to left, long lines wrapped, a text too big drawn smaller, and
// characters no font has named.
#include <gtest/gtest.h>

#include <hb.h>
#include <hb-ft.h>

#include <string>

#include "text/text_picture.h"

namespace {

// HarfBuzz's own count of glyphs for the text, shaped as one run.
unsigned ShapedGlyphs(const std::string& text) {
    hb_blob_t* blob = hb_blob_create_from_file(DefaultFontFile().c_str());
    hb_face_t* face = hb_face_create(blob, 0);
    hb_font_t* font = hb_font_create(face);
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf8(buffer, text.c_str(), -1, 0, -1);
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(font, buffer, nullptr, 0);
    const unsigned count = hb_buffer_get_length(buffer);
    hb_buffer_destroy(buffer);
    hb_font_destroy(font);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
    return count;
}

// The share of the picture's pixels that letters (white) cover.
double Lettered(const TextPicture& picture) {
    size_t white = 0;
    for (size_t i = 0; i < picture.rgba.size(); i += 4) {
        white += picture.rgba[i] > 128 ? 1 : 0;
    }
    return static_cast<double>(white) / static_cast<double>(picture.width * picture.height);
}

TEST(TextPicture, LettersAreDrawnWhiteOverAShadowPremultiplied) {
    const TextPicture picture = DrawText("Summer 2007", "", TextLayout{40.0f, 800, 200});
    ASSERT_GT(picture.width, 100);
    ASSERT_GT(picture.height, 30);
    EXPECT_EQ(picture.lines, 1);
    EXPECT_EQ(picture.glyphs, 11);
    EXPECT_GT(Lettered(picture), 0.05);
    bool shadowed = false;
    for (size_t i = 0; i < picture.rgba.size(); i += 4) {
        EXPECT_LE(picture.rgba[i], picture.rgba[i + 3]) << "premultiplied";
        shadowed = shadowed || (picture.rgba[i] < 20 && picture.rgba[i + 3] > 100);
    }
    EXPECT_TRUE(shadowed) << "a dark shadow around the letters";
}

// Arabic letters join: HarfBuzz picks their joined forms, and the marks sit on
// their letters. The count and the order are HarfBuzz's own for the text.
TEST(TextPicture, ArabicIsShapedAsHarfBuzzShapesIt) {
    const std::string sea = "\u0628\u062D\u0631 \u0627\u0644\u0635\u064A\u0641";  // بحر الصيف
    const TextPicture picture = DrawText(sea, "", TextLayout{40.0f, 800, 200});
    EXPECT_EQ(static_cast<unsigned>(picture.glyphs), ShapedGlyphs(sea));
    EXPECT_TRUE(picture.missing.empty());
    // The same letters unjoined (each alone) are wider than the word.
    const TextPicture apart = DrawText("\u0628 \u062D \u0631", "", TextLayout{40.0f, 800, 200});
    const TextPicture joined = DrawText("\u0628\u062D\u0631", "", TextLayout{40.0f, 800, 200});
    EXPECT_LT(joined.width, apart.width);
}

TEST(TextPicture, LongTextWrapsAndTooMuchIsDrawnSmaller) {
    const std::string words = "Photos from the summer of two thousand and seven at the sea";
    const TextPicture wrapped = DrawText(words, "", TextLayout{40.0f, 400, 600});
    EXPECT_GT(wrapped.lines, 1);
    EXPECT_LE(wrapped.width, 400);
    EXPECT_EQ(wrapped.size, 40.0f);
    const TextPicture shrunk = DrawText(words, "", TextLayout{40.0f, 400, 60});
    EXPECT_LE(shrunk.height, 60);
    EXPECT_LT(shrunk.size, 40.0f);
    const TextPicture lines = DrawText("Photos: Anna\nMusic: Olek", "", TextLayout{40.0f, 800, 600});
    EXPECT_EQ(lines.lines, 2);
}

TEST(TextPicture, FontsAreToldFromOtherFilesAndMissingCharactersNamed) {
    EXPECT_EQ(NotAFont(DefaultFontFile()), "");
    EXPECT_EQ(NotAFont("/nonexistent/font.ttf"), "missing or unreadable");
    EXPECT_EQ(NotAFont("/etc/hostname"), "not a font (TrueType, OpenType or another FreeType reads)");
    // DejaVu Sans has no CJK; a private-use character no font has.
    const std::vector<char32_t> missing = CharactersNotIn("Été \u6D77 \uE000", "");
    ASSERT_EQ(missing.size(), 2u);
    EXPECT_EQ(NameOfCharacter(missing[0]), "U+6D77 '\u6D77'");
    const TextPicture drawn = DrawText("Été \uE000", "", TextLayout{40.0f, 800, 200});
    EXPECT_EQ(drawn.missing, std::vector<char32_t>{0xE000});
}

}  // namespace
