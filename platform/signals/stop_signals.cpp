#include "stop_signals.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "stop_actions.h"

namespace {

// Read by worker threads too: an atomic, which a handler may also set
// when it is lock-free.
std::atomic<int> Received{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");
int WakeFds[2] = {-1, -1};

void OnSignal(int signal) {
    const int saved = errno;
    int expected = 0;
    if (Received.compare_exchange_strong(expected, signal)) {
        const char byte = 1;
        ssize_t ignored = write(WakeFds[1], &byte, 1);
        (void)ignored;
    }
    errno = saved;
}

void Watch() {
    char byte = 0;
    while (read(WakeFds[0], &byte, 1) < 0 && errno == EINTR) {
    }
    RunStopActions();
}

}  // namespace

void CatchStopSignals() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (pipe2(WakeFds, O_CLOEXEC) != 0) {
            return;
        }
        // The watcher waits for the whole life of the process.
        std::thread(Watch).detach();
        struct sigaction action {};
        action.sa_handler = OnSignal;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
            sigaction(signal, &action, nullptr);
        }
    });
}

int StopSignal() {
    return Received;
}

void EndChildProcesses() {
    const pid_t self = getpid();
    DIR* processes = opendir("/proc");
    if (!processes) {
        return;
    }
    while (dirent* entry = readdir(processes)) {
        const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (pid <= 0) {
            continue;
        }
        char path[64];
        std::snprintf(path, sizeof(path), "/proc/%d/stat", pid);
        FILE* stat = std::fopen(path, "r");
        if (!stat) {
            continue;
        }
        // "pid (name) state ppid ...": the name may hold spaces and parentheses.
        char line[1024] = {};
        const bool read = std::fgets(line, sizeof(line), stat) != nullptr;
        std::fclose(stat);
        const char* close = read ? std::strrchr(line, ')') : nullptr;
        int parent = 0;
        if (close && std::sscanf(close + 1, " %*c %d", &parent) == 1 && parent == self) {
            // A fork of ours handles TERM as we do: only KILL ends it.
            kill(pid, SIGKILL);
        }
    }
    closedir(processes);
}
