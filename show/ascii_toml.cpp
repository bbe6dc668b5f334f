/*
 * Rewrites a TOML text as plain ASCII in one pass, and can turn a column of the result back into a
 * column of the file. Characters beyond ASCII become escapes inside strings and question marks in
 * comments; literal strings become basic ones, since a literal string has no escapes. Line breaks
 * are kept one for one, so only columns need OriginalColumn. A refusal ends the pass, leaving its
 * place and reason in the problem fields and the text cut short there.
 */
#include "show/ascii_toml.h"

#include <cstdio>

namespace {

// toml++ reads a dotted key's parts recursively: a key of 200,000 parts
// would overflow the stack. A show's keys have three at most.
const int MostKeyParts = 32;

bool BareKeyOrSpace(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == ' ' || c == '\t';
}

// The code point at `text[i]` and its length in bytes; 0 for a byte that
// does not start valid UTF-8.
int DecodeUtf8(std::string_view text, size_t i, char32_t* point) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const int length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (length == 0 || i + static_cast<size_t>(length) > text.size()) {
        return 0;
    }
    // The mask drops the length bits of the first byte: for C3 A9, C3 & 1F is 3, and the next
    // byte's six bits make it E9.
    char32_t value = length == 1 ? c : c & (0xFF >> (length + 1));
    for (int k = 1; k < length; ++k) {
        const unsigned char next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        value = (value << 6) | (next & 0x3F);
    }
    // The least value each length may carry, indexed by length: C0 80 would decode to 0, below
    // 0x80, and is refused as overlong.
    static const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return 0;
    }
    *point = value;
    return length;
}

std::string Escape(char32_t point) {
    char escaped[16];
    if (point > 0xFFFF) {
        std::snprintf(escaped, sizeof escaped, "\\U%08X", static_cast<unsigned>(point));
    } else {
        std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(point));
    }
    return escaped;
}

}  // namespace

AsciiToml::AsciiToml(std::string_view in) {
    enum { Normal, Comment, Basic, Literal, MultiBasic, MultiLiteral } state = Normal;
    text.reserve(in.size());
    // Lines count from 1, so entry 0 stays empty; each line break adds the next entry.
    lines.resize(2);
    int line = 1;
    int column = 1;     // of the file
    int outColumn = 1;  // of text
    int dots = 0;       // of the dotted key (or number) being read
    // One call stands for one character of the file, however many it writes, so column moves by
    // one; only a changed width needs recording.
    const auto emit = [&](const std::string& what) {
        if (what.size() != 1) {
            lines[static_cast<size_t>(line)].push_back({outColumn, column, static_cast<int>(what.size())});
        }
        text += what;
        outColumn += static_cast<int>(what.size());
        ++column;
    };
    const auto refuse = [&](const char* why) {
        problemLine = line;
        problemColumn = column;
        problem = why;
    };
    for (size_t i = 0; i < in.size();) {
        const char c = in[i];
        const bool three = i + 2 < in.size() && in[i + 1] == c && in[i + 2] == c;
        if (c == '\n') {
            text += c;
            ++i;
            ++line;
            column = outColumn = 1;
            dots = 0;
            lines.emplace_back();
            state = state == Comment ? Normal : state;
            continue;
        }
        char32_t point = 0;
        const int length = DecodeUtf8(in, i, &point);
        if (length == 0) {
            refuse("not UTF-8 text");
            return;
        }
        if (length > 1) {
            if (state == Normal) {
                refuse("a character outside quotes that TOML does not allow there");
                return;
            }
            emit(state == Comment ? "?" : Escape(point));
            i += static_cast<size_t>(length);
            continue;
        }
        switch (state) {
        case Normal:
            // A key of 32 parts has 31 dots and passes; the 32nd dot is refused. Dots inside
            // strings are not counted.
            if (c == '.' && ++dots >= MostKeyParts) {
                refuse("a dotted key of more than 32 parts; a show file's keys have three at most");
                return;
            }
            if (c != '.' && c != '"' && c != '\'' && !BareKeyOrSpace(c)) {
                dots = 0;
            }
            if (c == '#') {
                state = Comment;
            } else if (c == '"' || c == '\'') {
                // A literal string becomes the basic string of the same value.
                state = c == '"' ? (three ? MultiBasic : Basic) : (three ? MultiLiteral : Literal);
                for (int k = three ? 3 : 1; k > 0; --k) {
                    emit("\"");
                }
                i += three ? 3 : 1;
                continue;
            }
            break;
        case Basic:
        case MultiBasic:
            // The branch below takes one byte after the backslash; it would split such a letter,
            // and the rest would be refused as bad UTF-8.
            if (c == '\\' && i + 1 < in.size() && static_cast<unsigned char>(in[i + 1]) >= 0x80) {
                refuse("an escape that TOML does not know: a backslash before a letter beyond ASCII");
                return;
            }
            // The pair goes through together, so an escaped quote does not close the string. A
            // backslash at a line's end is left out, so that the break still reaches the line
            // count above.
            if (c == '\\' && i + 1 < in.size() && in[i + 1] != '\n') {
                emit("\\");
                emit(std::string(1, in[i + 1]));
                i += 2;
                continue;
            }
            if (c == '"' && (state == Basic || three)) {
                state = Normal;
            }
            break;
        case Literal:
        case MultiLiteral:
            if (c == '\'' && (state == Literal || three)) {
                for (int k = state == MultiLiteral ? 3 : 1; k > 0; --k) {
                    emit("\"");
                }
                i += state == MultiLiteral ? 3 : 1;
                state = Normal;
                continue;
            }
            // Plain characters in a literal string but special in a basic one: C:\a becomes C:\\a.
            if (c == '\\' || c == '"') {
                emit(std::string("\\") + c);
                ++i;
                continue;
            }
            break;
        case Comment:
            break;
        }
        emit(std::string(1, c));
        ++i;
    }
}

int AsciiToml::OriginalColumn(int line, int column) const {
    if (line < 1 || static_cast<size_t>(line) >= lines.size()) {
        return column;
    }
    int original = column;
    // Entries lie in rising column order, and the last one starting at or before the column
    // decides. With é at column 2 written as six characters, columns 2 to 7 give 2 and column 8
    // gives 3.
    for (const Widened& widened : lines[static_cast<size_t>(line)]) {
        if (widened.column > column) {
            break;
        }
        original = column < widened.column + widened.width ? widened.original
                                                          : widened.original + 1 + (column - widened.column - widened.width);
    }
    return original;
}
