// Another X client for the hotkey tests: grabs a key on the root window with each of the given
// modifier masks, prints "grabbed" or "refused", and holds its grabs until stdin closes.
// Usage: x11_key_grabber KEYSYM MASK...
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

namespace {

bool GrabRefused = false;

int RecordError(Display*, XErrorEvent* AError) {
    if (AError->error_code == BadAccess)
        GrabRefused = true;
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s KEYSYM MASK...\n", argv[0]);
        return 2;
    }
    Display* Connection = XOpenDisplay(nullptr);
    if (!Connection)
        return 1;
    const KeySym Symbol = XStringToKeysym(argv[1]);
    const KeyCode Code = XKeysymToKeycode(Connection, Symbol);
    if (Symbol == NoSymbol || Code == 0)
        return 1;
    XSetErrorHandler(RecordError);
    for (int I = 2; I < argc; ++I)
        XGrabKey(Connection, Code, unsigned(std::strtoul(argv[I], nullptr, 0)),
                 DefaultRootWindow(Connection), False, GrabModeAsync, GrabModeAsync);
    XSync(Connection, False);
    std::printf(GrabRefused ? "refused\n" : "grabbed\n");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    XCloseDisplay(Connection);
    return 0;
}
