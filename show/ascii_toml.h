// A TOML text made ASCII before toml++ reads it: every character beyond
// ASCII in a string becomes its \u escape (a literal string turns into the
// basic string of the same value), and in a comment a '?'. toml++ 3.3 meets
// some characters beyond ASCII with undefined behaviour, wherever it looks
// at them; TOML allows them nowhere else. Columns map back to the file's own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class AsciiToml {
public:
    explicit AsciiToml(std::string_view text);

    // False when a character beyond ASCII stands outside strings and
    // comments, or the text is not UTF-8: where, and what is wrong.
    bool ok() const { return problem.empty(); }
    int problemLine = 0;
    int problemColumn = 0;
    std::string problem;

    std::string text;

    // The file's own column (characters from 1) of a column of `text`.
    int OriginalColumn(int line, int column) const;

private:
    // Where a character of the file became more than one of `text`.
    struct Widened {
        int column;    // in text
        int original;  // in the file
        int width;
    };
    std::vector<std::vector<Widened>> lines;  // from line 1
};
