/*
 * Keeps the registered stop actions and runs each registration once: the lock settles whether it
 * lands in the runner's copy or finds the stop already fired.
 */
#include "stop_actions.h"

#include <mutex>
#include <vector>

#include "stop_signals.h"

namespace {

std::mutex actionsLock;
std::vector<void (*)()> actions;
bool fired = false;

}  // namespace

void RunStopActions() {
    std::vector<void (*)()> now;
    {
        std::lock_guard<std::mutex> guard(actionsLock);
        if (fired) {
            return;
        }
        fired = true;
        now = actions;
    }
    // Run outside the lock, so an action may register another.
    for (auto action : now) {
        action();
    }
}

void WhenStopSignalled(void (*action)()) {
    bool now = false;
    {
        std::lock_guard<std::mutex> guard(actionsLock);
        actions.push_back(action);
        now = fired;
    }
    if (now) {
        action();
    }
}
