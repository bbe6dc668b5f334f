#include "app/window_title.h"

#include <windows.h>

#include "app/render_window.h"

void SetWindowTitle(const std::string& title) {
#ifdef _WIN32
    // Windows' own ANSI calls would read UTF-8 in the user's code page.
    const int length = MultiByteToWideChar(CP_UTF8, 0, title.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<size_t>(length > 0 ? length : 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, title.c_str(), -1, wide.data(), length);
    SetWindowTextW(WindowHandle, wide.c_str());
#else
    SetWindowTextA(WindowHandle, title.c_str());
#endif
}
