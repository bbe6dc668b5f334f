// The thread's message queue as Windows keeps it, shared by the SDL and the
// browser's Win32 stand-ins: messages in the order they were posted, taken
// by window and by message range.
#pragma once

#include <windows.h>

void QueueMessage(const MSG& msg);
// The first message for `window` (any window when null) whose number lies in
// [first, last] (any when both are 0), as PeekMessageA finds it: copied, and
// taken off the queue with PM_REMOVE. False when there is none.
bool TakeQueuedMessage(MSG* msg, HWND window, UINT first, UINT last, UINT remove);
// A window is gone: its messages go with it (a quit message stays).
void ForgetWindowMessages(HWND window);
