/*
 * Turns the TOML text of a show into a Show with a list of problems, and writes a Show back as
 * such text. Reading goes from ReadShowFile through ReadShowText, which parses an ASCII copy of
 * the text and hands the root table to Reader; Writer goes the other way, and both walk the same
 * table of keys from KeysOf. Reader starts from the built-in show and replaces what the file
 * names, so whatever is left out stays built-in. Problems are gathered with their places and
 * sorted at the end. ReadText is one shared pointer behind those places, so readings must not
 * overlap.
 */
#include "show/show_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

// Errors as values, not exceptions: the browser build catches none.
#define TOML_EXCEPTIONS 0
// These settings take effect while toml.h is being included, so they have to stay above it. With
// exceptions off, toml::parse returns a result that must be tested before its table is used.
#define TOML_HEADER_ONLY 1
#define TOML_ENABLE_FORMATTERS 0
#include <toml.h>

#include "base/file_kind.h"
#include "show/ascii_toml.h"

namespace {

// The text toml++ read, for the columns of the file as written; set while one is read.
const AsciiToml* ReadText = nullptr;

// Sets ReadText for one scope and clears it on every way out, the early return after a parse error
// included. The text passed in must outlive the object, as just its address is kept.
struct ColumnsOf {
    explicit ColumnsOf(const AsciiToml& text) { ReadText = &text; }
    ~ColumnsOf() { ReadText = nullptr; }
};

// toml++ counts lines and columns from 1 and uses 0 for a node without a position, hence the lower
// bound of 1. The column found is one of the ASCII copy, so while ReadText is set it is turned
// into the column of the file as written.
ShowPlace PlaceAt(toml::source_index lineIndex, toml::source_index columnIndex) {
    const int line = static_cast<int>(std::max<toml::source_index>(1, lineIndex));
    const int column = static_cast<int>(std::max<toml::source_index>(1, columnIndex));
    return ShowPlace{line, ReadText ? ReadText->OriginalColumn(line, column) : column};
}

ShowPlace PlaceOf(const toml::source_region& region) {
    return PlaceAt(region.begin.line, region.begin.column);
}

// How many single-letter edits turn one word into the other.
size_t EditDistance(std::string_view a, std::string_view b) {
    // One row of the usual edit table is enough: row[j] is the cost of turning the letters of `a`
    // taken so far into the first j letters of `b`. Swapped letters count as two edits, so "form"
    // is 2 away from "from", while "fron" is 1 away.
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) {
        row[j] = j;
    }
    for (size_t i = 1; i <= a.size(); ++i) {
        // Holds the value up and to the left, which row[j - 1] no longer has once it has been
        // overwritten. It is therefore saved through `above` before each step.
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// The words carry their article because messages put them straight after "must be ..., not ". The
// default stands for TOML's separate date, time and date-time types.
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

// Six significant digits hide the noise of a float widened to double: 0.1f prints as 0.1, not
// 0.10000000149. A million prints as 1e+06, which TOML reads as well. Messages and written files
// share this form.
std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

std::string Named(const char* name) {
    return "`" + std::string(name) + "`";
}

// "a", "a or b", "a, b or c", each quoted.
std::string Alternatives(const std::vector<const char*>& words) {
    std::string out;
    for (size_t i = 0; i < words.size(); ++i) {
        out += std::string(i == 0 ? "" : i + 1 == words.size() ? " or " : ", ") + Quoted(words[i]);
    }
    return out;
}

// Stands in for a part the file leaves out, so that ReadPart still runs over it and records its
// built-in times and pictures. It is static because a reference to it is returned.
const toml::table& NoTable() {
    static const toml::table empty;
    return empty;
}

// Reads one show, gathering problems instead of stopping at the first. Each
// part's keys come from the table of keys; what they mean together (spans,
// overlaps, the order of the sections' ends) is checked here.
class Reader {
public:
    // `show` is a reference into `reading`, so the result is filled in place. `builtIn` is a
    // second, untouched copy: the rows in `show` are cleared while reading and its picture list
    // starts empty, so kept rows and pictures have to come from elsewhere.
    explicit Reader(ShowReading& out) : reading(out), show(out.show), builtIn(BuiltInShow()) {}

    // The order of the sections is checked after all parts are read, since an end may be written
    // or kept. Sorting comes last because problems are found in the order of the table of keys,
    // not of the file.
    void Read(const toml::table& root) {
        ReadPart(ShowTable::Top, root, 0, ShowPlace{});
        CheckOrder();
        SortByPlace(&reading.problems);
    }

private:
    void Problem(ShowPlace place, std::string message) { reading.problems.push_back({place, std::move(message)}); }

    // Every key of `table` must be one the part knows.
    void Keys(const toml::table& table, ShowTable part) {
        // An unknown key is told but does not stop the reading, so the known keys beside it are
        // still checked.
        const std::vector<const ShowKey*> known = KeysOf(part);
        for (auto&& [key, value] : table) {
            const std::string name(key.str());
            if (std::any_of(known.begin(), known.end(), [&](const ShowKey* k) { return name == k->name; })) {
                continue;
            }
            const std::string header = TableHeader(part);
            std::string message = "unknown key `" + name + "` in " + (header.empty() ? "the top of the file" : header);
            const ShowKey* nearest = nullptr;
            size_t best = 3;  // more edits than two is not a slip
            // The comparison is strict, so of two equally near keys the first in the table of keys
            // is suggested. For "muzic" at the top of the file, `music` is 1 edit away and brings
            // `best` from 3 down to 1.
            for (const ShowKey* k : known) {
                const size_t d = EditDistance(name, k->name);
                if (d < best) {
                    best = d;
                    nearest = k;
                }
            }
            if (nearest) {
                message += "; did you mean " + Named(nearest->name) + "?";
            } else {
                message += " (expected ";
                for (const ShowKey* k : known) {
                    message += std::string(k == known.front() ? "" : ", ") + Named(k->name);
                }
                message += ")";
            }
            Problem(PlaceOf(key.source()), message);
        }
    }

    // A part's keys: values first, then its pictures (a row's placement
    // decides how near its photo is drawn), then the parts it holds.
    void ReadPart(ShowTable part, const toml::table& table, size_t row, ShowPlace place) {
        // Calls itself for the tables a part holds, and comes back through ReadRows and ReadRow
        // for rows. `place` is where the part's header stands; it serves for whatever the part
        // leaves out and so has no place of its own.
        Keys(table, part);
        const std::vector<const ShowKey*> keys = KeysOf(part);
        for (const ShowKey* key : keys) {
            if (key->type == KeyType::Table || key->type == KeyType::Rows || key->picture) {
                continue;
            }
            const toml::node* node = table.get(key->name);
            if (node) {
                ReadValue(*key, row, *node);
            } else if (key->type == KeyType::Time && !IsRows(part)) {
                // A time left out keeps its built-in value but is still listed as a moment,
                // because a built-in end can lie beyond the music the file names. Rows are
                // excluded: their starting times are mere defaults, and ReadRow drops a row that
                // lacks `from` or `to`.
                Moment(*key->time(show, row), place, Owner(*key) + ", kept from the built-in show");
            }
        }
        // Has to stand between the two passes: the placement is known by now, and the picture read
        // next depends on the distance. It replaces whatever distance the row held.
        if (part == ShowTable::Photos && show.main.photos[row].placement == Placement::Layer) {
            show.main.photos[row].distance = PhotoLayerDistance;  // a layer row stands where the layer does
        }
        for (const ShowKey* key : keys) {
            if (key->picture) {
                ReadPicture(*key, row, table.get(key->name), place);
            }
        }
        for (const ShowKey* key : keys) {
            if (key->type == KeyType::Table) {
                const toml::table* sub = SubTable(table, *key);
                // A missing table and one of the wrong type both give null here and are read as
                // empty, so the part keeps its built-in values. The second has already been told
                // by SubTable.
                ReadPart(PartTable(*key), sub ? *sub : NoTable(), 0, sub ? PlaceOf(sub->source()) : ShowPlace{});
            } else if (key->type == KeyType::Rows) {
                ReadRows(*key, table.get(key->name), place);
            }
        }
    }

    static bool IsRows(ShowTable part) { return part == ShowTable::Photos || part == ShowTable::Slides; }

    std::string Owner(const ShowKey& key) { return MomentOwner(key.table) + Named(key.name); }

    const toml::table* SubTable(const toml::table& parent, const ShowKey& key) {
        const toml::node* node = parent.get(key.name);
        if (!node) {
            return nullptr;
        }
        if (!node->is_table()) {
            Problem(PlaceOf(node->source()), Named(key.name) + " must be a table (" + TableHeader(PartTable(key)) +
                                                 "), not " + TypeName(*node));
            return nullptr;
        }
        return node->as_table();
    }

    // Records where a written value starts and the column where it ends. Callers do this before
    // checking the value, so refused values are listed too.
    void Value(const ShowKey& key, size_t row, const toml::node& node) {
        const toml::source_region& region = node.source();
        const ShowPlace end = PlaceAt(region.end.line, region.end.column);
        reading.values.push_back({&key, row, PlaceOf(region), end.column});
    }

    // One value, read into the show as the key's type says.
    void ReadValue(const ShowKey& key, size_t row, const toml::node& node) {
        Value(key, row, node);
        // A case stores into the show once its value has passed the checks. A refused value leaves
        // the built-in one, or the row's default, in place, and the reading goes on to find
        // further problems.
        switch (key.type) {
        case KeyType::File: {
            std::string text;
            if (FileName(key, node, &text)) {
                *key.text(show, row) = text;
                // The string_view makes this compare letters; == on two plain char pointers would
                // compare addresses. The table is tested too, so that a key of the same name in
                // another part would not count.
                if (key.table == ShowTable::Top && std::string_view(key.name) == "music") {
                    reading.musicPlace = PlaceOf(node.source());
                }
            }
            break;
        }
        case KeyType::Text:
            // `problem` is declared inside the if so that textForm can fill it in the condition
            // and the message can use it. A key without a textForm takes whatever string is given.
            if (std::string problem; node.is_string() && key.textForm &&
                                     !key.textForm(node.as_string()->get(), &problem)) {
                Problem(PlaceOf(node.source()),
                        Named(key.name) + " " + problem + ", not " + Quoted(node.as_string()->get()));
            } else if (node.is_string()) {
                *key.text(show, row) = node.as_string()->get();
            } else {
                Problem(PlaceOf(node.source()), Named(key.name) + " must be text in quotes, not " + TypeName(node));
            }
            break;
        case KeyType::Time: {
            MusicTime time;
            if (Time(key, node, &time)) {
                *key.time(show, row) = time;
                Moment(time, PlaceOf(node.source()), Owner(key));
            }
            break;
        }
        case KeyType::Number: {
            float value = 0.0f;
            if (NumberValue(key, node, &value)) {
                *key.number(show, row) = value;
            }
            break;
        }
        case KeyType::Choice: {
            const auto chosen = std::find_if(key.choices.begin(), key.choices.end(), [&](const char* word) {
                return node.is_string() && node.as_string()->get() == word;
            });
            if (chosen != key.choices.end()) {
                // The word's position in `choices` is the number handed to setChoice, and Writer
                // looks words up by the number from getChoice. Changing the order of `choices`
                // therefore means changing those two with it. The match is exact, upper and lower
                // case included.
                key.setChoice(show, row, static_cast<int>(chosen - key.choices.begin()));
            } else {
                const std::string was = node.is_string() ? Quoted(node.as_string()->get()) : TypeName(node);
                Problem(PlaceOf(node.source()),
                        Named(key.name) + " must be " + Alternatives(key.choices) + ", not " + was);
            }
            break;
        }
        default: break;
        }
    }

    // Checks the form of the name, not whether the file exists. An empty name passes where the key
    // allows none, and `out` is left alone on failure.
    bool FileName(const ShowKey& key, const toml::node& node, std::string* out) {
        if (!node.is_string()) {
            Problem(PlaceOf(node.source()), Named(key.name) + " must be a file name in quotes, not " + TypeName(node));
            return false;
        }
        const std::string& text = node.as_string()->get();
        if (text.empty() && !key.noneAllowed) {
            Problem(PlaceOf(node.source()), Named(key.name) + " names no file");
            return false;
        }
        *out = text;
        return true;
    }

    bool NumberValue(const ShowKey& key, const toml::node& node, float* out) {
        double value = 0.0;
        if (node.is_integer()) {
            value = static_cast<double>(node.as_integer()->get());
        } else if (node.is_floating_point()) {
            value = node.as_floating_point()->get();
        } else {
            Problem(PlaceOf(node.source()), Named(key.name) + " must be a number, not " + TypeName(node));
            return false;
        }
        // TOML can spell inf and nan, and both arrive here as floating-point values. They are
        // refused before the key's own range is looked at, with a message that needs no unit.
        if (!std::isfinite(value) || std::fabs(value) > 1e6) {
            Problem(PlaceOf(node.source()), Named(key.name) + " must be a number between -1000000 and 1000000");
            return false;
        }
        // `above` shuts out the low end itself; the high end is allowed either way. With low 0 and
        // high 10, the value 0 is refused when `above` is set and taken when it is not, while 10
        // is taken in both cases.
        const bool inside = (key.above ? value > key.low : value >= key.low) && value <= key.high;
        if (!inside) {
            const std::string unit = *key.unit ? std::string(" ") + key.unit : "";
            Problem(PlaceOf(node.source()),
                    Named(key.name) + (key.above ? " must be above " + Number(key.low) + " and at most "
                                                 : " must be between " + Number(key.low) + " and ") +
                        Number(key.high) + unit);
            return false;
        }
        // For a range that runs from negative to positive, where 0 lies inside but makes no sense
        // for the key.
        if (key.nonZero && value == 0.0) {
            Problem(PlaceOf(node.source()), Named(key.name) + " must not be 0");
            return false;
        }
        *out = static_cast<float>(value);
        return true;
    }

    // Takes a bare number as seconds and leaves strings to ParseMusicTime, so 83.5 and "1:23.5"
    // give the same time (60 + 23.5).
    bool Time(const ShowKey& key, const toml::node& node, MusicTime* time) {
        bool ok = false;
        if (node.is_integer() || node.is_floating_point()) {
            const double seconds = node.is_integer() ? static_cast<double>(node.as_integer()->get())
                                                     : node.as_floating_point()->get();
            // Tested before the conversion, so MusicTime::Seconds does not get a negative, endless
            // or nan value. The upper limit itself is already too long.
            ok = std::isfinite(seconds) && seconds >= 0.0 && seconds < LongestMusicSeconds;
            if (ok) {
                *time = MusicTime::Seconds(seconds);
            }
        } else if (node.is_string()) {
            ok = ParseMusicTime(node.as_string()->get(), time);
        }
        if (!ok) {
            std::string was = node.is_string() ? Quoted(node.as_string()->get()) : std::string(TypeName(node));
            if (node.is_integer() || node.is_floating_point()) {
                was = "a number outside 0 to 24 hours";
            }
            // Carries the refusal past ReadPart to ReadRow, which must not compare a span one end
            // of which is still a default.
            timeRefused = true;
            Problem(PlaceOf(node.source()), Named(key.name) +
                                                " must be a time of the music: seconds (83.5 or \"83.5\") or "
                                                "minutes:seconds (\"1:23.5\"), not " + was);
        }
        return ok;
    }

    // Collects times with the place and the words to tell them by, for the check against the
    // music's length that follows the reading.
    void Moment(MusicTime time, ShowPlace place, std::string what) {
        reading.moments.push_back({time, place, std::move(what)});
    }

    // A picture the part draws: the file's, the built-in one where a table
    // leaves it out, or none where it names "".
    void ReadPicture(const ShowKey& key, size_t row, const toml::node* node, ShowPlace place) {
        int* index = key.picture(show, row);
        std::string file;
        if (node) {
            Value(key, row, *node);
            place = PlaceOf(node->source());
            if (!FileName(key, *node, &file)) {
                *index = NoPicture;
                // A row cannot do without a picture its key needs, so the flag makes ReadRow drop
                // it. The problem itself has been told by FileName.
                if (key.needed) {
                    rowWhole = false;
                }
                return;
            }
        } else if (!key.needed && !IsRows(key.table)) {
            // The cast is there because the accessor takes a changeable Show; the number is just
            // read. Row 0 will do, as parts with rows do not come here. A row that leaves its
            // picture out keeps `file` empty and so gets NoPicture.
            const int kept = *key.picture(const_cast<Show&>(builtIn), 0);
            file = kept == NoPicture ? "" : builtIn.pictures[static_cast<size_t>(kept)].file;
        }
        // Asked for after the part's values are read, since how the picture is drawn depends on
        // them. The file name is then put in from what was found above.
        ShowPicture use = key.use(show, row);
        use.file = file;
        Remember(use, place, index, node == nullptr);
    }

    // The index of the picture drawn this way from this file, added when new.
    void Remember(const ShowPicture& use, ShowPlace place, int* out, bool kept) {
        if (use.file.empty()) {
            *out = NoPicture;
            return;
        }
        // Uses with the same file and scene share one entry, so a picture named by five rows of
        // one scene is listed once. The list is searched from the start for each use.
        for (size_t i = 0; i < show.pictures.size(); ++i) {
            ShowPicture& picture = show.pictures[i];
            if (picture.file == use.file && picture.scene == use.scene) {
                // Decoded for every use: at the nearest, as wide as the
                // widest shows it, covering (enough for each) where they differ.
                const float nearest = std::min(picture.distance, use.distance);
                // Width is scaled in proportion to distance before the two are compared. Say the
                // entry is 4 across at distance 10 and the new use 3 across at distance 5: the
                // nearest is 5, the old width becomes 4 * 5 / 10 = 2, the new one stays 3, and 3
                // is kept. This must run before picture.distance changes, as it divides by the old
                // distance.
                picture.across = std::max(picture.across * nearest / picture.distance, use.across * nearest / use.distance);
                picture.distance = nearest;
                if (picture.shape != use.shape) {
                    picture.shape = PictureShape::Covering;
                }
                *out = static_cast<int>(i);
                return;
            }
        }
        // These three lists grow together, so one index describes the same picture in each. An
        // entry shared by later uses keeps the place and the `kept` flag of its first.
        show.pictures.push_back(use);
        reading.picturePlaces.push_back(place);
        reading.picturesKept.push_back(kept);
        *out = static_cast<int>(show.pictures.size() - 1);
    }

    void ReadRows(const ShowKey& key, const toml::node* node, ShowPlace place) {
        const ShowTable part = PartTable(key);
        const bool photos = part == ShowTable::Photos;
        // The show began as the built-in one, so its rows have to go before the file's are added.
        if (photos) {
            show.main.photos.clear();
        } else {
            show.credits.slides.clear();
        }
        // A missing key and an empty array differ: without the key the built-in rows are put back,
        // while `[]` runs through the loop below no times and leaves the part without rows.
        if (!node) {
            if (photos) {
                KeepBuiltInRows(builtIn.main.photos, &show.main.photos, &photoPlaces, place,
                                "a photo row kept from the built-in show");
            } else {
                KeepBuiltInRows(builtIn.credits.slides, &show.credits.slides, &slidePlaces, place,
                                "a credits slide kept from the built-in show");
            }
            return;
        }
        const toml::array* array = node->as_array();
        if (!array) {
            Problem(PlaceOf(node->source()), Named(key.name) + " must be rows written as " + TableHeader(part) +
                                                 ", not " + TypeName(*node));
            return;
        }
        for (const toml::node& element : *array) {
            if (!element.is_table()) {
                Problem(PlaceOf(element.source()), "each of " + Named(key.name) + " must be a row written as " +
                                                       TableHeader(part) + ", not " + TypeName(element));
                // A bad element is skipped without adding a row, so row numbers count the rows
                // kept and not the elements of the array.
                continue;
            }
            ReadRow(part, *element.as_table());
        }
    }

    // The row is added first, with its defaults, because the keys reach their fields through a row
    // number. It is taken off again at the end if it turns out not to be whole.
    void ReadRow(ShowTable part, const toml::table& table) {
        const bool photos = part == ShowTable::Photos;
        const ShowPlace place = PlaceOf(table.source());
        if (photos) {
            show.main.photos.push_back(DefaultPhotoRow());
        } else {
            show.credits.slides.push_back(DefaultSlide());
        }
        const size_t row = RowCount(show, part) - 1;
        rowWhole = true;
        for (const ShowKey* key : KeysOf(part)) {
            // ReadPart passes over a missing key in silence, so needed ones are told here, at the
            // row's header.
            if (key->needed && !table.get(key->name)) {
                Problem(place, std::string(TableHeader(part)) + " has no " + Named(key->name));
                rowWhole = false;
            }
        }
        // Both flags are reset for each row and before ReadPart, which may change them. Otherwise
        // one bad row would spoil those after it.
        timeRefused = false;
        ReadPart(part, table, row, place);
        // The last condition avoids a second message: a `picture` that is not a string has already
        // been told by FileName.
        if (!photos && show.credits.slides[row].picture == NoPicture && show.credits.slides[row].text.empty() &&
            !(table.get("picture") && !table.get("picture")->is_string())) {
            Problem(place, std::string(TableHeader(part)) + " has no `picture` and no `text`: it would show nothing");
            rowWhole = false;
        }
        const MusicTime start = photos ? show.main.photos[row].start : show.credits.slides[row].start;
        const MusicTime end = photos ? show.main.photos[row].end : show.credits.slides[row].end;
        // The span is judged when both ends were written and no time in the row was refused.
        // Comparing with a default would bring up a "runs backwards" that the file does not
        // contain.
        const bool spanRead = table.get("from") && table.get("to") && !timeRefused;
        // A row of no length is refused as well: `from` "1:20" with `to` "1:20" is told as running
        // backwards.
        if (spanRead && end <= start) {
            Problem(PlaceOf(table.get("to")->source()), "this row runs backwards: `to` " + FormatMusicTime(end) +
                                                            " is not after `from` " + FormatMusicTime(start));
            rowWhole = false;
        }
        // Without a readable span the row cannot take part in the search for overlaps, so it is
        // dropped.
        if (!spanRead) {
            rowWhole = false;
        }
        // Dropping takes away the last row, which is the one added above. Its place is added just
        // for rows that stay, and this keeps photoPlaces and slidePlaces in step with the rows.
        // Pictures and moments the row has already recorded remain in `reading`.
        if (!rowWhole) {
            if (photos) {
                show.main.photos.pop_back();
            } else {
                show.credits.slides.pop_back();
            }
            return;
        }
        (photos ? photoPlaces : slidePlaces).push_back(place);
    }

    // The built-in rows, on the built-in pictures, for a part that names none.
    template <typename Row>
    void KeepBuiltInRows(const std::vector<Row>& rows, std::vector<Row>* out, std::vector<ShowPlace>* places,
                         ShowPlace place, const char* what) {
        // Each row is a copy because its picture number is changed: it counts in the built-in list
        // and has to count in this show's list. A row on built-in picture 7 gets number 0 if that
        // picture is the first one remembered here.
        for (Row row : rows) {
            ShowPicture picture = builtIn.pictures[static_cast<size_t>(row.picture)];
            Remember(picture, place, &row.picture, true);
            out->push_back(row);
            places->push_back(place);
            // The end alone is recorded: a row that ends within the music also starts within it.
            Moment(row.end, place, what);
        }
    }

    // Spans that share a moment, told at the later one in the file.
    template <typename Row>
    void Overlaps(const std::vector<Row>& rows, const std::vector<ShowPlace>& places, const char* what) {
        // Row numbers are sorted instead of the rows, which stay in file order and still match
        // `places`.
        std::vector<size_t> order(rows.size());
        for (size_t i = 0; i < order.size(); ++i) {
            order[i] = i;
        }
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return rows[a].start < rows[b].start; });
        // Comparing neighbours is enough to find out whether there is an overlap: if each span
        // starts no earlier than the one before it ends, no two can share a moment. Spans 0-10,
        // 8-12 and 20-30 give one problem, as 8 < 10 but 20 >= 12. Spans that just touch, such as
        // 0-10 and 10-20, are fine.
        for (size_t k = 1; k < order.size(); ++k) {
            const size_t before = order[k - 1];
            const size_t after = order[k];
            if (rows[after].start < rows[before].end) {
                // The sort was by time, but the larger row number is the one later in the file. If
                // row 0 runs 20-30 and row 1 runs 10-25, `before` is 1 and `after` is 0, and the
                // problem is told at row 1.
                const size_t told = std::max(before, after);
                const size_t other = std::min(before, after);
                Problem(places[told], std::string("this ") + what + " (" + FormatMusicTime(rows[told].start) +
                                          " to " + FormatMusicTime(rows[told].end) + ") overlaps the one at line " +
                                          std::to_string(places[other].line) + " (" +
                                          FormatMusicTime(rows[other].start) + " to " +
                                          FormatMusicTime(rows[other].end) + ")");
            }
        }
    }

    void CheckOrder() {
        Overlaps(show.main.photos, photoPlaces, "row");
        Overlaps(show.credits.slides, slidePlaces, "slide");
        // Ends that were kept count like written ones, so moving one section's end can clash with
        // a built-in end the file does not mention. Equal ends are refused, since the later
        // section would have no time at all.
        if (show.main.end <= show.logo.end) {
            Problem(PlaceOfMoment(show.main.end), "the main section's `end` " + FormatMusicTime(show.main.end) +
                                                      " is not after the logo's `end` " +
                                                      FormatMusicTime(show.logo.end));
        }
        if (show.credits.end <= show.main.end) {
            Problem(PlaceOfMoment(show.credits.end), "the credits' `end` " + FormatMusicTime(show.credits.end) +
                                                         " is not after the main section's `end` " +
                                                         FormatMusicTime(show.main.end));
        }
    }

    ShowPlace PlaceOfMoment(MusicTime time) const {
        for (auto it = reading.moments.rbegin(); it != reading.moments.rend(); ++it) {
            if (it->time == time) {
                return it->place;
            }
        }
        return ShowPlace{};
    }

    ShowReading& reading;
    Show& show;
    // The source of kept rows and pictures. Their picture numbers belong to its own list and must
    // go through Remember before they are used in `show`.
    const Show builtIn;
    // One place per row in show.main.photos, in the same order; slidePlaces does the same for the
    // slides. Overlaps relies on the equal lengths.
    std::vector<ShowPlace> photoPlaces;
    std::vector<ShowPlace> slidePlaces;
    // Cleared by ReadPicture or ReadRow when the row being read cannot be kept.
    bool rowWhole = true;
    bool timeRefused = false;  // in the row being read
};

// Writes a show part by part, key by key, as the table of keys lists them.
class Writer {
public:
    // The default rows give WriteKey a row 0 to compare each row with, however many the show has.
    // `show` and `how` are held as references and must outlive the Writer.
    Writer(const Show& written, const ShowWriting& writing) : show(written), how(writing) {
        defaults = BuiltInShow();
        defaults.main.photos = {DefaultPhotoRow()};
        defaults.credits.slides = {DefaultSlide()};
    }

    std::string Write() {
        out = how.header;
        WritePart(ShowTable::Top, 0);
        return out;
    }

private:
    void WritePart(ShowTable part, size_t row) {
        const std::vector<const ShowKey*> keys = KeysOf(part);
        // Tables and rows wait until the part's own keys are written. In TOML a key belongs to the
        // header above it, so a key written after a sub-table would be read as part of that
        // sub-table.
        std::vector<const ShowKey*> parts;
        for (const ShowKey* key : keys) {
            if (key->type == KeyType::Table) {
                parts.push_back(key);
            } else if (key->type == KeyType::Rows) {
                if (RowCount(show, PartTable(*key)) == 0) {
                    out += std::string(key->name) + " = []\n";  // none: leaving it out keeps the built-in rows
                } else {
                    parts.push_back(key);
                }
            } else {
                WriteKey(*key, row);
            }
        }
        for (const ShowKey* key : parts) {
            const ShowTable sub = PartTable(*key);
            for (size_t i = 0; i < RowCount(show, sub); ++i) {
                out += std::string("\n") + TableHeader(sub) + "\n";
                WritePart(sub, i);
            }
        }
    }

    void WriteKey(const ShowKey& key, size_t row) {
        // This test comes first and overrides the rest: a key its own `written` turns down is left
        // out even with everyKey set.
        if (key.written && !key.written(show, row)) {
            return;
        }
        const std::string value = Value(key, show, row);
        std::string comment = how.comment ? how.comment(key, row) : "";
        // A comment ends with its line: nothing in it may start another.
        std::replace_if(
            comment.begin(), comment.end(), [](char c) { return (c >= 0 && c < ' ') || c == 0x7f; }, ' ');
        // Rows are compared with the single default row, number 0; row 2 of a show has no
        // counterpart in `defaults`.
        const bool rows = key.table == ShowTable::Photos || key.table == ShowTable::Slides;
        // A key is left out if reading the file would bring its value back anyway. The written
        // forms are compared, so a number that differs from its default beyond the sixth digit
        // counts as equal. A comment keeps its key, as it needs a line to stand on.
        if (!how.everyKey && !key.needed && comment.empty() && value == Value(key, defaults, rows ? 0 : row)) {
            return;
        }
        out += std::string(key.name) + " = " + value + (comment.empty() ? "" : "  # " + comment) + "\n";
    }

    std::string Value(const ShowKey& key, const Show& from, size_t row) const {
        // The accessors take a changeable Show because Reader stores through them; here they are
        // just read from.
        Show& s = const_cast<Show&>(from);
        switch (key.type) {
        case KeyType::File:
            // A File key holds either a number into the picture list or, like the music, the name
            // itself. NoPicture is written as "", which FileName accepts where the key allows no
            // file.
            if (key.picture) {
                const int picture = *key.picture(s, row);
                return Quoted(picture == NoPicture ? "" : from.pictures[static_cast<size_t>(picture)].file);
            }
            return Quoted(*key.text(s, row));
        case KeyType::Text: return Quoted(*key.text(s, row));
        case KeyType::Time: {
            const MusicTime time = *key.time(s, row);
            // Exact times go through FormatMusicTime; otherwise the time is written with the
            // number of decimals asked for.
            return Quoted(how.timeDecimals == ExactDecimals ? FormatMusicTime(time)
                                                            : FormatSeconds(time.seconds(), how.timeDecimals));
        }
        case KeyType::Number: return Number(*key.number(s, row));
        case KeyType::Choice: return Quoted(key.choices[static_cast<size_t>(key.getChoice(from, row))]);
        default: return "";
        }
    }

    const Show& show;
    const ShowWriting& how;
    Show defaults;
    std::string out;
};

}  // namespace

// Gives a TOML basic string, used for written values as well as for messages. Bytes from 0x80 up
// pass unchanged, so UTF-8 letters stay whole. The cast to unsigned matters where char is signed:
// such bytes would be negative there and be taken for control characters.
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

void SortByPlace(std::vector<ShowProblem>* problems) {
    // A stable sort leaves problems at the same place in the order they were found.
    std::stable_sort(problems->begin(), problems->end(), [](const ShowProblem& a, const ShowProblem& b) {
        return a.place.line != b.place.line ? a.place.line < b.place.line : a.place.column < b.place.column;
    });
}

std::string FormatProblem(const std::string& file, const ShowProblem& problem) {
    return file + ":" + std::to_string(problem.place.line) + ":" + std::to_string(problem.place.column) + ": " +
           problem.message;
}

ShowReading ReadShowText(std::string_view text, const std::string& folder) {
    ShowReading reading;
    reading.show = BuiltInShow();
    reading.show.folder = folder;
    // Remember builds this list anew, with just the pictures this show uses. If the reading stops
    // early, the built-in rows still hold numbers into the old list, so callers must look at
    // `problems` before they use the show.
    reading.show.pictures.clear();
    if (text.size() > LargestShowFile) {
        reading.problems.push_back({{}, "the file is larger than 1 MiB; a show file is a few kilobytes"});
        return reading;
    }
    // Windows editors begin UTF-8 with a byte order mark, which TOML does not know.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        // Taken off before the ASCII copy is made, so columns on the first line do not count the
        // mark.
        text.remove_prefix(3);
    }
    const AsciiToml ascii(text);
    if (!ascii.ok()) {
        // The hint hangs on how AsciiToml begins its message, so the two wordings must be changed
        // together.
        const bool outside = ascii.problem.rfind("a character outside quotes", 0) == 0;
        reading.problems.push_back({{ascii.problemLine, ascii.problemColumn},
                                    ascii.problem + (outside ? "; names with letters beyond ASCII go in quotes, as in "
                                                               "picture = \"Café.jpg\""
                                                             : "")});
        return reading;
    }
    // Declared after `ascii`, so it is destroyed first and ReadText does not point at a dead
    // object. It must also come before the parse error is placed, which needs the columns of the
    // original.
    const ColumnsOf columns(ascii);
    toml::parse_result parsed = toml::parse(ascii.text);
    if (!parsed) {
        const toml::parse_error& error = parsed.error();
        reading.problems.push_back({PlaceOf(error.source()), "not valid TOML: " + std::string(error.description())});
        return reading;
    }
    Reader(reading).Read(parsed.table());
    return reading;
}

// Accepts both kinds of slash. "show.toml" gives ".", "/show.toml" gives "/" and "shows/a.toml"
// gives "shows".
std::string ShowFolder(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

ShowReading ReadShowFile(const std::string& path) {
    const std::string folder = ShowFolder(path);
    // Asked before the file is opened, because opening something like a pipe can wait without end.
    if (std::string what = NotARegularFile(path); !what.empty()) {
        ShowReading reading;
        reading.show.folder = folder;
        reading.problems.push_back({{}, "cannot be read: " + what});
        return reading;
    }
    std::ifstream file(path, std::ios::binary);
    std::string text;
    if (file) {
        // One byte more than allowed: a larger file then fills the buffer, and ReadShowText
        // refuses it by its size without the rest being loaded.
        text.resize(LargestShowFile + 1);
        file.read(text.data(), static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<size_t>(file.gcount()));
    }
    // Reaching the end before the buffer is full sets the fail bit along with the end bit, so a
    // short file is no error. A failed open sets the fail bit alone. An empty file counts as read
    // and goes on as empty text.
    if (!file && !file.eof()) {
        ShowReading reading;
        reading.show.folder = folder;
        reading.problems.push_back({{}, "cannot be read (missing, a folder, or not allowed)"});
        return reading;
    }
    return ReadShowText(text, folder);
}

std::string WriteShow(const Show& show, const ShowWriting& how) {
    return Writer(show, how).Write();
}

std::string ShowText(const Show& show) {
    ShowWriting how;
    // Write puts the header out as it stands with the first key right behind it, so each line
    // needs its # and the last one its line break.
    how.header =
        "# A show for dwip-this: times are music time, as seconds (83.5) or \"m:ss.s\".\n"
        "# Files are relative to this file's folder. Check it with: dwip-this --check FILE\n";
    return WriteShow(show, how);
}
