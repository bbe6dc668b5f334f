// Windows: creation, destruction, showing, focus and the frame arithmetic.
#include <langinfo.h>

#include <algorithm>
#include <clocale>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../message_queue.h"
#include "win32_sdl.h"

namespace {

// Handles are the addresses of these separately allocated records, so they stay valid as the
// vector grows. New windows go to the back, which makes the front one the oldest.
std::vector<std::unique_ptr<HWND__>>& Windows() {
    static std::vector<std::unique_ptr<HWND__>> windows;
    return windows;
}

// The cursor shows while this is 0 or more.
int cursorCount = 0;

bool IsOverlapped(DWORD style) {
    // WS_OVERLAPPED is 0 and cannot be tested as a bit, so the style is recognised by the absence
    // of the other two.
    return (style & WS_POPUP) == 0 && (style & WS_CHILD) == 0;
}

Uint32 SdlFlagsFor(DWORD style, int width, int height) {
    // Windows start hidden, and ShowWindow reveals them.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (style & WS_THICKFRAME) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    if (!IsOverlapped(style)) {
        flags |= SDL_WINDOW_BORDERLESS;
        // Null until a mode has been chosen. After a switch to 800 by 600, a pop-up with an 800 by
        // 600 client area becomes full screen, while a 640 by 480 one is just borderless.
        const SDL_DisplayMode* mode = win32sdl::FullscreenDisplayMode();
        // A pop-up covering the mode that was switched to is a full-screen window.
        if (mode && mode->w == width && mode->h == height) {
            flags |= SDL_WINDOW_FULLSCREEN;
        }
    }
    return flags;
}

}  // namespace

namespace win32sdl {

bool IsWindow(HWND window) {
    // Only addresses are compared, so a handle whose window is gone can be tested without touching
    // freed memory.
    return window && std::any_of(Windows().begin(), Windows().end(),
                                 [window](const std::unique_ptr<HWND__>& w) { return w.get() == window; });
}

HWND WindowForSdlId(Uint32 id) {
    for (auto& w : Windows()) {
        if (w->sdl && SDL_GetWindowID(w->sdl) == id) {
            return w.get();
        }
    }
    return nullptr;
}

HWND FirstWindow() {
    return Windows().empty() ? nullptr : Windows().front().get();
}

bool ClassInUse(const std::string& className) {
    return std::any_of(Windows().begin(), Windows().end(),
                       [&className](const std::unique_ptr<HWND__>& w) { return w->className == className; });
}

RECT FrameMargins(DWORD style) {
    RECT margins{0, 0, 0, 0};
    if (!IsOverlapped(style)) {
        return margins;
    }
    // Sizes of a standard Windows frame at 96 dpi: sizing border and caption.
    const LONG border = (style & WS_THICKFRAME) ? 8 : 3;
    margins.left = border;
    margins.right = border;
    margins.bottom = border;
    // WS_CAPTION is made of two bits, and both must be set. A sizable window with a caption gets 8
    // + 23 = 31 at the top and 8 elsewhere; a fixed one gets 26 and 3.
    margins.top = border + ((style & WS_CAPTION) == WS_CAPTION ? 23 : 0);
    return margins;
}

void LeaveFullscreen() {
    for (auto& w : Windows()) {
        if (SDL_GetWindowFlags(w->sdl) & SDL_WINDOW_FULLSCREEN) {
            SDL_SetWindowFullscreen(w->sdl, 0);
        }
    }
}

void SetActive(HWND window, bool active, bool post) {
    // A change is announced once: when SDL reports a focus that the program's own call has already
    // set, nothing more is sent.
    if (!IsWindow(window) || window->active == active) {
        return;
    }
    // Stored before the window is told, so a procedure that asks for the same state again returns
    // at the check above.
    window->active = active;
    const WPARAM wParam = MAKEWPARAM(active ? WA_ACTIVE : WA_INACTIVE, window->minimized ? 1 : 0);
    // Changes reported by SDL are queued, while those the program makes through ShowWindow or
    // SetForegroundWindow reach the procedure before the call returns.
    if (post) {
        Post(window, WM_ACTIVATE, wParam, 0);
    } else {
        Send(window, WM_ACTIVATE, wParam, 0);
    }
    if (active) {
        // The saver is held off unless the window lets the request through to
        // DefWindowProcA, which allows it again.
        SDL_DisableScreenSaver();
        // Posted rather than sent, so the answer comes when the message loop reaches these two
        // requests, and the saver stays off until then.
        Post(window, WM_SYSCOMMAND, SC_SCREENSAVE, 0);
        Post(window, WM_SYSCOMMAND, SC_MONITORPOWER, 2);
    } else {
        SDL_EnableScreenSaver();
    }
}

}  // namespace win32sdl

int WINAPI ShowCursor(BOOL bShow) {
    // Calls add up: two hides take the count to -2, and one show brings it to -1, which still
    // leaves the cursor hidden.
    cursorCount += bShow ? 1 : -1;
    // The count is kept even before video starts, but SDL is told only while it runs.
    if (win32sdl::VideoStarted()) {
        SDL_ShowCursor(cursorCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    }
    return cursorCount;
}

BOOL WINAPI AdjustWindowRectEx(RECT* lpRect, DWORD dwStyle, BOOL, DWORD) {
    if (!lpRect) {
        return FALSE;
    }
    // These are the margins CreateWindowExA takes off again: a 640 by 480 client area with sizing
    // border and caption grows to 656 by 519, and comes back as 640 by 480.
    const RECT margins = win32sdl::FrameMargins(dwStyle);
    lpRect->left -= margins.left;
    lpRect->top -= margins.top;
    lpRect->right += margins.right;
    lpRect->bottom += margins.bottom;
    return TRUE;
}

HWND WINAPI CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X, int Y,
                            int nWidth, int nHeight, HWND, HMENU, HINSTANCE, LPVOID) {
    WNDPROC proc = win32sdl::ClassProcedure(lpClassName);
    // Video must have been started already; it is not started here.
    if (!proc || !win32sdl::VideoStarted()) {
        return nullptr;
    }
    // SDL sizes windows by their client area; the frame belongs to the window manager.
    const RECT margins = win32sdl::FrameMargins(dwStyle);
    const int clientWidth = nWidth - margins.left - margins.right;
    const int clientHeight = nHeight - margins.top - margins.bottom;
    // At least one client pixel must remain each way: a fixed frame 6 wide leaves 6 - 3 - 3 = 0
    // and is refused.
    if (clientWidth <= 0 || clientHeight <= 0) {
        return nullptr;
    }

    // The visual is fixed when an X window is made, so the pixel format that
    // SetPixelFormat may later pick is requested here already.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    const Uint32 flags = SdlFlagsFor(dwStyle, clientWidth, clientHeight);
    SDL_Window* sdl = SDL_CreateWindow(lpWindowName ? lpWindowName : "", X, Y, clientWidth, clientHeight, flags);
    if (!sdl) {
        return nullptr;
    }
    if (flags & SDL_WINDOW_FULLSCREEN) {
        // The mode cannot be null here, since SdlFlagsFor sets the full-screen flag only when
        // there is one.
        SDL_SetWindowDisplayMode(sdl, win32sdl::FullscreenDisplayMode());
    }

    auto window = std::make_unique<HWND__>();
    window->sdl = sdl;
    window->proc = proc;
    window->className = lpClassName;
    window->style = dwStyle;
    window->exStyle = dwExStyle;
    HWND handle = window.get();
    // Listed before WM_CREATE is sent, because Send ignores a handle that is not in the list.
    Windows().push_back(std::move(window));

    // A procedure that answers -1 refuses the window, which is then taken down in the usual way,
    // WM_DESTROY included.
    if (win32sdl::Send(handle, WM_CREATE, 0, 0) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    win32sdl::Send(handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(clientWidth, clientHeight));
    return handle;
}

BOOL WINAPI DestroyWindow(HWND hWnd) {
    if (!win32sdl::IsWindow(hWnd)) {
        return FALSE;
    }
    win32sdl::Trace("call DestroyWindow\n");
    // Sent while the SDL window, the device context and the list entry still exist, so the
    // procedure can release its rendering context.
    win32sdl::Send(hWnd, WM_DESTROY, 0, 0);
    if (hWnd->active) {
        SDL_EnableScreenSaver();
    }
    // Done after WM_DESTROY, so that messages posted to the window while it was handled are
    // removed too and none keeps a dead handle.
    ForgetWindowMessages(hWnd);
    SDL_DestroyWindow(hWnd->sdl);
    delete hWnd->dc;
    auto& windows = Windows();
    // Frees the record itself, so it comes last: the steps above still read hWnd.
    windows.erase(std::remove_if(windows.begin(), windows.end(),
                                 [hWnd](const std::unique_ptr<HWND__>& w) { return w.get() == hWnd; }),
                  windows.end());
    return TRUE;
}

BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow) {
    if (!win32sdl::IsWindow(hWnd)) {
        return FALSE;
    }
    // Read before anything changes, because the result reports the earlier visibility.
    const BOOL wasVisible = (SDL_GetWindowFlags(hWnd->sdl) & SDL_WINDOW_SHOWN) != 0;
    switch (nCmdShow) {
    case SW_HIDE:
        SDL_HideWindow(hWnd->sdl);
        win32sdl::SetActive(hWnd, false, false);
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
        // The window's state and its messages follow later, when SDL's event is translated.
        SDL_MinimizeWindow(hWnd->sdl);
        break;
    case SW_RESTORE:
        SDL_RestoreWindow(hWnd->sdl);
        break;
    default:
        SDL_ShowWindow(hWnd->sdl);
        // The procedure hears that it is shown before it hears that it is active.
        win32sdl::Send(hWnd, WM_SHOWWINDOW, TRUE, 0);
        win32sdl::SetActive(hWnd, true, false);
        break;
    }
    return wasVisible;
}

// The text is taken as UTF-8, as SDL takes every window title. X converts a
// title beyond ASCII by the character type of the process's locale and drops
// it in the C locale: a UTF-8 one stands in for the moment of the call.
BOOL WINAPI SetWindowTextA(HWND hWnd, LPCSTR lpString) {
    if (!win32sdl::IsWindow(hWnd)) {
        return FALSE;
    }
    const std::string title = lpString ? lpString : "";
    const bool ascii = std::all_of(title.begin(), title.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    // Copied, because a later setlocale call may overwrite the string it returned.
    const std::string before = current ? current : "C";
    const bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    // The locale belongs to the whole process, so it is switched only for a title that needs it
    // and put back under the same condition.
    if (!ascii && !utf8) {
        std::setlocale(LC_CTYPE, "C.UTF-8");
    }
    SDL_SetWindowTitle(hWnd->sdl, title.c_str());
    if (!ascii && !utf8) {
        std::setlocale(LC_CTYPE, before.c_str());
    }
    return TRUE;
}

BOOL WINAPI SetForegroundWindow(HWND hWnd) {
    if (!win32sdl::IsWindow(hWnd)) {
        return FALSE;
    }
    SDL_RaiseWindow(hWnd->sdl);
    // Marks the window active at once; the focus event that SDL may report later then changes
    // nothing.
    win32sdl::SetActive(hWnd, true, false);
    return TRUE;
}

HWND WINAPI SetFocus(HWND hWnd) {
    if (!win32sdl::IsWindow(hWnd)) {
        return nullptr;
    }
    HWND previous = nullptr;
    for (auto& w : Windows()) {
        // The window itself does not count as its predecessor: if it alone is active, the result
        // is null.
        if (w->active && w.get() != hWnd) {
            previous = w.get();
        }
    }
    SDL_SetWindowInputFocus(hWnd->sdl);
    // Sent at each call, even when the window already had the focus.
    win32sdl::Send(hWnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    return previous;
}
