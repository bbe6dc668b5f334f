// Messages on standard error: one line each, with the program's name before
// it ("dwip-this: the music ..."), control characters shown as escapes so
// that a file's name cannot drive the terminal. Errors and warnings are
// always written; notes unless the program is asked to be quiet; details
// only when DWIP_LOG=detail is in the environment.
#pragma once

#include <exception>
#include <string>

enum class LogLevel { Error, Warning, Note, Detail };

// The name before every line: set once, at the program's start.
void SetLogName(const char* program);
const char* LogName();
// The most detailed level written (DWIP_LOG=detail raises it to Detail).
void SetLogLevel(LogLevel most);

void Log(LogLevel level, const std::string& text);
inline void LogError(const std::string& text) { Log(LogLevel::Error, text); }
inline void LogWarning(const std::string& text) { Log(LogLevel::Warning, text); }
inline void LogNote(const std::string& text) { Log(LogLevel::Note, text); }
inline void LogDetail(const std::string& text) { Log(LogLevel::Detail, text); }

// A line without the program's name: a problem placed in a file,
// "FILE:LINE:COLUMN: what is wrong", as compilers write theirs, or a line
// that goes on with the one before.
void LogBare(const std::string& placed);

// Text for a terminal: control characters (but tabs) as \xNN.
std::string Printable(const std::string& text);

// What a program's main returns when `body` throws what nothing caught: the
// exception told as an error, status 1, instead of an abort.
template <typename Body>
int TellingExceptions(Body body) {
    try {
        return body();
    } catch (const std::exception& e) {
        LogError(std::string("stopped by an unexpected error: ") + e.what());
    } catch (...) {
        LogError("stopped by an unexpected error");
    }
    return 1;
}
