/*
 * Turns UTF-8 text into a premultiplied RGBA picture: the text is split at newlines, wrapped into
 * lines, shaped by HarfBuzz in visual order, and drawn by FreeType into a coverage map from which
 * the white letters and their shadow are made. Wrapping measures by shaping, so a layout that does
 * not fit is shaped again from the start at a smaller size. The open faces are shared by the whole
 * process, and a face has one current size and one glyph slot. The shared lock is therefore held
 * from the choice of a size until the last use of the face.
 */
#include "text/text_picture.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>

#ifdef _WIN32
#include <windows.h>
#endif

#include "base/utf8.h"

namespace {

// ---- Fonts --------------------------------------------------------------

struct FontFace {
    FT_Face face = nullptr;
    hb_font_t* font = nullptr;
    ~FontFace() {
        // The HarfBuzz font holds its own reference to the FreeType face; dropping both references
        // is what finally frees the face.
        if (font) hb_font_destroy(font);
        if (face) FT_Done_Face(face);
    }
};

// FreeType's library and the faces opened, by file; one thread at a time.
class Fonts {
public:
    Fonts() { FT_Init_FreeType(&library); }
    ~Fonts() {
        // The faces must go before the library: FT_Done_FreeType closes faces still open, and
        // FontFace's destructor would then release them a second time. Left to the member's own
        // destructor, they would go too late.
        faces.clear();
        FT_Done_FreeType(library);
    }
    // The face of `file` at `size` pixels; null when it is no font.
    FontFace* Face(const std::string& file, float size) {
        auto found = std::find_if(faces.begin(), faces.end(), [&](const auto& f) { return f.first == file; });
        if (found == faces.end()) {
            auto face = std::make_unique<FontFace>();
            // A file that fails to open is still stored, with a null face, so later calls answer
            // null without trying the file again.
            if (FT_New_Face(library, file.c_str(), 0, &face->face) != 0) {
                face->face = nullptr;
            }
            faces.emplace_back(file, std::move(face));
            found = faces.end() - 1;
        }
        FontFace* face = found->second.get();
        if (!face->face) {
            return nullptr;
        }
        // FreeType takes sizes in 64ths of a point, and at 72 dpi a point is a pixel: 40 pixels
        // become 2560. The size belongs to the face, so asking for the same file at another size
        // also changes what earlier callers' pointers draw.
        FT_Set_Char_Size(face->face, 0, static_cast<FT_F26Dot6>(std::lround(size * 64.0f)), 72, 72);
        if (face->font) {
            // HarfBuzz keeps the scale it read from the face; without this call it would go on
            // giving advances for the previous size.
            hb_ft_font_changed(face->font);
        } else {
            face->font = hb_ft_font_create_referenced(face->face);
        }
        return face;
    }
    // Face does not take this itself. The caller locks it before calling Face and keeps it while
    // using the result. It is not recursive, so a function that takes it must not be called by one
    // that holds it.
    std::mutex lock;

private:
    FT_Library library = nullptr;
    std::vector<std::pair<std::string, std::unique_ptr<FontFace>>> faces;
};

Fonts& TheFonts() {
    // Built at the first call; the language makes that first call safe from several threads at
    // once.
    static Fonts fonts;
    return fonts;
}

bool Readable(const std::string& path) {
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        std::fclose(file);
        return true;
    }
    return false;
}

// ---- Characters ---------------------------------------------------------

std::string Encode(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // Three bytes carry 4, 6 and 6 bits: U+6D77 becomes E6 B5 B7.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

enum class Direction { Neutral, Left, Right };

// Which way a character runs: letters by their script, digits left to
// right, the rest (spaces, punctuation, marks) as what surrounds them.
Direction DirectionOf(char32_t c) {
    // Digits are tested before the script because Unicode counts these as common to all scripts.
    // They would otherwise come out Neutral, take the direction of Arabic around them, and have
    // their order turned round.
    if ((c >= '0' && c <= '9') || (c >= 0x0660 && c <= 0x0669)) {
        return Direction::Left;
    }
    const hb_script_t script = hb_unicode_script(hb_unicode_funcs_get_default(), c);
    if (script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN) {
        return Direction::Neutral;
    }
    return hb_script_get_horizontal_direction(script) == HB_DIRECTION_RTL ? Direction::Right : Direction::Left;
}

bool IsSpace(char32_t c) {
    return c == ' ' || c == '\t' || c == 0x00A0 || c == 0x3000;
}

// ---- Layout -------------------------------------------------------------

struct PlacedGlyph {
    // Kept for each glyph, since one line can mix the main font and the fallback, and a glyph
    // number means something only in its own face.
    FontFace* face;
    unsigned glyph;
    float x, y;  // pixels from the line's start and baseline
};

struct Line {
    // In visual order, left to right, whatever the direction of the text.
    std::vector<PlacedGlyph> glyphs;
    float width = 0.0f;
};

struct Run {
    // Half open: `end` is one past the last character.
    size_t start, end;  // characters of the line
    Direction direction;
    FontFace* face;
    // Nesting depth for reordering: even levels run left to right, odd ones right to left.
    int level;
};

class Shaper {
public:
    // Both faces are borrowed and must already be at the size wanted. `fallback` may be null,
    // `main` may not.
    Shaper(FontFace* main, FontFace* fallback) : main(main), fallback(fallback) {}

    // One line of characters, shaped and put in visual order.
    Line Shape(const std::u32string& text, Direction paragraph) {
        std::vector<Run> runs = Itemise(text, paragraph);
        Reorder(&runs);
        Line line;
        hb_buffer_t* buffer = hb_buffer_create();
        for (const Run& run : runs) {
            // Clearing also forgets the direction and script of the run before, so they are set
            // anew for this one.
            hb_buffer_clear_contents(buffer);
            // The whole line is passed with the run marked inside it, so HarfBuzz sees the
            // characters on either side. Arabic letters at a run's edge can then take the right
            // joined form.
            hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(text.data()), static_cast<int>(text.size()),
                                static_cast<unsigned>(run.start), static_cast<int>(run.end - run.start));
            hb_buffer_set_direction(buffer, run.direction == Direction::Right ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
            // Fills in only what is still unset, here script and language, so the direction has to
            // be set before it.
            hb_buffer_guess_segment_properties(buffer);
            hb_shape(run.face->font, buffer, nullptr, 0);
            unsigned count = 0;
            const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
            const hb_glyph_position_t* position = hb_buffer_get_glyph_positions(buffer, &count);
            for (unsigned i = 0; i < count; ++i) {
                // After shaping, `codepoint` holds a glyph number, not a character. Positions are
                // in 64ths of a pixel. The offset moves this glyph alone, while the advance moves
                // the pen for those after it. Right-to-left runs come back already in visual
                // order, so appending works for both directions.
                line.glyphs.push_back({run.face, info[i].codepoint, line.width + position[i].x_offset / 64.0f,
                                       position[i].y_offset / 64.0f});
                line.width += position[i].x_advance / 64.0f;
            }
        }
        hb_buffer_destroy(buffer);
        return line;
    }

    // Gathered over all Shape calls of this object. Wrap shapes the same words several times, so
    // FaceFor adds a character only once.
    std::vector<char32_t> missing;
    bool fallbackUsed = false;

private:
    FontFace* FaceFor(char32_t c, FontFace* previous) {
        if (DirectionOf(c) == Direction::Neutral && previous && FT_Get_Char_Index(previous->face, c) != 0) {
            return previous;  // a space or a mark stays with what it follows
        }
        // A space goes to the main face even if that has no glyph for it, so spaces are not
        // reported as missing.
        if (FT_Get_Char_Index(main->face, c) != 0 || IsSpace(c)) {
            return main;
        }
        if (fallback && FT_Get_Char_Index(fallback->face, c) != 0) {
            fallbackUsed = true;
            return fallback;
        }
        if (std::find(missing.begin(), missing.end(), c) == missing.end()) {
            missing.push_back(c);
        }
        // Staying with the current face keeps the run whole; the character is drawn as that font's
        // glyph for missing ones.
        return previous ? previous : main;
    }

    // Runs of one direction and one face, in reading order, with neutral
    // characters taking the direction around them (the paragraph's where
    // the two sides differ).
    std::vector<Run> Itemise(const std::u32string& text, Direction paragraph) {
        std::vector<Direction> directions(text.size());
        for (size_t i = 0; i < text.size(); ++i) {
            directions[i] = DirectionOf(text[i]);
        }
        for (size_t i = 0; i < text.size();) {
            if (directions[i] != Direction::Neutral) {
                ++i;
                continue;
            }
            size_t end = i;
            while (end < text.size() && directions[end] == Direction::Neutral) {
                ++end;
            }
            // Everything before `i` is already settled, so `before` is not Neutral unless the
            // paragraph is. A space between two Arabic words in a left-to-right paragraph becomes
            // Right and keeps them in one run; one between an Arabic and a Latin word becomes
            // Left.
            const Direction before = i > 0 ? directions[i - 1] : paragraph;
            const Direction after = end < text.size() ? directions[end] : paragraph;
            std::fill(directions.begin() + static_cast<long>(i), directions.begin() + static_cast<long>(end),
                      before == after ? before : paragraph);
            i = end;
        }
        std::vector<Run> runs;
        FontFace* previous = nullptr;
        for (size_t i = 0; i < text.size(); ++i) {
            FontFace* face = FaceFor(text[i], previous);
            previous = face;
            if (runs.empty() || runs.back().direction != directions[i] || runs.back().face != face) {
                // In a left-to-right paragraph Left is level 0 and Right is 1; in a right-to-left
                // one Right is 1 and Left is 2.
                const int level = (paragraph == Direction::Right ? 1 : 0) + (directions[i] != paragraph ? 1 : 0);
                runs.push_back({i, i + 1, directions[i], face, level});
            } else {
                runs.back().end = i + 1;
            }
        }
        return runs;
    }

    // From the highest level down to the lowest odd one, every stretch of
    // runs at that level or above is turned round.
    static void Reorder(std::vector<Run>* runs) {
        int highest = 0;
        // Higher than the levels Itemise gives (0 to 2), so with no odd run the loop below does
        // nothing and the order stays.
        int lowestOdd = 3;
        for (const Run& run : *runs) {
            highest = std::max(highest, run.level);
            if (run.level % 2 == 1) {
                lowestOdd = std::min(lowestOdd, run.level);
            }
        }
        for (int level = highest; level >= lowestOdd; --level) {
            for (size_t i = 0; i < runs->size();) {
                if ((*runs)[i].level < level) {
                    ++i;
                    continue;
                }
                size_t end = i;
                while (end < runs->size() && (*runs)[end].level >= level) {
                    ++end;
                }
                // With levels 1, 2, 2 for runs A, B, C, level 2 gives A, C, B and level 1 then
                // turns all three into B, C, A: the paragraph reads from the right while B still
                // stands before C.
                std::reverse(runs->begin() + static_cast<long>(i), runs->begin() + static_cast<long>(end));
                i = end;
            }
        }
    }

    FontFace* main;
    FontFace* fallback;
};

Direction ParagraphDirection(const std::u32string& text) {
    for (char32_t c : text) {
        const Direction d = DirectionOf(c);
        // ASCII digits do not decide, so a line that starts with a year and goes on in Arabic is
        // still right to left. Text with no letters falls to Left.
        if (d != Direction::Neutral && !(c >= '0' && c <= '9')) {
            return d;
        }
    }
    return Direction::Left;
}

// A paragraph broken into lines at spaces, each within `width` where its
// words allow.
std::vector<Line> Wrap(Shaper* shaper, const std::u32string& paragraph, float width) {
    // Taken from the whole paragraph, so a wrapped line that happens to start with a word of the
    // other direction keeps the paragraph's order.
    const Direction direction = ParagraphDirection(paragraph);
    std::vector<Line> lines;
    size_t start = 0;
    while (start < paragraph.size() && IsSpace(paragraph[start])) {
        ++start;
    }
    if (start >= paragraph.size()) {
        // A blank paragraph gives one empty line, which keeps its height in the picture.
        lines.push_back(Line{});
        return lines;
    }
    while (start < paragraph.size()) {
        // The longest run of whole words that fits; one word at least.
        size_t end = start;
        size_t taken = start;
        Line best;
        while (end < paragraph.size()) {
            size_t next = end;
            while (next < paragraph.size() && IsSpace(paragraph[next])) ++next;
            while (next < paragraph.size() && !IsSpace(paragraph[next])) ++next;
            // Shaped again from the line's start for each added word, because joining, kerning and
            // run order depend on the whole line and word widths cannot simply be added up.
            Line line = shaper->Shape(paragraph.substr(start, next - start), direction);
            // While `taken` equals `start` no word has been accepted, so the first is kept even
            // when too wide. That also makes the outer loop advance; DrawText sees the excess
            // width and tries a smaller size.
            if (taken != start && line.width > width) {
                break;
            }
            best = std::move(line);
            taken = next;
            end = next;
        }
        lines.push_back(std::move(best));
        start = taken;
        // Spaces at a break belong to neither line, so they do not shift the centring of the next
        // one.
        while (start < paragraph.size() && IsSpace(paragraph[start])) {
            ++start;
        }
    }
    return lines;
}

// ---- Drawing ------------------------------------------------------------

// A box blur of radius r across and then down, twice: nearly a Gaussian.
std::vector<float> Blurred(const std::vector<float>& alpha, int width, int height, int r) {
    std::vector<float> a = alpha, b(alpha.size());
    for (int pass = 0; pass < 2; ++pass) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                float sum = 0.0f;
                for (int k = -r; k <= r; ++k) {
                    // Beyond the edge the nearest pixel is repeated, so each mean is over 2r + 1
                    // values and the border does not fade.
                    const int xx = std::clamp(x + k, 0, width - 1);
                    sum += a[static_cast<size_t>(y * width + xx)];
                }
                b[static_cast<size_t>(y * width + x)] = sum / static_cast<float>(2 * r + 1);
            }
        }
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                float sum = 0.0f;
                for (int k = -r; k <= r; ++k) {
                    const int yy = std::clamp(y + k, 0, height - 1);
                    sum += b[static_cast<size_t>(yy * width + x)];
                }
                // Written back to `a`, which the second pass reads. With r = 1, the two passes
                // spread a single pixel in each direction with weights 1, 2, 3, 2, 1 ninths.
                a[static_cast<size_t>(y * width + x)] = sum / static_cast<float>(2 * r + 1);
            }
        }
    }
    return a;
}

}  // namespace

std::string DefaultFontFile() {
    std::vector<std::string> places;
#ifdef _WIN32
    char exe[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::string folder(exe, length);
    // Keeps the final separator. If there is none, npos + 1 wraps to 0 and the folder is empty.
    folder = folder.substr(0, folder.find_last_of("\\/") + 1);
    places.push_back(folder + "fonts\\DejaVuSans.ttf");
#endif
    places.push_back("fonts/DejaVuSans.ttf");
    places.push_back("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    for (const std::string& place : places) {
        if (Readable(place)) {
            return place;
        }
    }
    // With no readable place a name is still returned; opening it then fails, and DrawText gives
    // back an empty picture.
    return places.back();
}

std::string NotAFont(const std::string& path) {
    // Asked first, because FreeType's failure alone would not tell an absent file from one that is
    // no font.
    if (!Readable(path)) {
        return "missing or unreadable";
    }
    // A library of its own, so the check needs no lock, leaves the shared faces' sizes alone, and
    // reads the file afresh rather than relying on an earlier failure.
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        return "cannot be read (FreeType did not start)";
    }
    FT_Face face = nullptr;
    const FT_Error error = FT_New_Face(library, path.c_str(), 0, &face);
    std::string problem;
    if (error != 0) {
        problem = "not a font (TrueType, OpenType or another FreeType reads)";
    } else if (!(face->face_flags & FT_FACE_FLAG_SCALABLE)) {
        problem = "a bitmap font, which cannot be drawn at any size";
    }
    if (face) FT_Done_Face(face);
    FT_Done_FreeType(library);
    return problem;
}

std::vector<char32_t> CharactersNotIn(const std::string& utf8, const std::string& fontFile) {
    std::lock_guard<std::mutex> guard(TheFonts().lock);
    // Glyph lookup does not depend on the size, so 16 serves as well as another. DrawText sets its
    // own size before it uses the face.
    FontFace* face = TheFonts().Face(fontFile.empty() ? DefaultFontFile() : fontFile, 16.0f);
    std::vector<char32_t> missing;
    if (!face) {
        // An unreadable font gives an empty list too; NotAFont is what tells the two apart.
        return missing;
    }
    for (char32_t c : DecodeUtf8(utf8)) {
        // Looks in this one font only, while DrawText lists as missing just what the default font
        // lacks as well. The characters come in order of first appearance.
        if (c != '\n' && !IsSpace(c) && FT_Get_Char_Index(face->face, c) == 0 &&
            std::find(missing.begin(), missing.end(), c) == missing.end()) {
            missing.push_back(c);
        }
    }
    return missing;
}

std::string NameOfCharacter(char32_t c) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    // Control characters are given by code alone, as they have no visible form to quote.
    return std::string(code) + (c >= 0x20 && c != 0x7F ? " '" + Encode(c) + "'" : "");
}

TextPicture DrawText(const std::string& utf8, const std::string& fontFile, const TextLayout& layout) {
    TextPicture picture;
    const std::u32string text = DecodeUtf8(utf8);
    // Returned as it was made, with no pixels, for empty text or a layout too small to draw in.
    if (text.empty() || layout.size < 1.0f || layout.maxWidth < 8 || layout.maxHeight < 8) {
        return picture;
    }
    // Held to the end of the function: the drawing below needs the faces at the size the last
    // attempt set.
    std::lock_guard<std::mutex> guard(TheFonts().lock);
    const std::string fallbackFile = DefaultFontFile();
    // A font that cannot be read (the check names it) leaves the words in the default one.
    const std::string mainFile =
        fontFile.empty() || !TheFonts().Face(fontFile, layout.size) ? fallbackFile : fontFile;

    float size = layout.size;
    std::vector<Line> lines;
    float lineHeight = 0.0f, ascender = 0.0f;
    int padding = 0;
    Shaper* used = nullptr;
    std::unique_ptr<Shaper> shaper;
    // Drawn smaller until it fits (a long word may not fit any other way).
    for (int attempt = 0; attempt < 16; ++attempt, size *= 0.85f) {
        FontFace* main = TheFonts().Face(mainFile, size);
        // With the default font as main, a second lookup in the same face would find nothing more.
        FontFace* fallback = mainFile == fallbackFile ? nullptr : TheFonts().Face(fallbackFile, size);
        if (!main) {
            return picture;
        }
        // Leaves room for the shadow around the letters: 7 pixels at size 40. It is worked out for
        // each attempt, so the width left for words changes with the size.
        padding = std::max(2, static_cast<int>(std::ceil(size / 6.0f)));
        shaper = std::make_unique<Shaper>(main, fallback);
        lineHeight = main->face->size->metrics.height / 64.0f;
        ascender = main->face->size->metrics.ascender / 64.0f;
        lines.clear();
        float widest = 0.0f;
        size_t from = 0;
        // `<=` lets a newline at the very end add a last, empty line; `from` then becomes size + 1
        // and the loop ends.
        while (from <= text.size()) {
            size_t to = text.find(U'\n', from);
            if (to == std::u32string::npos) to = text.size();
            for (Line& line : Wrap(shaper.get(), text.substr(from, to - from), layout.maxWidth - 2.0f * padding)) {
                widest = std::max(widest, line.width);
                lines.push_back(std::move(line));
            }
            from = to + 1;
        }
        const float height = lineHeight * static_cast<float>(lines.size()) + 2.0f * padding;
        used = shaper.get();
        // Sizes go 40, 34, 28.9 and so on. Below 4 pixels the text is accepted whether it fits or
        // not, and the limits below then cut the picture to the layout.
        if ((widest + 2.0f * padding <= layout.maxWidth && height <= layout.maxHeight) || size < 4.0f) {
            picture.width = std::min(layout.maxWidth, static_cast<int>(std::ceil(widest)) + 2 * padding);
            picture.height = std::min(layout.maxHeight, static_cast<int>(std::ceil(height)));
            break;
        }
    }
    // The dimensions are set only where the loop breaks, so this ends the call when no attempt was
    // accepted.
    if (picture.width <= 0 || picture.height <= 0) {
        return picture;
    }
    picture.size = size;
    picture.lines = static_cast<int>(lines.size());
    // Each attempt has a new Shaper, so these are the findings of the accepted layout alone.
    picture.missing = used->missing;
    picture.fallbackUsed = used->fallbackUsed;

    // The letters' coverage, each line centred.
    const int w = picture.width, h = picture.height;
    std::vector<float> letters(static_cast<size_t>(w * h), 0.0f);
    for (size_t n = 0; n < lines.size(); ++n) {
        const Line& line = lines[n];
        // Negative for a line wider than the picture; its ends are then clipped equally.
        const float left = (static_cast<float>(w) - line.width) / 2.0f;
        const float baseline = static_cast<float>(padding) + ascender + lineHeight * static_cast<float>(n);
        for (const PlacedGlyph& glyph : line.glyphs) {
            // Counted before loading, so spaces and glyphs that fail to render are included:
            // "Summer 2007" gives 11.
            ++picture.glyphs;
            FT_Face face = glyph.face->face;
            if (FT_Load_Glyph(face, glyph.glyph, FT_LOAD_DEFAULT) != 0 ||
                FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
                continue;
            }
            // This is the face's single glyph slot, which the next load overwrites, so the pixels
            // are copied out at once.
            const FT_Bitmap& bitmap = face->glyph->bitmap;
            const int x0 = static_cast<int>(std::lround(left + glyph.x)) + face->glyph->bitmap_left;
            // Glyph offsets and `bitmap_top` measure upwards while rows count downwards, hence the
            // subtractions: a baseline at 40 with a top of 29 starts at row 11.
            const int y0 = static_cast<int>(std::lround(baseline - glyph.y)) - face->glyph->bitmap_top;
            for (unsigned row = 0; row < bitmap.rows; ++row) {
                const int y = y0 + static_cast<int>(row);
                if (y < 0 || y >= h) continue;
                for (unsigned column = 0; column < bitmap.width; ++column) {
                    const int x = x0 + static_cast<int>(column);
                    if (x < 0 || x >= w) continue;
                    float& a = letters[static_cast<size_t>(y * w + x)];
                    // Neighbouring glyphs can overlap, so coverage is added and held at 1. Rows
                    // lie `pitch` bytes apart, which may be more than the width.
                    a = std::min(1.0f, a + bitmap.buffer[row * static_cast<unsigned>(bitmap.pitch) + column] / 255.0f);
                }
            }
        }
    }
    // A soft shadow a little below and right, under the white letters.
    const int radius = std::max(1, static_cast<int>(size / 14.0f));
    // At size 40 the radius and the shift are both 2 pixels; small text keeps at least 1 of each.
    const int shift = std::max(1, static_cast<int>(size / 20.0f));
    const std::vector<float> blur = Blurred(letters, w, h, radius);
    picture.rgba.assign(static_cast<size_t>(w * h * 4), 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float a = letters[static_cast<size_t>(y * w + x)];
            const int sx = x - shift, sy = y - shift;
            // Blurring thins the letters, so the result is strengthened by 1.6 before it is
            // capped, and the shadow reaches at most 0.8 opacity. A blur of 0.5 gives 0.64. Pixels
            // whose source would lie above or left of the picture get none.
            const float s = sx >= 0 && sy >= 0 ? std::min(1.0f, 1.6f * blur[static_cast<size_t>(sy * w + sx)]) * 0.8f : 0.0f;
            const float alpha = a + s * (1.0f - a);
            uint8_t* p = &picture.rgba[static_cast<size_t>((y * w + x) * 4)];
            // The shadow is black and adds no colour, so premultiplied white is just the letter's
            // coverage and cannot exceed alpha. With a = 0.5 and s = 0.64, alpha is 0.82 and the
            // pixel is 128, 128, 128, 209.
            p[0] = p[1] = p[2] = static_cast<uint8_t>(std::lround(255.0f * a));
            p[3] = static_cast<uint8_t>(std::lround(255.0f * alpha));
        }
    }
    return picture;
}
