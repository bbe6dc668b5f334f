// send-close-request WINDOW_ID: asks an X window to close, as a window
// manager's close button does (WM_PROTOCOLS / WM_DELETE_WINDOW).
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: send-close-request WINDOW_ID\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "send-close-request: no X display\n");
        return 1;
    }
    // Base 0 reads the id in hex or decimal: 0x10 and 16 name the same window.
    const Window window = std::strtoul(argv[1], nullptr, 0);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window, whatever that client has selected.
    const Status sent = XSendEvent(display, window, False, NoEventMask, &event);
    // Waits until the server has handled the request, so a BadWindow error ends the program here,
    // through Xlib's default handler.
    XSync(display, False);
    XCloseDisplay(display);
    return sent ? 0 : 1;
}
