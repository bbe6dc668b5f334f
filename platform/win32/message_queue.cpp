/*
 * Posted messages wait in one static deque: they are added at the back and searched from the
 * front, so the oldest match is returned first.
 */
#include "message_queue.h"

#include <deque>

namespace {

std::deque<MSG>& Queue() {
    static std::deque<MSG> queue;
    return queue;
}

bool Matches(const MSG& msg, HWND window, UINT first, UINT last) {
    // A message posted with no window, such as WM_QUIT, fails any filter that names one.
    if (window && msg.hwnd != window) {
        return false;
    }
    return (first == 0 && last == 0) || (msg.message >= first && msg.message <= last);
}

}  // namespace

void QueueMessage(const MSG& msg) {
    Queue().push_back(msg);
}

bool TakeQueuedMessage(MSG* msg, HWND window, UINT first, UINT last, UINT remove) {
    std::deque<MSG>& queue = Queue();
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        if (Matches(*it, window, first, last)) {
            *msg = *it;
            if (remove & PM_REMOVE) {
                queue.erase(it);
            }
            return true;
        }
    }
    return false;
}

void ForgetWindowMessages(HWND window) {
    std::deque<MSG>& queue = Queue();
    for (auto it = queue.begin(); it != queue.end();) {
        // erase returns the element after the removed one, so neighbours are not skipped.
        it = it->hwnd == window ? queue.erase(it) : it + 1;
    }
}
