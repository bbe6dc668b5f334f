// The message queue: window-system events become Win32 messages.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include "../message_queue.h"
#include "stop_signals.h"
#include "win32_sdl.h"

namespace {


// Where input without a window of its own goes: the focused window, else the first one.
HWND InputWindow() {
    // SDL may report no focus, or a window that is not in the list; both cases fall back to the
    // first window, and the result is null when there are no windows.
    SDL_Window* focused = SDL_GetKeyboardFocus();
    HWND window = focused ? win32sdl::WindowForSdlId(SDL_GetWindowID(focused)) : nullptr;
    return window ? window : win32sdl::FirstWindow();
}

void PostClientSize(HWND window) {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window->sdl, &width, &height);
    // The width goes in the low word and the height in the high word: 640 by 480 becomes
    // 0x01E00280.
    win32sdl::Post(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(width, height));
}

// Back from the task bar: the window is told its size and that it is active again.
void Restore(HWND window) {
    // Cleared before SetActive, which reports the minimized state in the high word of wParam.
    window->minimized = false;
    // SetActive returns early when the state is unchanged, so the window is marked inactive first
    // to make sure that WM_ACTIVATE goes out.
    window->active = false;
    PostClientSize(window);
    win32sdl::SetActive(window, true, true);
}

void TranslateWindowEvent(const SDL_WindowEvent& event) {
    HWND window = win32sdl::WindowForSdlId(event.windowID);
    if (!window) {
        return;
    }
    switch (event.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
        // A repeated event posts nothing more.
        if (!window->minimized) {
            window->minimized = true;
            // The state is set here rather than through SetActive; a focus loss that arrives
            // afterwards finds the window already inactive and is ignored.
            window->active = false;
            win32sdl::Post(window, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 1), 0);
            win32sdl::Post(window, WM_SIZE, SIZE_MINIMIZED, 0);
            SDL_EnableScreenSaver();
        }
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        if (window->minimized) {
            Restore(window);
        }
        break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
        // X11 sends no restore event for a window mapped again after iconifying.
        if (window->minimized && !(SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_MINIMIZED)) {
            Restore(window);
        }
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        win32sdl::SetActive(window, true, true);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        win32sdl::SetActive(window, false, true);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        // data1 and data2 are the new client width and height.
        win32sdl::Post(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(event.data1, event.data2));
        break;
    case SDL_WINDOWEVENT_CLOSE:
        // Closing is a request: the window's procedure may swallow it, or pass it to
        // DefWindowProcA, which goes on to WM_CLOSE and DestroyWindow.
        win32sdl::Post(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    default:
        break;
    }
}

void TranslateKeyEvent(const SDL_KeyboardEvent& event) {
    HWND window = win32sdl::WindowForSdlId(event.windowID);
    if (!window) {
        window = InputWindow();
    }
    const int vk = win32sdl::VirtualKeyFromSdl(event.keysym.sym);
    if (!window || vk == 0) {
        return;
    }
    const bool alt = (event.keysym.mod & KMOD_ALT) != 0;
    const bool down = event.type == SDL_KEYDOWN;
    // lParam as Win32 packs it: repeat count, scan code, context and transition bits.
    LPARAM lParam = 1 | ((event.keysym.scancode & 0xFF) << 16);
    // Bit 29 says that Alt is held; DefWindowProcA tests it to recognise Alt+F4.
    if (alt) {
        lParam |= 1 << 29;
    }
    // Bit 30 says that the key was down before this message, which holds for a repeat and for a
    // release but not for a first press.
    if (!down || event.repeat) {
        lParam |= 1 << 30;
    }
    if (!down) {
        // Bit 31 marks a release, so a release carries both 30 and 31. The unsigned 1 keeps the
        // shift from overflowing a signed int.
        lParam |= static_cast<LPARAM>(1u << 31);
    }
    // Alt is tested by its own code as well, because its release can arrive after the modifier
    // state has dropped it. F10 counts as a system key even without Alt, as on Windows.
    const bool system = alt || vk == VK_F10 || vk == VK_MENU;
    UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    win32sdl::Post(window, message, static_cast<WPARAM>(vk), lParam);
}

void TranslateEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_WINDOWEVENT:
        TranslateWindowEvent(event.window);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        TranslateKeyEvent(event.key);
        break;
    case SDL_QUIT: {
        // A termination signal: ask the window to close, as the window manager would.
        HWND window = InputWindow();
        // With no window there is nobody to ask, and the event is dropped.
        if (window) {
            win32sdl::Post(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        break;
    }
    default:
        break;
    }
}


}  // namespace

namespace win32sdl {

void Trace(const char* format, ...) {
    // The environment is read at the first call only; changing the variable later has no effect.
    static const bool trace = std::getenv("WIN32_SDL_TRACE") != nullptr;
    if (trace) {
        va_list arguments;
        va_start(arguments, format);
        std::vfprintf(stderr, format, arguments);
        va_end(arguments);
    }
}


LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The handle is checked against the window list before it is read, so a message for a
    // destroyed window yields 0.
    if (!IsWindow(window) || !window->proc) {
        return 0;
    }
    return window->proc(window, message, wParam, lParam);
}

// A null window is allowed: the message then belongs to the thread, as WM_QUIT does.
void Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG msg{};
    msg.hwnd = window;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = SDL_GetTicks();
    QueueMessage(msg);
}

}  // namespace win32sdl

BOOL WINAPI PeekMessageA(MSG* lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg) {
    if (!lpMsg) {
        return FALSE;
    }
    // A termination signal ends the loop as a quit message does, with the
    // signal's usual exit code.
    static bool stopPosted = false;
    // The static flag lets a signal post one quit message, however often the loop peeks
    // afterwards.
    if (StopSignal() != 0 && !stopPosted) {
        stopPosted = true;
        // Signal 15, for example, gives exit code 143.
        PostQuitMessage(128 + StopSignal());
    }
    if (win32sdl::VideoStarted()) {
        SDL_Event event;
        // All pending SDL events are translated before the queue is searched, whatever the filter
        // and even without PM_REMOVE. Those the filter passes over stay queued for a later call.
        while (SDL_PollEvent(&event)) {
            TranslateEvent(event);
        }
    }
    return TakeQueuedMessage(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, wRemoveMsg) ? TRUE : FALSE;
}

BOOL WINAPI TranslateMessage(const MSG*) {
    // No character messages: the program reads key codes only.
    return FALSE;
}

LRESULT WINAPI DispatchMessageA(const MSG* lpMsg) {
    // A message without a window, WM_QUIT among them, ends here with 0.
    if (!lpMsg || !win32sdl::IsWindow(lpMsg->hwnd)) {
        return 0;
    }
    win32sdl::Trace("message 0x%04x wParam 0x%lx lParam 0x%lx\n", lpMsg->message,
                    static_cast<unsigned long>(lpMsg->wParam), static_cast<unsigned long>(lpMsg->lParam));
    return win32sdl::Send(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

LRESULT WINAPI DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    switch (Msg) {
    case WM_SYSKEYDOWN:
        // Alt+F4 is sent as a command to the window's own procedure, so the program can still
        // intercept the close.
        if (wParam == VK_F4 && (lParam & (1 << 29))) {
            return win32sdl::Send(hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        return 0;
    case WM_SYSCOMMAND:
        // Windows keeps the low four bits of the command for itself, so they are masked off:
        // 0xF062 is treated as SC_CLOSE, 0xF060.
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            return win32sdl::Send(hWnd, WM_CLOSE, 0, 0);
        case SC_MINIMIZE:
            if (win32sdl::IsWindow(hWnd)) {
                // No message is sent from here; WM_ACTIVATE and WM_SIZE follow when SDL reports
                // the window minimized.
                SDL_MinimizeWindow(hWnd->sdl);
            }
            return 0;
        case SC_SCREENSAVE:
        case SC_MONITORPOWER:
            // Nobody objected: the screen saver and power-saving may start.
            SDL_EnableScreenSaver();
            return 0;
        default:
            return 0;
        }
    case WM_CLOSE:
        // The handle is invalid once this returns.
        DestroyWindow(hWnd);
        return 0;
    default:
        return 0;
    }
}

void WINAPI PostQuitMessage(int nExitCode) {
    // With a null window the message survives ForgetWindowMessages for any real window. It joins
    // the back of the queue, behind messages posted earlier.
    win32sdl::Post(nullptr, WM_QUIT, static_cast<WPARAM>(nExitCode), 0);
}
