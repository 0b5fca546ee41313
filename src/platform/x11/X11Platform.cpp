#include "platform/x11/X11Platform.h"

#include "platform/x11/X11Clipboard.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11GlobalHotkeys.h"
#include "platform/x11/X11Keyboard.h"
#include "platform/x11/X11WindowSystem.h"

TX11Platform::TX11Platform()
    : FConnection(TX11Connection::Open()), FClipboard(std::make_unique<TX11Clipboard>()) {
    if (FConnection) {
        FKeyboard = std::make_unique<TX11Keyboard>(FConnection);
        FWindows = std::make_unique<TX11WindowSystem>(FConnection);
    }
}

TX11Platform::~TX11Platform() = default;

TPlatform TX11Platform::Services() {
    TPlatform services;
    services.Clipboard = FClipboard.get();
    services.Keyboard = FKeyboard.get();
    services.Windows = FWindows.get();
    services.Clock = &FClock;
    services.NewHotkeys = [connection = FConnection]() -> TGlobalHotkeys* {
        return connection ? new TX11GlobalHotkeys(connection) : nullptr;
    };
    return services;
}
