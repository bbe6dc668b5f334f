// Every key a show file may hold, in one table: the part it belongs to, what
// it takes, its default, what it means, and where its value lives in the
// show model. The reader, the writer, the fitter's writer, the refit's list
// of moments, --check's "did you mean" and the README's key table all come
// from it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "show/show.h"

// The parts of a show file: the top, three tables, and the rows of two.
enum class ShowTable { Top, Logo, Main, Photos, Credits, Slides };

enum class KeyType {
    File,    // a file's name in quotes
    Text,    // any text in quotes
    Time,    // a moment of the music
    Number,  // a number within bounds
    Choice,  // one of a few words
    Rows,    // the rows of a part, each a [[table]]
    Table,   // a part of its own: [logo], [main], [credits]
};

struct ShowKey {
    ShowTable table;
    const char* name;
    KeyType type;
    const char* shownDefault;  // as the README shows it
    const char* meaning;       // the README's words

    bool needed = false;       // a row without it is refused
    bool noneAllowed = false;  // a File: "" goes without it
    // A Number's bounds (`above`: the lower one is not allowed itself), the
    // word after them ("units"), and 0 refused whatever the bounds.
    double low = -1e6;
    double high = 1e6;
    bool above = false;
    const char* unit = "";
    bool nonZero = false;
    // A Text's form: false, with the problem, for a text it does not take.
    bool (*textForm)(std::string_view text, std::string* problem) = nullptr;
    // A Choice's words, in the order of the model's values.
    std::vector<const char*> choices;

    // Where the value lives: in the show, or in row `row` of the key's part.
    MusicTime* (*time)(Show&, size_t row) = nullptr;
    float* (*number)(Show&, size_t row) = nullptr;
    std::string* (*text)(Show&, size_t row) = nullptr;
    int (*getChoice)(const Show&, size_t row) = nullptr;
    void (*setChoice)(Show&, size_t row, int value) = nullptr;
    // A File that names a picture: its index, and how the picture is drawn
    // (its quad and nearest distance, once the row's other keys are read).
    int* (*picture)(Show&, size_t row) = nullptr;
    ShowPicture (*use)(const Show&, size_t row) = nullptr;
    // Written out only when this holds (always when null).
    bool (*written)(const Show&, size_t row) = nullptr;
};

const std::vector<ShowKey>& ShowSchema();
// The keys of one part, in the order they are written.
std::vector<const ShowKey*> KeysOf(ShowTable table);
// The key of that name in that part; null when there is none.
const ShowKey* FindKey(ShowTable table, std::string_view name);

// How the part is written as a header: "[logo]", "[[main.photos]]"; "" for the top.
const char* TableHeader(ShowTable table);
// Its name inside its parent table ("logo", "photos").
const char* TableName(ShowTable table);
// Whose a moment of the part is, for messages: "the logo's ", "" for rows.
const char* MomentOwner(ShowTable table);
// The part a Rows or Table key holds (Photos for main's `photos`).
ShowTable PartTable(const ShowKey& key);
// How many rows the part has in a show (1 for the tables).
size_t RowCount(const Show& show, ShowTable table);

// A row as a show file begins it before its keys are read.
PhotoRow DefaultPhotoRow();
Slide DefaultSlide();

// The README's table of keys, as Markdown rows (key, default, meaning).
std::string SchemaMarkdown();
