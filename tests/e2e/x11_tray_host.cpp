// A minimal notification-area host for the tests: it owns _NET_SYSTEM_TRAY_S0 on the display,
// announces itself as the system tray protocol asks, embeds every icon that asks to dock and
// prints one line per event on standard output: "ready", "docked <window>", "undocked <window>".
// It runs until it is killed.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>

namespace {

// Opcode values from the system tray protocol (SYSTEM_TRAY_REQUEST_DOCK) and from XEmbed
// (XEMBED_EMBEDDED_NOTIFY).
constexpr long SystemTrayRequestDock = 0;
constexpr long XEmbedEmbeddedNotify = 0;

// Builds the XEmbed client message to the icon: l[0] time, l[1] message, l[3] embedder window,
// l[4] protocol version. l[2], the detail, stays zero from the value initialisation.
void SendXEmbed(Display* ADisplay, Window AIcon, Window AHost, Atom AXEmbed, long AMessage) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = AIcon;
    event.xclient.message_type = AXEmbed;
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = AMessage;
    event.xclient.data.l[3] = long(AHost);
    event.xclient.data.l[4] = 0; // protocol version
    XSendEvent(ADisplay, AIcon, False, NoEventMask, &event);
}

} // namespace

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "x11_tray_host: no display\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    char selectionName[32];
    // The selection name follows the default screen number, so screen 0 gives _NET_SYSTEM_TRAY_S0.
    std::snprintf(selectionName, sizeof selectionName, "_NET_SYSTEM_TRAY_S%d", screen);
    const Atom selection = XInternAtom(display, selectionName, False);
    const Atom opcode = XInternAtom(display, "_NET_SYSTEM_TRAY_OPCODE", False);
    const Atom orientation = XInternAtom(display, "_NET_SYSTEM_TRAY_ORIENTATION", False);
    const Atom manager = XInternAtom(display, "MANAGER", False);
    const Atom xembed = XInternAtom(display, "_XEMBED", False);

    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.event_mask = SubstructureNotifyMask;
    // override_redirect keeps the window manager from framing or moving the 200x48 host placed at
    // y=1000. SubstructureNotifyMask delivers DestroyNotify for the icons reparented into it.
    const Window host =
        XCreateWindow(display, root, 0, 1000, 200, 48, 0, CopyFromParent, InputOutput,
                      CopyFromParent, CWOverrideRedirect | CWEventMask, &attributes);
    // An orientation of 0 means horizontal in the tray protocol.
    const long horizontal = 0;
    XChangeProperty(display, host, orientation, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&horizontal), 1);
    XMapWindow(display, host);
    XSetSelectionOwner(display, selection, host, CurrentTime);
    // XSetSelectionOwner does not report failure, so the owner is read back. Another tray holding
    // the selection ends the program with status 1.
    if (XGetSelectionOwner(display, selection) != host) {
        std::fprintf(stderr, "x11_tray_host: another tray owns %s\n", selectionName);
        return 1;
    }
    // The MANAGER message on the root window tells waiting icons that a tray exists: l[1] is the
    // selection atom and l[2] is the owning window.
    XEvent announce{};
    announce.xclient.type = ClientMessage;
    announce.xclient.window = root;
    announce.xclient.message_type = manager;
    announce.xclient.format = 32;
    announce.xclient.data.l[0] = CurrentTime;
    announce.xclient.data.l[1] = long(selection);
    announce.xclient.data.l[2] = long(host);
    XSendEvent(display, root, False, StructureNotifyMask, &announce);
    // XSync makes sure the announcement has reached the server before "ready" is printed for the
    // reader.
    XSync(display, False);
    std::printf("ready\n");
    std::fflush(stdout);

    // next only grows. Icons go at x = 4 + 28*next, so the first lands at 4, the second at 32 and
    // the third at 60, and an undocked icon's place is never reused.
    int next = 0;
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == ClientMessage && event.xclient.message_type == opcode &&
            event.xclient.data.l[1] == SystemTrayRequestDock) {
            const Window icon = Window(event.xclient.data.l[2]);
            // Reparenting into the host is the embedding. The icon is then mapped and told it is
            // embedded, in that order.
            XReparentWindow(display, icon, host, 4 + 28 * next++, 4);
            XMapRaised(display, icon);
            SendXEmbed(display, icon, host, xembed, XEmbedEmbeddedNotify);
            XSync(display, False);
            std::printf("docked 0x%lx\n", static_cast<unsigned long>(icon));
            std::fflush(stdout);
        } else if (event.type == DestroyNotify && event.xdestroywindow.event == host) {
            std::printf("undocked 0x%lx\n",
                        static_cast<unsigned long>(event.xdestroywindow.window));
            std::fflush(stdout);
        }
    }
}
