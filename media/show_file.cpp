/*
 * Turns the TOML text of a show into a Show, and a Show back into such text. ReadShowFile loads
 * the bytes and ReadShowText parses them and hands the root table to Reader, which lays the file's
 * values over the built-in show. Reader lists the pictures afresh as it meets them, and records
 * the moments and their places for the later check against the music. Problems are gathered with
 * line and column, so one run can tell several. Times are held as whole bytes of music, and
 * ParseShowTime and FormatShowTime convert them from and to what people write.
 */
#include "media/show_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

// Errors as values, not exceptions: the browser build catches none.
#define TOML_EXCEPTIONS 0
// These settings must stand before toml.h is included, as the header acts on them while it is
// compiled.
#define TOML_HEADER_ONLY 1
#define TOML_ENABLE_FORMATTERS 0
#include <toml.h>

#include "media/ascii_toml.h"
#include "media/music_bytes.h"

namespace {

// The text toml++ read, for the columns of the file as written; set while one is read.
const AsciiToml* ReadText = nullptr;

// Sets `ReadText` for as long as it lives and clears it on every return. The pointer is shared by
// the whole file, so two texts must not be read at once, and the text must outlive this object.
struct ColumnsOf {
    explicit ColumnsOf(const AsciiToml& text) { ReadText = &text; }
    ~ColumnsOf() { ReadText = nullptr; }
};

ShowPlace PlaceOf(const toml::source_region& region) {
    const int line = static_cast<int>(std::max<toml::source_index>(1, region.begin.line));
    const int column = static_cast<int>(std::max<toml::source_index>(1, region.begin.column));
    return ShowPlace{line, ReadText ? ReadText->OriginalColumn(line, column) : column};
}

// How many single-letter edits turn one word into the other.
size_t EditDistance(std::string_view a, std::string_view b) {
    // `row[j]` holds the distance from the letters of `a` taken so far to the first `j` letters of
    // `b`. One row is enough because `diagonal` keeps the value up and to the left, which the loop
    // has already overwritten. "freze" to "freeze" gives 1, for the one letter put in.
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) {
        row[j] = j;
    }
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            // The three choices are to drop a letter of `a`, to put in a letter of `b`, or to go
            // on from the diagonal, which costs 1 only where the letters differ.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

const char* TypeName(const toml::node& node) {
    switch (node.type()) {
    case toml::node_type::string: return "a string";
    case toml::node_type::integer: return "an integer";
    case toml::node_type::floating_point: return "a number";
    case toml::node_type::boolean: return "true or false";
    case toml::node_type::table: return "a table";
    case toml::node_type::array: return "an array";
    default: return "a date or time of day";
    }
}


// Reads one show, gathering problems instead of stopping at the first.
class Reader {
public:
    // `show` refers into `out`, so both must outlive the reader. It expects the built-in show
    // there with its picture list emptied, as ReadShowText prepares it.
    Reader(ShowReading& out) : reading(out), show(out.show) {}

    // Each part registers its pictures and moments as it is read, which sets the order of the
    // picture list. CheckOrder comes last because it compares ends and rows from all the parts.
    void Read(const toml::table& root) {
        Keys(root, "the top of the file", {"music", "logo", "main", "credits"});
        if (const toml::node* music = root.get("music")) {
            Text(*music, "music", &show.music);
            reading.musicPlace = PlaceOf(music->source());
        }
        // Each part keeps the built-in values it does not mention.
        const Show builtIn = BuiltInShow();
        // The built-in indices mean nothing in the emptied picture list, so the file names are
        // fetched from the built-in show's own list and registered again where they are needed.
        logoPicture = builtIn.pictures[static_cast<size_t>(builtIn.logo.picture)].file;
        backgroundPicture = builtIn.pictures[static_cast<size_t>(builtIn.main.background)].file;
        lyricsPicture = builtIn.pictures[static_cast<size_t>(builtIn.main.lyrics)].file;
        if (const toml::table* logo = Table(root, "logo")) {
            ReadLogo(*logo);
        } else {
            // The logo is drawn even if the file has no [logo], so its picture must be listed and
            // its times recorded; music too short for them is then still noticed.
            Remember(logoPicture, ShowPlace{}, DrawnBy::OpeningLogo, LogoQuad, LogoDistance, &show.logo.picture, true);
            Moment(show.logo.freeze, {}, "the logo's `freeze`, kept from the built-in show");
            Moment(show.logo.end, {}, "the logo's `end`, kept from the built-in show");
        }
        const toml::table* main = Table(root, "main");
        ReadMain(main, builtIn);
        ReadCredits(Table(root, "credits"), builtIn);
        CheckOrder();
    }

private:
    void Problem(ShowPlace place, std::string message) {
        reading.problems.push_back({place, std::move(message)});
    }

    // Every key of `table` must be one of `known`.
    void Keys(const toml::table& table, const std::string& where, std::initializer_list<const char*> known) {
        for (auto&& [key, value] : table) {
            const std::string name(key.str());
            if (std::any_of(known.begin(), known.end(), [&](const char* k) { return name == k; })) {
                continue;
            }
            std::string message = "unknown key `" + name + "` in " + where;
            const char* nearest = nullptr;
            // With a limit of 3, `freze` is 1 edit from `freeze` and gets the suggestion, while a
            // word 3 or more edits from every key gets the whole list. On a tie the key named
            // first wins.
            size_t best = 3;  // more edits than two is not a slip
            for (const char* k : known) {
                const size_t d = EditDistance(name, k);
                if (d < best) {
                    best = d;
                    nearest = k;
                }
            }
            if (nearest) {
                message += "; did you mean `" + std::string(nearest) + "`?";
            } else {
                message += " (expected ";
                for (const char* k : known) {
                    message += std::string(k == *known.begin() ? "" : ", ") + "`" + k + "`";
                }
                message += ")";
            }
            Problem(PlaceOf(key.source()), message);
        }
    }

    // Null means either that the table is absent or that it is something else; only the second is
    // a problem, and in both cases the callers go on with the built-in values.
    const toml::table* Table(const toml::table& parent, const char* name) {
        const toml::node* node = parent.get(name);
        if (!node) {
            return nullptr;
        }
        if (!node->is_table()) {
            Problem(PlaceOf(node->source()), "`" + std::string(name) + "` must be a table ([" + name + "]), not " +
                                                 TypeName(*node));
            return nullptr;
        }
        return node->as_table();
    }

    // `out` is written only on success, so a value already there survives a bad entry.
    bool Text(const toml::node& node, const char* key, std::string* out) {
        if (!node.is_string()) {
            Problem(PlaceOf(node.source()), "`" + std::string(key) + "` must be a file name in quotes, not " +
                                                TypeName(node));
            return false;
        }
        const std::string& text = node.as_string()->get();
        if (text.empty()) {
            Problem(PlaceOf(node.source()), "`" + std::string(key) + "` names no file");
            return false;
        }
        *out = text;
        return true;
    }

    bool Number(const toml::node& node, const char* key, float* out) {
        double value = 0.0;
        if (node.is_integer()) {
            value = static_cast<double>(node.as_integer()->get());
        } else if (node.is_floating_point()) {
            value = node.as_floating_point()->get();
        } else {
            Problem(PlaceOf(node.source()), "`" + std::string(key) + "` must be a number, not " + TypeName(node));
            return false;
        }
        // TOML allows inf and nan as numbers, so they are refused here, before the value is
        // narrowed to float. As in Text, `out` keeps its value on failure.
        if (!std::isfinite(value) || std::fabs(value) > 1e6) {
            Problem(PlaceOf(node.source()), "`" + std::string(key) + "` must be a number between -1000000 and 1000000");
            return false;
        }
        *out = static_cast<float>(value);
        return true;
    }

    // Reads a time into whole bytes of music. A bare number is taken as seconds; a string goes
    // through ParseShowTime, which also knows minutes. A time that is accepted is recorded as a
    // moment too, for the later check against the music's length.
    bool Time(const toml::node& node, const char* key, double* bytes, const std::string& what) {
        bool ok = false;
        if (node.is_integer() || node.is_floating_point()) {
            const double seconds = node.is_integer() ? static_cast<double>(node.as_integer()->get())
                                                     : node.as_floating_point()->get();
            // The range is from 0 up to, but not including, 86400 seconds, the same as in
            // ParseShowTime.
            ok = std::isfinite(seconds) && seconds >= 0.0 && seconds < 86400.0;
            *bytes = ok ? std::round(seconds * MusicBytesPerSecond) : 0.0;
        } else if (node.is_string()) {
            ok = ParseShowTime(node.as_string()->get(), bytes);
        }
        if (!ok) {
            // A bad string is quoted back as written, a number is told by its range, and anything
            // else by its type.
            std::string was = node.is_string() ? Quoted(node.as_string()->get()) : std::string(TypeName(node));
            if (node.is_integer() || node.is_floating_point()) {
                was = "a number outside 0 to 24 hours";
            }
            Problem(PlaceOf(node.source()), "`" + std::string(key) +
                                                "` must be a time of the music: seconds (83.5 or \"83.5\") or "
                                                "minutes:seconds (\"1:23.5\"), not " + was);
            return false;
        }
        reading.moments.push_back({*bytes, PlaceOf(node.source()), what});
        return true;
    }

    // Handles three cases: a good time replaces the value; a missing key keeps it but still
    // records it as a moment, placed at the table; a bad one keeps it and records nothing, as Time
    // has already told the problem.
    template <typename T>
    void TimeKey(const toml::table& table, const char* key, T* out, const std::string& what) {
        double bytes = 0.0;
        const toml::node* node = table.get(key);
        if (node && Time(*node, key, &bytes, what)) {
            *out = static_cast<T>(bytes);
        } else if (!node) {
            Moment(static_cast<double>(*out), PlaceOf(table.source()), what + ", kept from the built-in show");
        }
    }

    void NumberKey(const toml::table& table, const char* key, float* out) {
        // The result can be ignored: on failure Number has told the problem and left the value
        // alone.
        if (const toml::node* node = table.get(key)) {
            Number(*node, key, out);
        }
    }

    void Moment(double bytes, ShowPlace place, std::string what) {
        reading.moments.push_back({bytes, place, std::move(what)});
    }

    // The index of the picture drawn this way from this file, added when new.
    void Remember(const std::string& file, ShowPlace place, DrawnBy scene, Quad quad, float distance, int* out,
                  bool kept = false) {
        // An empty name is how a show says that nothing is drawn here; no entry is made for it.
        if (file.empty()) {
            *out = NoPicture;
            return;
        }
        for (size_t i = 0; i < show.pictures.size(); ++i) {
            ShowPicture& picture = show.pictures[i];
            // One file drawn by one scene shares an entry, which keeps the nearest distance: photo
            // rows at 3 and at 1.5 leave 1.5. The same file in another scene gets an entry of its
            // own.
            if (picture.file == file && picture.scene == scene) {
                picture.distance = std::min(picture.distance, distance);
                *out = static_cast<int>(i);
                return;
            }
        }
        // The three lists grow together, so that index i means the same picture in each;
        // CheckShowFile relies on it.
        show.pictures.push_back({file, scene, quad, distance});
        reading.picturePlaces.push_back(place);
        reading.picturesKept.push_back(kept);
        *out = static_cast<int>(show.pictures.size() - 1);
    }

    // A picture the scene draws, or none when the file names it as "".
    void PictureKey(const toml::table& table, const char* key, std::string fallback, DrawnBy scene, Quad quad,
                    float distance, int* out) {
        // A picture taken from the fallback has no key to point at, so it is told at its table.
        ShowPlace place = PlaceOf(table.source());
        const toml::node* node = table.get(key);
        if (node) {
            // The string is taken as it is, because "" is allowed here and means no picture. Text
            // would refuse it, and is called only to tell of a wrong type, which leaves the
            // fallback in place.
            if (node->is_string()) {
                fallback = node->as_string()->get();
            } else {
                Text(*node, key, &fallback);
            }
            place = PlaceOf(node->source());
        }
        // A missing key is what marks the picture as kept from the built-in show.
        Remember(fallback, place, scene, quad, distance, out, node == nullptr);
    }

    void ReadLogo(const toml::table& logo) {
        Keys(logo, "[logo]", {"picture", "freeze", "end", "rise_divisor", "rise_offset"});
        PictureKey(logo, "picture", logoPicture, DrawnBy::OpeningLogo, LogoQuad, LogoDistance, &show.logo.picture);
        TimeKey(logo, "freeze", &show.logo.freeze, "the logo's `freeze`");
        TimeKey(logo, "end", &show.logo.end, "the logo's `end`");
        NumberKey(logo, "rise_divisor", &show.logo.riseDivisor);
        NumberKey(logo, "rise_offset", &show.logo.riseOffset);
        // Tested on the stored float, after narrowing, since that is the value the show keeps. The
        // lookup needs the key to be in the file, so the built-in divisor must never be 0.
        if (show.logo.riseDivisor == 0.0f) {
            Problem(PlaceOf(logo.get("rise_divisor")->source()), "`rise_divisor` must not be 0");
        }
    }

    void ReadMain(const toml::table* main, const Show& builtIn) {
        // An absent [main] is read as an empty table: no key is unknown and every lookup misses,
        // so the same code keeps all the built-in values and still registers them.
        static const toml::table empty;
        const toml::table& table = main ? *main : empty;
        Keys(table, "[main]", {"background", "shake_x", "shake_y", "lyrics", "lyrics_alpha", "lyrics_scroll_divisor",
                               "lyrics_scroll_offset", "end", "photos"});
        PictureKey(table, "background", backgroundPicture, DrawnBy::MainSection, UnitQuad, BackgroundDistance,
                   &show.main.background);
        PictureKey(table, "lyrics", lyricsPicture, DrawnBy::MainSection, UnitQuad, LyricsDistance, &show.main.lyrics);
        NumberKey(table, "shake_x", &show.main.shakeX);
        NumberKey(table, "shake_y", &show.main.shakeY);
        NumberKey(table, "lyrics_alpha", &show.main.lyricsAlphaReference);
        NumberKey(table, "lyrics_scroll_divisor", &show.main.lyricsScrollDivisor);
        NumberKey(table, "lyrics_scroll_offset", &show.main.lyricsScrollOffset);
        if (show.main.lyricsScrollDivisor == 0.0f) {
            Problem(PlaceOf(table.get("lyrics_scroll_divisor")->source()), "`lyrics_scroll_divisor` must not be 0");
        }
        // As with the divisors, the built-in value must lie in this range, because the message
        // points at the file's own key.
        if (show.main.lyricsAlphaReference < 0.0f || show.main.lyricsAlphaReference > 1.0f) {
            Problem(PlaceOf(table.get("lyrics_alpha")->source()), "`lyrics_alpha` must be between 0 and 1");
        }
        TimeKey(table, "end", &show.main.end, "the main section's `end`");
        // The rows copied from the built-in show hold indices into its picture list, not this one,
        // so they are dropped and built anew.
        show.main.photos.clear();
        const toml::node* photos = table.get("photos");
        // Photo rows are replaced as a whole, never merged: one row in the file leaves none of the
        // built-in ones, and an empty array leaves no rows.
        if (!photos) {
            KeepBuiltInRows(builtIn.main.photos, builtIn, table, &show.main.photos, &rowPlaces,
                            "a photo row kept from the built-in show");
            return;
        }
        for (const toml::table* row : ArrayOfTables(*photos, "photos", "[[main.photos]]")) {
            ReadPhoto(*row);
        }
    }

    // The built-in rows, on the built-in pictures, for a part that names none.
    template <typename Row>
    void KeepBuiltInRows(const std::vector<Row>& rows, const Show& builtIn, const toml::table& table,
                         std::vector<Row>* out, std::vector<ShowPlace>* places, const char* what) {
        const ShowPlace place = PlaceOf(table.source());
        // Each row is copied so that Remember can put the index in the new picture list into it
        // without touching the built-in show.
        for (Row row : rows) {
            const ShowPicture& picture = builtIn.pictures[static_cast<size_t>(row.picture)];
            Remember(picture.file, place, picture.scene, picture.quad, picture.distance, &row.picture, true);
            out->push_back(row);
            places->push_back(place);
            Moment(row.end, place, what);
        }
    }

    // The pointers lead into the parsed document and are good only while it lives. An element that
    // is not a table is told and left out, and the others are still read.
    std::vector<const toml::table*> ArrayOfTables(const toml::node& node, const char* key, const char* header) {
        std::vector<const toml::table*> tables;
        const toml::array* array = node.as_array();
        if (!array) {
            Problem(PlaceOf(node.source()), "`" + std::string(key) + "` must be rows written as " + header + ", not " +
                                                TypeName(node));
            return tables;
        }
        for (const toml::node& element : *array) {
            if (element.is_table()) {
                tables.push_back(element.as_table());
            } else {
                Problem(PlaceOf(element.source()), "each of `" + std::string(key) + "` must be a row written as " +
                                                       header + ", not " + TypeName(element));
            }
        }
        return tables;
    }

    static float RowDistance(const PhotoRow& row) {
        return row.placement == Placement::Layer ? PhotoLayerDistance : row.distance;
    }

    template <typename E>
    bool Choice(const toml::table& table, const char* key, std::initializer_list<std::pair<const char*, E>> choices,
                E* out) {
        const toml::node* node = table.get(key);
        if (!node) {
            // A missing key is no problem: `out` keeps the default the caller put there.
            return true;
        }
        std::string options;
        for (const auto& [name, value] : choices) {
            // The address of the name shows whether this is the last choice, which is joined with
            // "or": the placements read "layer", "own" or "sway".
            options += std::string(options.empty() ? "" : (&name == &(choices.end() - 1)->first ? " or " : ", ")) +
                       Quoted(name);
            if (node->is_string() && node->as_string()->get() == name) {
                *out = value;
                return true;
            }
        }
        const std::string was = node->is_string() ? Quoted(node->as_string()->get()) : TypeName(*node);
        Problem(PlaceOf(node->source()), "`" + std::string(key) + "` must be " + options + ", not " + was);
        return false;
    }

    void ReadPhoto(const toml::table& table) {
        Keys(table, "[[main.photos]]", {"picture", "from", "to", "placement", "fit", "x", "y", "distance", "alpha"});
        // These are the values for the optional keys a row leaves out. The zero times and picture
        // 0 only fill the places, since a row lacking one of those is never stored.
        PhotoRow row{0.0f, 0.0f, 0, Placement::Own, 0.0f, 0.0f, 3.0f, NoAlphaReference, Fit::Stretch};
        bool whole = Required(table, {"picture", "from", "to"}, "[[main.photos]]");
        double from = 0.0;
        double to = 0.0;
        // With &= the span is read even when a key is missing, so a bad time is told in the same
        // run.
        whole &= ReadSpan(table, &from, &to);
        Choice<Placement>(table, "placement",
                          {{"layer", Placement::Layer}, {"own", Placement::Own}, {"sway", Placement::Sway}},
                          &row.placement);
        Choice<Fit>(table, "fit", {{"stretch", Fit::Stretch}, {"crop", Fit::Crop}, {"contain", Fit::Contain}}, &row.fit);
        NumberKey(table, "x", &row.x);
        NumberKey(table, "y", &row.y);
        NumberKey(table, "distance", &row.distance);
        // Looks only at a distance the file gives. One out of range goes back to 3, so that it
        // does not become the nearest distance of the picture registered below.
        if (const toml::node* node = table.get("distance"); node && !(row.distance >= 0.5f && row.distance <= 100.0f)) {
            Problem(PlaceOf(node->source()), "`distance` must be between 0.5 and 100 units");
            row.distance = 3.0f;
        }
        if (row.placement == Placement::Layer) {
            row.distance = PhotoLayerDistance;  // a layer row stands where the layer does
        }
        if (const toml::node* node = table.get("alpha")) {
            // The range is tested only after the number was read, so one bad value gives one
            // message.
            if (Number(*node, "alpha", &row.alphaReference) && !(row.alphaReference > 0.0f && row.alphaReference <= 1.0f)) {
                Problem(PlaceOf(node->source()), "`alpha` must be above 0 and at most 1");
            }
        }
        std::string file;
        const toml::node* picture = table.get("picture");
        if (picture && Text(*picture, "picture", &file)) {
            // Comes after the distance is settled, because the picture's entry takes it over. It
            // is done even when the row is then dropped, so that CheckShowFile still tries the
            // file.
            Remember(file, PlaceOf(picture->source()), DrawnBy::PhotoSchedule, UnitQuad, RowDistance(row), &row.picture);
        } else {
            whole = false;
        }
        // The row and its place are stored together or not at all: Overlaps looks both up by the
        // same index.
        if (whole) {
            row.start = static_cast<float>(from);
            row.end = static_cast<float>(to);
            show.main.photos.push_back(row);
            rowPlaces.push_back(PlaceOf(table.source()));
        }
    }

    bool Required(const toml::table& table, std::initializer_list<const char*> keys, const char* header) {
        bool all = true;
        // Goes on past the first missing key, so that a row lacking both `from` and `to` gets two
        // messages.
        for (const char* key : keys) {
            if (!table.get(key)) {
                Problem(PlaceOf(table.source()), std::string(header) + " has no `" + key + "`");
                all = false;
            }
        }
        return all;
    }

    // `from` and `to`, the second after the first.
    bool ReadSpan(const toml::table& table, double* from, double* to) {
        const toml::node* a = table.get("from");
        const toml::node* b = table.get("to");
        // Silent here, because Required has already told which key is missing.
        if (!a || !b) {
            return false;
        }
        // `from` is read into a variable first and `to` is tested first, so both are always read
        // and both can be told.
        const bool fromRead = Time(*a, "from", from, "`from`");
        if (!Time(*b, "to", to, "`to`") || !fromRead) {
            return false;
        }
        // Compared as whole bytes, so two times that round to the same byte, as well as equal
        // ones, count as backwards.
        if (*to <= *from) {
            Problem(PlaceOf(b->source()), "this row runs backwards: `to` " + FormatShowTime(*to) +
                                              " is not after `from` " + FormatShowTime(*from));
            return false;
        }
        return true;
    }

    void ReadCredits(const toml::table* credits, const Show& builtIn) {
        // As in ReadMain, an empty table stands in for an absent section, and the slides are
        // either all the file's or all the built-in ones.
        static const toml::table empty;
        const toml::table& table = credits ? *credits : empty;
        Keys(table, "[credits]", {"end", "slides"});
        TimeKey(table, "end", &show.credits.end, "the credits' `end`");
        show.credits.slides.clear();
        const toml::node* slides = table.get("slides");
        if (!slides) {
            KeepBuiltInRows(builtIn.credits.slides, builtIn, table, &show.credits.slides, &slidePlaces,
                            "a credits slide kept from the built-in show");
            return;
        }
        for (const toml::table* row : ArrayOfTables(*slides, "slides", "[[credits.slides]]")) {
            Keys(*row, "[[credits.slides]]", {"picture", "from", "to"});
            bool whole = Required(*row, {"picture", "from", "to"}, "[[credits.slides]]");
            double from = 0.0;
            double to = 0.0;
            whole &= ReadSpan(*row, &from, &to);
            std::string file;
            Slide slide{0.0f, 0.0f, 0};
            const toml::node* picture = row->get("picture");
            // The picture is registered even if the slide's times are wrong, so that its file is
            // checked as well.
            if (picture && Text(*picture, "picture", &file)) {
                Remember(file, PlaceOf(picture->source()), DrawnBy::Credits, CreditsQuad, CreditsDistance,
                         &slide.picture);
            } else {
                whole = false;
            }
            if (whole) {
                slide.start = static_cast<float>(from);
                slide.end = static_cast<float>(to);
                show.credits.slides.push_back(slide);
                slidePlaces.push_back(PlaceOf(row->source()));
            }
        }
    }

    // Spans that share a moment, told at the later one in the file.
    template <typename Row>
    void Overlaps(const std::vector<Row>& rows, const std::vector<ShowPlace>& places, const char* what) {
        // Sorts indices rather than rows, since the rows must stay in the order of the file and
        // match `places`.
        std::vector<size_t> order(rows.size());
        for (size_t i = 0; i < order.size(); ++i) {
            order[i] = i;
        }
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return rows[a].start < rows[b].start; });
        // Comparing neighbours by start finds out whether there is an overlap: if a later row
        // begins before this one ends, the next row does too. For 0 to 10, 2 to 3 and 5 to 6, the
        // second is told against the first.
        for (size_t k = 1; k < order.size(); ++k) {
            const size_t before = order[k - 1];
            const size_t after = order[k];
            // A row may start on the very byte where the one before it ends.
            if (rows[after].start < rows[before].end) {
                // The indices follow the order in the file, so the larger one is the row further
                // down.
                const size_t told = std::max(before, after);
                const size_t other = std::min(before, after);
                Problem(places[told], std::string("this ") + what + " (" + FormatShowTime(rows[told].start) + " to " +
                                          FormatShowTime(rows[told].end) + ") overlaps the one at line " +
                                          std::to_string(places[other].line) + " (" +
                                          FormatShowTime(rows[other].start) + " to " + FormatShowTime(rows[other].end) +
                                          ")");
            }
        }
    }

    void CheckOrder() {
        Overlaps(show.main.photos, rowPlaces, "row");
        Overlaps(show.credits.slides, slidePlaces, "slide");
        // Equal ends are a problem too, as the main section would then have no length.
        if (show.main.end <= show.logo.end) {
            Problem(reading.moments.empty() ? ShowPlace{} : PlaceOfMoment(show.main.end),
                    "the main section's `end` " + FormatShowTime(show.main.end) + " is not after the logo's `end` " +
                        FormatShowTime(show.logo.end));
        }
        if (show.credits.end <= show.main.end) {
            Problem(PlaceOfMoment(show.credits.end), "the credits' `end` " + FormatShowTime(show.credits.end) +
                                                         " is not after the main section's `end` " +
                                                         FormatShowTime(show.main.end));
        }
        // Problems were added part by part, and the order checks came last; sorting brings them
        // into the order of the file.
        SortByPlace(&reading.problems);
    }

    ShowPlace PlaceOfMoment(double bytes) {
        // Finds the place by the value alone, looking from the last moment recorded, so of two
        // equal times the one read later is told. A value that was never recorded gives the
        // default place.
        for (auto it = reading.moments.rbegin(); it != reading.moments.rend(); ++it) {
            if (it->bytes == bytes) {
                return it->place;
            }
        }
        return ShowPlace{};
    }

    ShowReading& reading;
    Show& show;
    // File names of the built-in logo, background and lyrics, for when the file names none.
    std::string logoPicture;
    std::string backgroundPicture;
    std::string lyricsPicture;
    // Where each stored photo row and slide was written, index for index with `photos` and
    // `slides`.
    std::vector<ShowPlace> rowPlaces;
    std::vector<ShowPlace> slidePlaces;
};

// Writes six significant digits without trailing zeros: 3 gives "3" and a million gives "1e+06".
// Reader takes both back, as it accepts integers as well as floats.
std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

}  // namespace

std::string Quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(static_cast<unsigned char>(c)));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Accepts seconds, or minutes and seconds with a colon: "1:23.5" is 1 x 60 + 23.5 = 83.5 seconds.
// On false `bytes` is not touched.
bool ParseShowTime(std::string_view text, double* bytes) {
    const size_t colon = text.find(':');
    std::string_view minutesText = colon == std::string_view::npos ? std::string_view{} : text.substr(0, colon);
    std::string_view secondsText = colon == std::string_view::npos ? text : text.substr(colon + 1);
    const auto digitsOnly = [](std::string_view part, bool point) {
        // At most 12 characters, digits with perhaps one point, and at least one digit: this keeps
        // signs, exponents and spaces out and gives std::stod text it can always convert, so it
        // never throws.
        if (part.empty() || part.size() > 12) {
            return false;
        }
        bool seenDigit = false;
        bool seenPoint = false;
        for (char c : part) {
            if (c >= '0' && c <= '9') {
                seenDigit = true;
            } else if (c == '.' && point && !seenPoint) {
                seenPoint = true;
            } else {
                return false;
            }
        }
        return seenDigit;
    };
    // Minutes must be whole and present, so ":30" and "1.5:00" are refused. A second colon falls
    // into the seconds and fails there.
    if (colon != std::string_view::npos && !digitsOnly(minutesText, false)) {
        return false;
    }
    if (!digitsOnly(secondsText, true)) {
        return false;
    }
    const double minutes = minutesText.empty() ? 0.0 : std::stod(std::string(minutesText));
    const double seconds = std::stod(std::string(secondsText));
    // After a colon the seconds stay below 60, so "1:75" is refused, while "75" alone is fine.
    if (colon != std::string_view::npos && seconds >= 60.0) {
        return false;
    }
    const double total = minutes * 60.0 + seconds;
    if (total >= 86400.0) {
        return false;
    }
    *bytes = std::round(total * MusicBytesPerSecond);
    return true;
}

std::string FormatShowTime(double bytes) {
    const double seconds = bytes / MusicBytesPerSecond;
    const long minutes = static_cast<long>(seconds / 60.0);
    // Six decimals bring back the very byte.
    char text[48];
    // The seconds are padded to nine characters, two of them before the point: 83.5 seconds gives
    // "1:23.500000" and then "1:23.5".
    std::snprintf(text, sizeof text, "%ld:%09.6f", minutes, seconds - 60.0 * static_cast<double>(minutes));
    std::string out = text;
    // The point stops the loop before it can eat zeros of the seconds: 120 seconds goes from
    // "2:00.000000" to "2:00." and then to "2:00".
    while (out.back() == '0') {
        out.pop_back();
    }
    if (out.back() == '.') {
        out.pop_back();
    }
    return out;
}

void SortByPlace(std::vector<ShowProblem>* problems) {
    // Stable, so problems at the same place keep the order in which they were found.
    std::stable_sort(problems->begin(), problems->end(), [](const ShowProblem& a, const ShowProblem& b) {
        return a.place.line != b.place.line ? a.place.line < b.place.line : a.place.column < b.place.column;
    });
}

std::string FormatProblem(const std::string& file, const ShowProblem& problem) {
    return file + ":" + std::to_string(problem.place.line) + ":" + std::to_string(problem.place.column) + ": " +
           problem.message;
}

// Begins with the built-in show, so whatever the text leaves out keeps its value, but with an
// empty picture list for Reader to fill. Each early return carries one problem and no pictures, by
// which CheckShowFile knows that nothing was read.
ShowReading ReadShowText(std::string_view text, const std::string& folder) {
    ShowReading reading;
    reading.show = BuiltInShow();
    reading.show.folder = folder;
    reading.show.pictures.clear();
    if (text.size() > LargestShowFile) {
        reading.problems.push_back({{}, "the file is larger than 1 MiB; a show file is a few kilobytes"});
        return reading;
    }
    const AsciiToml ascii(text);
    if (!ascii.ok()) {
        // A test for how the message begins, so it must change along with the wording in
        // AsciiToml; the hint fits only that one problem.
        const bool outside = ascii.problem.rfind("a character outside quotes", 0) == 0;
        reading.problems.push_back({{ascii.problemLine, ascii.problemColumn},
                                    ascii.problem + (outside ? "; names with letters beyond ASCII go in quotes, as in "
                                                               "picture = \"Café.jpg\""
                                                             : "")});
        return reading;
    }
    // Must be in place before the first PlaceOf below, for a parse error as well as for Reader. It
    // is declared after `ascii`, so it is destroyed first and the pointer never outlives the text.
    const ColumnsOf columns(ascii);
    toml::parse_result parsed = toml::parse(ascii.text);
    // Without exceptions a failed parse comes back as a value, and the table may be taken only
    // after this test.
    if (!parsed) {
        const toml::parse_error& error = parsed.error();
        reading.problems.push_back({PlaceOf(error.source()), "not valid TOML: " + std::string(error.description())});
        return reading;
    }
    Reader(reading).Read(parsed.table());
    return reading;
}

ShowReading ReadShowFile(const std::string& path) {
    std::string folder = ".";
    // Files are found relative to the show file: "shows/a.toml" gives "shows", "/a.toml" gives "/"
    // and "a.toml" gives ".". It is never empty, because an empty folder means the data folder to
    // ShowFilePath.
    if (const size_t slash = path.find_last_of("/\\"); slash != std::string::npos) {
        folder = slash == 0 ? "/" : path.substr(0, slash);
    }
    std::ifstream file(path, std::ios::binary);
    std::string text;
    if (file) {
        // Asks for one byte more than is allowed, so that ReadShowText can see a file is too large
        // without all of it being loaded.
        text.resize(LargestShowFile + 1);
        file.read(text.data(), static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<size_t>(file.gcount()));
    }
    // A file shorter than the buffer ends in a failed read too, but with end of file set; failure
    // without it means that opening or reading went wrong. An empty file passes and gives the
    // built-in show.
    if (!file && !file.eof()) {
        ShowReading reading;
        reading.show.folder = folder;
        reading.problems.push_back({{}, "cannot be read (missing, a folder, or not allowed)"});
        return reading;
    }
    return ReadShowText(text, folder);
}

// Writes a show in the form that Reader takes, with the keys it knows, so a new key has to be
// added in both places.
std::string ShowText(const Show& show) {
    std::ostringstream out;
    const auto file = [&](int picture) {
        // No picture is written as "", which PictureKey reads back as none.
        return Quoted(picture == NoPicture ? "" : show.pictures[static_cast<size_t>(picture)].file);
    };
    const auto time = [](double bytes) { return Quoted(FormatShowTime(bytes)); };
    out << "# A show for dwip-this: times are music time, as seconds (83.5) or \"m:ss.s\".\n"
        << "# Files are relative to this file's folder. Check it with: dwip-this --check FILE\n"
        << "music = " << Quoted(show.music) << "\n\n"
        << "[logo]\n"
        << "picture = " << file(show.logo.picture) << "\n"
        << "freeze = " << time(show.logo.freeze) << "\n"
        << "end = " << time(show.logo.end) << "\n"
        << "rise_divisor = " << Number(show.logo.riseDivisor) << "\n"
        << "rise_offset = " << Number(show.logo.riseOffset) << "\n\n"
        << "[main]\n"
        << "background = " << file(show.main.background) << "\n"
        << "shake_x = " << Number(show.main.shakeX) << "\n"
        << "shake_y = " << Number(show.main.shakeY) << "\n"
        << "lyrics = " << file(show.main.lyrics) << "\n"
        << "lyrics_alpha = " << Number(show.main.lyricsAlphaReference) << "\n"
        << "lyrics_scroll_divisor = " << Number(show.main.lyricsScrollDivisor) << "\n"
        << "lyrics_scroll_offset = " << Number(show.main.lyricsScrollOffset) << "\n"
        << "end = " << time(show.main.end) << "\n";
    // Indexed by the value of the enum, so the order must follow Placement and Fit, and the words
    // must be those ReadPhoto accepts.
    static const char* const placements[] = {"layer", "own", "sway"};
    static const char* const fits[] = {"stretch", "crop", "contain"};
    for (const PhotoRow& row : show.main.photos) {
        out << "\n[[main.photos]]\n"
            << "picture = " << file(row.picture) << "\n"
            << "from = " << time(row.start) << "\n"
            << "to = " << time(row.end) << "\n"
            << "placement = \"" << placements[static_cast<int>(row.placement)] << "\"\n";
        // Stretch is what a row gets without the key, so it is left out.
        if (row.fit != Fit::Stretch) {
            out << "fit = \"" << fits[static_cast<int>(row.fit)] << "\"\n";
        }
        // A layer row is given the layer's distance when read, so its own would have no effect.
        if (row.placement != Placement::Layer) {
            out << "x = " << Number(row.x) << "\n"
                << "y = " << Number(row.y) << "\n"
                << "distance = " << Number(row.distance) << "\n";
        }
        // A row gets NoAlphaReference by leaving the key out.
        if (row.alphaReference != NoAlphaReference) {
            out << "alpha = " << Number(row.alphaReference) << "\n";
        }
    }
    out << "\n[credits]\n"
        << "end = " << time(show.credits.end) << "\n";
    for (const Slide& slide : show.credits.slides) {
        out << "\n[[credits.slides]]\n"
            << "picture = " << file(slide.picture) << "\n"
            << "from = " << time(slide.start) << "\n"
            << "to = " << time(slide.end) << "\n";
    }
    return out.str();
}
