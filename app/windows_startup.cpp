// Before WinMain: a program built for the windowed subsystem has no console;
// started from one, its messages and answers still go there (unless they are
// already redirected), and the console's stop requests reach it.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "app/command_line.h"
#include "stop_signals.h"

namespace {

bool Missing(DWORD stream) {
    const HANDLE handle = GetStdHandle(stream);
    return handle == nullptr || handle == INVALID_HANDLE_VALUE;
}

struct Startup {
    Startup() {
        const bool noError = Missing(STD_ERROR_HANDLE);
        const bool noOutput = Missing(STD_OUTPUT_HANDLE);
        if ((noError || noOutput) && AttachConsole(ATTACH_PARENT_PROCESS)) {
            if (noError) {
                std::freopen("CONOUT$", "w", stderr);
            }
            if (noOutput) {
                std::freopen("CONOUT$", "w", stdout);
            }
        }
        const int answered = AnswerCommandLine(__argc, __argv);
        if (answered >= 0) {
            std::fflush(stdout);
            std::exit(answered);
        }
        CatchStopSignals();
    }
};

Startup startup;

}  // namespace
