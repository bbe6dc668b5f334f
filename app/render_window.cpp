/*
 * Makes the window and its OpenGL context, takes them down again, and turns window messages into
 * state that the frame loop polls. CreateRenderWindow fills the global handles step by step, and
 * DestroyRenderWindow releases those that are not null, so it serves a half-finished creation as
 * well as a normal end. RenderWindowProc records keys and activity in KeyTable and WindowActive.
 * Each size goes through ResizeView, which remembers it so that ReshapeView can fit a show of
 * another shape into the same window.
 */
#include "app/render_window.h"

#include <algorithm>
#include <cstring>

#include "gl.h"
#include "media/graphics_setup.h"
#include "scenes/view.h"
#include "show/frame_shape.h"

bool FullscreenMode = true;
bool WindowActive = true;
bool KeyTable[256] = {};
HWND WindowHandle = nullptr;
HDC DeviceContext = nullptr;
HGLRC RenderContext = nullptr;
HINSTANCE InstanceHandle = nullptr;

namespace {

const char* const WindowClassName = "OpenGL";

void ShowCreationError(const char* text) {
    MessageBoxA(nullptr, text, "ERROR", MB_OK | MB_ICONEXCLAMATION);
}

// Tears down what exists, then tells the user: in full screen the desktop must
// be back before the box appears.
bool FailCreation(const char* text) {
    // The order matters for the cause too: the text is fixed by the caller before the teardown,
    // which may show error boxes of its own first.
    DestroyRenderWindow();
    ShowCreationError(text);
    return false;
}

void ShowShutdownError(const char* text) {
    MessageBoxA(nullptr, text, "SHUTDOWN ERROR", MB_OK | MB_ICONINFORMATION);
}

PIXELFORMATDESCRIPTOR PixelFormatRequest(int bits) {
    PIXELFORMATDESCRIPTOR pfd;
    // Zeroing first leaves each field not set below at 0, which asks for nothing in particular.
    std::memset(&pfd, 0, sizeof(pfd));
    pfd.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    pfd.nVersion = 1;
    // Double buffering is what lets the frame loop draw out of sight and show a finished frame
    // with SwapBuffers.
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = static_cast<BYTE>(bits);
    pfd.cDepthBits = 16;
    pfd.iLayerType = PFD_MAIN_PLANE;
    return pfd;
}

}  // namespace

bool CreateRenderWindow(const char* title, int width, int height, int bits, bool fullscreen) {
    RECT WindowRect;
    WindowRect.left = 0;
    WindowRect.top = 0;
    WindowRect.right = width;
    WindowRect.bottom = height;
    // The global is set here and may be turned off below when the mode is refused.
    // DestroyRenderWindow relies on it to know whether there is a display mode and a cursor to
    // restore.
    FullscreenMode = fullscreen;

    InstanceHandle = GetModuleHandleA(nullptr);

    WNDCLASSA wc;
    // CS_OWNDC gives the window a device context of its own, which keeps its pixel format for as
    // long as the rendering context draws through it.
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
    wc.lpfnWndProc = RenderWindowProc;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = InstanceHandle;
    wc.hIcon = LoadIconA(nullptr, IDI_WINLOGO);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // Without a background brush Windows does not paint over the client area before OpenGL draws
    // there.
    wc.hbrBackground = nullptr;
    wc.lpszMenuName = nullptr;
    wc.lpszClassName = WindowClassName;
    if (!RegisterClassA(&wc)) {
        ShowCreationError("Failed To Register The Window Class.");
        return false;
    }

    if (FullscreenMode) {
        DEVMODEA dmScreenSettings;
        std::memset(&dmScreenSettings, 0, sizeof(dmScreenSettings));
        dmScreenSettings.dmSize = sizeof(dmScreenSettings);
        dmScreenSettings.dmPelsWidth = static_cast<DWORD>(width);
        dmScreenSettings.dmPelsHeight = static_cast<DWORD>(height);
        dmScreenSettings.dmBitsPerPel = static_cast<DWORD>(bits);
        dmScreenSettings.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
        if (ChangeDisplaySettingsA(&dmScreenSettings, CDS_FULLSCREEN) != DISP_CHANGE_SUCCESSFUL) {
            if (MessageBoxA(nullptr,
                            "The Requested Fullscreen Mode Is Not Supported By\nYour Video Card. "
                            "Use Windowed Mode Instead?",
                            "Morvane", MB_YESNO | MB_ICONEXCLAMATION) == IDYES) {
                FullscreenMode = false;
            } else {
                // Nothing was changed yet, so there is nothing to tear down.
                MessageBoxA(nullptr, "Program Will Now Close.", "ERROR", MB_OK | MB_ICONSTOP);
                return false;
            }
        }
    }

    DWORD dwExStyle;
    DWORD dwStyle;
    if (FullscreenMode) {
        dwExStyle = WS_EX_APPWINDOW;
        dwStyle = WS_POPUP;
        // ShowCursor keeps a count, so this call must be matched by exactly one ShowCursor(TRUE),
        // the one in DestroyRenderWindow.
        ShowCursor(FALSE);
    } else {
        dwExStyle = WS_EX_APPWINDOW | WS_EX_WINDOWEDGE;
        dwStyle = WS_OVERLAPPEDWINDOW;
    }

    // Grows the rectangle by the borders and title bar, so that the client area comes out at width
    // by height. Its left and top can become negative, which is why the outer size below is taken
    // as a difference: from -8 to 808 is 816.
    AdjustWindowRectEx(&WindowRect, dwStyle, FALSE, dwExStyle);

    WindowHandle = CreateWindowExA(dwExStyle, WindowClassName, title, dwStyle | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0,
                                   0, WindowRect.right - WindowRect.left, WindowRect.bottom - WindowRect.top, nullptr,
                                   nullptr, InstanceHandle, nullptr);
    if (!WindowHandle) {
        return FailCreation("Window Creation Error.");
    }

    DeviceContext = GetDC(WindowHandle);
    if (!DeviceContext) {
        return FailCreation("Can't Create A GL Device Context.");
    }

    PIXELFORMATDESCRIPTOR pfd = PixelFormatRequest(bits);
    int PixelFormat = ChoosePixelFormat(DeviceContext, &pfd);
    if (!PixelFormat) {
        return FailCreation("Can't Find A Suitable PixelFormat.");
    }
    // The pixel format must be set before wglCreateContext, which builds the context for the
    // format the device context has. It can be set only once for a window.
    if (!SetPixelFormat(DeviceContext, PixelFormat, &pfd)) {
        return FailCreation("Can't Set The PixelFormat.");
    }

    RenderContext = wglCreateContext(DeviceContext);
    if (!RenderContext) {
        return FailCreation("Can't Create A GL Rendering Context.");
    }
    // OpenGL calls need a context that is current on the calling thread, so this comes before the
    // view and the graphics are set up.
    if (!wglMakeCurrent(DeviceContext, RenderContext)) {
        return FailCreation("Can't Activate The GL Rendering Context.");
    }

    ShowWindow(WindowHandle, SW_SHOW);
    SetForegroundWindow(WindowHandle);
    SetFocus(WindowHandle);
    // The requested size, whatever the window got: size messages correct it later.
    ResizeView(width, height);

    if (!PrepareGraphics(height)) {
        return FailCreation("Initialization Failed.");
    }
    return true;
}

void DestroyRenderWindow() {
    // In a window, including one chosen after full screen was refused, the desktop's mode was not
    // changed and is left alone.
    if (FullscreenMode) {
        ChangeDisplaySettingsA(nullptr, 0);
        ShowCursor(TRUE);
    }

    if (RenderContext) {
        // Each step needs what the later ones release: the context goes before its device context,
        // and that before the window. A failure is reported and the teardown goes on, and each
        // handle is cleared so that it is not released twice.
        if (!wglMakeCurrent(nullptr, nullptr)) {
            ShowShutdownError("Release Of DC And RC Failed.");
        }
        if (!wglDeleteContext(RenderContext)) {
            ShowShutdownError("Release Rendering Context Failed.");
        }
        RenderContext = nullptr;
    }

    if (DeviceContext) {
        if (!ReleaseDC(WindowHandle, DeviceContext)) {
            ShowShutdownError("Release Device Context Failed.");
        }
        DeviceContext = nullptr;
    }

    if (WindowHandle) {
        if (!DestroyWindow(WindowHandle)) {
            ShowShutdownError("Could Not Release hWnd.");
        }
        WindowHandle = nullptr;
    }

    // A class can be unregistered only when no window of it is left, hence last.
    if (!UnregisterClassA(WindowClassName, InstanceHandle)) {
        ShowShutdownError("Could Not Unregister Class.");
    }
    InstanceHandle = nullptr;
}

namespace {
int ClientWidth = 0;
// Starts at 1 because ResizeView never stores a height of 0, and ReshapeView may pass this on
// before a first size arrives.
int ClientHeight = 1;
}  // namespace

void ResizeView(int width, int height) {
    // A minimized window reports a size of 0 by 0; the height is raised to 1 so that it can be
    // divided by.
    if (height == 0) {
        height = 1;
    }
    ClientWidth = width;
    ClientHeight = height;
    // A show of its own shape is drawn in the largest such frame, between
    // black bars (the scenes clear the whole window); without one the view
    // takes the window's shape.
    const PixelArea frame = CentredFrame(width, height, FrameAspect(CurrentShow()));
    SetPresentationView(frame.x, frame.y, frame.width, std::max(frame.height, 1));
}

void ReshapeView() {
    ResizeView(ClientWidth, ClientHeight);
}

LRESULT CALLBACK RenderWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ACTIVATE:
        // The high word is nonzero while the window is minimized. Losing the focus alone therefore
        // leaves WindowActive true, and the frame loop goes on drawing scenes.
        WindowActive = HIWORD(wParam) == 0;
        return 0;
    case WM_SYSCOMMAND:
        if (wParam == SC_SCREENSAVE || wParam == SC_MONITORPOWER) {
            // Answering these requests here, instead of passing them on, keeps the screen saver
            // and the monitor's power saving from starting.
            return 0;
        }
        break;
    case WM_CLOSE:
        // Only the frame loop is told to end. The window stays until DestroyRenderWindow, since
        // DefWindowProc would destroy it here, with the context still in use.
        PostQuitMessage(0);
        return 0;
    case WM_KEYDOWN:
        // The mask keeps the index within the 256 entries.
        KeyTable[wParam & 0xFF] = true;
        return 0;
    case WM_KEYUP:
        KeyTable[wParam & 0xFF] = false;
        return 0;
    case WM_SIZE:
        ResizeView(LOWORD(lParam), HIWORD(lParam));
        return 0;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
