/*
 * Plays the part of Windows for one window, with all its state in a single Win32Script.
 * RegisterClassA stores the program's window procedure; creating, showing and closing the window
 * then call it directly, before the Win32 call returns. Posted messages instead wait in the
 * script's queue until PeekMessageA hands them out and DispatchMessageA passes them to the same
 * procedure. The class must therefore be registered before a message can reach the program, and
 * ResetScript forgets the procedure along with everything else.
 */
#include "scripted_win32.h"

#include <cstdio>
#include <string>

#include "call_log.h"

Win32Script& ScriptState() {
    static Win32Script script;
    return script;
}

namespace {

struct Token {};
// Only the addresses serve, as handles that are non-null and differ from one another; nothing here
// reads through them.
Token module, window, deviceContext, renderContext, icon, cursor;

std::string Hex(uint64_t value) {
    char text[32];
    std::snprintf(text, sizeof(text), "0x%llx", static_cast<unsigned long long>(value));
    return text;
}

// Looking a name up does not remove it, so the function goes on failing until the test erases the
// name or resets the script.
bool Fails(const char* name) {
    return Script.failing.count(name) != 0;
}

LRESULT SendToWindow(UINT message, WPARAM wParam, LPARAM lParam) {
    // Before a class is registered there is no procedure to call, and the message is answered with
    // 0.
    return Script.windowProc ? Script.windowProc(ScriptedWindow(), message, wParam, lParam) : 0;
}

}  // namespace

void ResetScript() {
    Script = Win32Script{};
    CallLog().clear();
    // A hook left in place could refer to locals of a test that has ended.
    OnCall() = nullptr;
}

MSG Message(UINT message, WPARAM wParam, LPARAM lParam) {
    MSG msg{};
    // A quit message belongs to the thread and not to a window, so it carries no handle.
    msg.hwnd = message == WM_QUIT || message == NoMessage ? nullptr : ScriptedWindow();
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    return msg;
}

HWND ScriptedWindow() {
    return reinterpret_cast<HWND>(&window);
}

HMODULE WINAPI GetModuleHandleA(LPCSTR name) {
    LogCall(std::string("GetModuleHandleA ") + (name ? name : "null"));
    return reinterpret_cast<HMODULE>(&module);
}

WORD WINAPI RegisterClassA(const WNDCLASSA* wc) {
    LogCall("RegisterClassA " + std::string(wc->lpszClassName) + " style=" + Hex(wc->style) +
            " icon=" + (wc->hIcon ? "yes" : "no") + " cursor=" + (wc->hCursor ? "yes" : "no") +
            " extra=" + std::to_string(wc->cbClsExtra) + "," + std::to_string(wc->cbWndExtra));
    if (Fails("RegisterClassA")) {
        return 0;
    }
    // Stored only on success: after a failed registration no message reaches this procedure.
    Script.windowProc = wc->lpfnWndProc;
    return 0xC001;
}

BOOL WINAPI UnregisterClassA(LPCSTR name, HINSTANCE instance) {
    LogCall(std::string("UnregisterClassA ") + name + (instance ? " instance" : " null"));
    return Fails("UnregisterClassA") ? FALSE : TRUE;
}

HICON WINAPI LoadIconA(HINSTANCE, LPCSTR name) {
    // The name is taken as a resource number cast to a pointer, so its value is printed and never
    // read as text; IDI_APPLICATION shows as 32512.
    LogCall("LoadIconA " + std::to_string(reinterpret_cast<uintptr_t>(name)));
    return reinterpret_cast<HICON>(&icon);
}

HCURSOR WINAPI LoadCursorA(HINSTANCE, LPCSTR name) {
    LogCall("LoadCursorA " + std::to_string(reinterpret_cast<uintptr_t>(name)));
    return reinterpret_cast<HCURSOR>(&cursor);
}

LONG WINAPI ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags) {
    // A null mode restores the desktop's own settings. That succeeds even when displayChangeResult
    // makes the change to a new mode fail.
    if (!mode) {
        LogCall("ChangeDisplaySettingsA null " + std::to_string(flags));
        return DISP_CHANGE_SUCCESSFUL;
    }
    LogCall("ChangeDisplaySettingsA " + std::to_string(mode->dmPelsWidth) + "x" + std::to_string(mode->dmPelsHeight) +
            "x" + std::to_string(mode->dmBitsPerPel) + " size=" + std::to_string(mode->dmSize) +
            " fields=" + Hex(mode->dmFields) + " flags=" + std::to_string(flags));
    return Script.displayChangeResult;
}

int WINAPI ShowCursor(BOOL show) {
    LogCall(std::string("ShowCursor ") + (show ? "TRUE" : "FALSE"));
    // Windows returns the display counter, which starts at 0 with a mouse present. Hiding gives -1
    // and showing gives 0, so a loop that repeats until the sign is right ends after one call.
    return show ? 0 : -1;
}

BOOL WINAPI AdjustWindowRectEx(RECT* rect, DWORD style, BOOL, DWORD) {
    // Nominal Windows frame of an overlapped window.
    if (!(style & WS_POPUP)) {
        // A client area of 0,0 to 800,600 becomes -8,-31 to 808,608, a window of 816x639.
        // CreateWindowExA takes the same margins off again, so the two must change together.
        rect->left -= 8;
        rect->top -= 31;
        rect->right += 8;
        rect->bottom += 8;
    }
    LogCall("AdjustWindowRectEx style=" + Hex(style));
    return TRUE;
}

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width,
                            int height, HWND parent, HMENU menu, HINSTANCE, LPVOID param) {
    LogCall("CreateWindowExA ex=" + Hex(exStyle) + " class=" + className + " title=" + title + " style=" + Hex(style) +
            " at=" + std::to_string(x) + "," + std::to_string(y) + " size=" + std::to_string(width) + "x" +
            std::to_string(height) + (parent || menu || param ? " extras" : ""));
    if (Fails("CreateWindowExA")) {
        return nullptr;
    }
    Script.windowExists = true;
    // Win32 sends the first size message from inside creation, before any context exists.
    const bool overlapped = !(style & WS_POPUP);
    // Takes the frame off to report the client size: 816x639 less 16 and 39 gives 800x600. A popup
    // has no frame and reports its full size.
    SendToWindow(WM_SIZE, SIZE_RESTORED, MAKELPARAM(width - (overlapped ? 16 : 0), height - (overlapped ? 39 : 0)));
    return ScriptedWindow();
}

BOOL WINAPI DestroyWindow(HWND) {
    LogCall("DestroyWindow");
    // The window counts as gone even when the call is scripted to fail, and no WM_DESTROY is sent.
    Script.windowExists = false;
    return Fails("DestroyWindow") ? FALSE : TRUE;
}

BOOL WINAPI ShowWindow(HWND, int show) {
    LogCall("ShowWindow " + std::to_string(show));
    // The activation reaches the window procedure before ShowWindow returns, so the program must
    // be ready for it by then.
    SendToWindow(WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0);
    return FALSE;
}

BOOL WINAPI SetForegroundWindow(HWND) {
    LogCall("SetForegroundWindow");
    return TRUE;
}

HWND WINAPI SetFocus(HWND) {
    LogCall("SetFocus");
    return nullptr;
}

// As Windows does: the first message within the range (any, when both ends
// are 0); a pass with no message only where any message is asked for.
BOOL WINAPI PeekMessageA(MSG* msg, HWND, UINT first, UINT last, UINT remove) {
    const bool any = first == 0 && last == 0;
    for (auto it = Script.queue.begin(); it != Script.queue.end(); ++it) {
        // A filtered request steps over NoMessage entries and leaves them queued. With NoMessage
        // ahead of a WM_KEYDOWN, a request for key messages gets the key, and the next unfiltered
        // one still meets the empty pass.
        if (!any && (it->message == NoMessage || it->message < first || it->message > last)) {
            continue;
        }
        // Copied before the erase, which invalidates the iterator.
        const MSG next = *it;
        // A NoMessage entry is used up only by a removing call; a mere look leaves it to end the
        // next unfiltered pass too.
        if (remove & PM_REMOVE) {
            Script.queue.erase(it);
        }
        if (next.message == NoMessage) {
            return FALSE;
        }
        *msg = next;
        LogCall("PeekMessageA " + Hex(next.message));
        return TRUE;
    }
    return FALSE;
}

BOOL WINAPI TranslateMessage(const MSG* msg) {
    LogCall("TranslateMessage " + Hex(msg->message));
    return FALSE;
}

LRESULT WINAPI DispatchMessageA(const MSG* msg) {
    LogCall("DispatchMessageA " + Hex(msg->message));
    return Script.windowProc ? Script.windowProc(msg->hwnd, msg->message, msg->wParam, msg->lParam) : 0;
}

LRESULT WINAPI DefWindowProcA(HWND, UINT message, WPARAM wParam, LPARAM) {
    LogCall("DefWindowProcA " + Hex(message) + " " + Hex(wParam));
    // Windows uses the low four bits of a system command itself, so they are masked off: 0xF063
    // still counts as SC_CLOSE, 0xF060. The resulting WM_CLOSE goes straight to the window
    // procedure; if that passes it back here, it is only logged and the window stays.
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) {
        return SendToWindow(WM_CLOSE, 0, 0);
    }
    return 0;
}

void WINAPI PostQuitMessage(int code) {
    LogCall("PostQuitMessage " + std::to_string(code));
    // Goes to the back of the queue, so messages already waiting are handed out before the quit.
    Script.queue.push_back(Message(WM_QUIT, static_cast<WPARAM>(code)));
}

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    LogCall(std::string("MessageBoxA ") + caption + "|" + text + "|" + Hex(type) + (owner ? "|owned" : ""));
    if ((type & MB_TYPEMASK) == MB_YESNO) {
        return Script.yesNoAnswer;
    }
    return IDOK;
}

HDC WINAPI GetDC(HWND) {
    LogCall("GetDC");
    return Fails("GetDC") ? nullptr : reinterpret_cast<HDC>(&deviceContext);
}

int WINAPI ReleaseDC(HWND, HDC) {
    LogCall("ReleaseDC");
    return Fails("ReleaseDC") ? 0 : 1;
}

int WINAPI ChoosePixelFormat(HDC, const PIXELFORMATDESCRIPTOR* pfd) {
    LogCall("ChoosePixelFormat size=" + std::to_string(pfd->nSize) + " version=" + std::to_string(pfd->nVersion) +
            " flags=" + Hex(pfd->dwFlags) + " type=" + std::to_string(pfd->iPixelType) +
            " colour=" + std::to_string(pfd->cColorBits) + " depth=" + std::to_string(pfd->cDepthBits) +
            " stencil=" + std::to_string(pfd->cStencilBits) + " accum=" + std::to_string(pfd->cAccumBits) +
            " layer=" + std::to_string(pfd->iLayerType));
    // Any non-zero index means success; this one reappears in the SetPixelFormat entry if the
    // program passes on the format it was given.
    return Fails("ChoosePixelFormat") ? 0 : 7;
}

BOOL WINAPI SetPixelFormat(HDC, int format, const PIXELFORMATDESCRIPTOR*) {
    LogCall("SetPixelFormat " + std::to_string(format));
    return Fails("SetPixelFormat") ? FALSE : TRUE;
}

HGLRC WINAPI wglCreateContext(HDC) {
    LogCall("wglCreateContext");
    return Fails("wglCreateContext") ? nullptr : reinterpret_cast<HGLRC>(&renderContext);
}

BOOL WINAPI wglMakeCurrent(HDC dc, HGLRC context) {
    LogCall(std::string("wglMakeCurrent ") + (dc ? "dc" : "null") + " " + (context ? "rc" : "null"));
    // Releasing the context has a failure name of its own, so a test can let the context become
    // current and fail only its release.
    return Fails(context ? "wglMakeCurrent" : "wglMakeCurrent null") ? FALSE : TRUE;
}

BOOL WINAPI wglDeleteContext(HGLRC) {
    LogCall("wglDeleteContext");
    return Fails("wglDeleteContext") ? FALSE : TRUE;
}

BOOL WINAPI SwapBuffers(HDC dc) {
    LogCall(std::string("SwapBuffers ") + (dc ? "dc" : "null"));
    return TRUE;
}

BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    frequency->QuadPart = Script.frequency;
    return TRUE;
}

BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* counter) {
    // The reading is the value before the step. With a step of 16667 at the default frequency of
    // 1000000, readings run 0, 16667, 33334, about 16.7 ms apart; with the default step of 0, time
    // stands still.
    counter->QuadPart = Script.counter;
    Script.counter += Script.counterStep;
    LogCall("QueryPerformanceCounter");
    return TRUE;
}
