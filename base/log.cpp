/*
 * Writes messages to standard error, filtered by level and with control characters escaped. The
 * program's name and the level are atomics, so one thread may set them while another logs.
 */
#include "base/log.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<const char*> Name{"dwip-this"};

LogLevel Initial() {
    const char* asked = std::getenv("DWIP_LOG");
    return asked && std::strcmp(asked, "detail") == 0 ? LogLevel::Detail : LogLevel::Note;
}

std::atomic<LogLevel> Most{Initial()};

}  // namespace

void SetLogName(const char* program) {
    // Only the pointer is kept, so the text must outlive all later logging.
    Name = program;
}

const char* LogName() {
    return Name;
}

void SetLogLevel(LogLevel most) {
    Most = Initial() == LogLevel::Detail ? LogLevel::Detail : most;
}

std::string Printable(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up would be negative without this cast, fall below
        // 0x20 and be escaped, spoiling UTF-8 text.
        const unsigned char u = static_cast<unsigned char>(c);
        if ((u < 0x20 && c != '\t') || u == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", u);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

void LogBare(const std::string& placed) {
    std::fputs((Printable(placed) + "\n").c_str(), stderr);
}

void Log(LogLevel level, const std::string& text) {
    if (level > Most.load()) {
        return;
    }
    // One call a line: lines from other threads never interleave within it.
    const std::string line = std::string(Name.load()) + ": " + Printable(text) + "\n";
    std::fputs(line.c_str(), stderr);
}
