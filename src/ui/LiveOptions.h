#pragma once

#include <QString>

// Options that the main window reads from the settings dialog at the moment it needs them.
// Until the settings dialog exists every option counts as off.
struct TLiveOptions {
    bool AutomaticallyRemoveOldClips = false;
    QString KeepOnlyLastText; // the keep count as typed
    bool PasteAsPlainText = false;
    bool UseDoubleClickToPaste = false;
    bool UseEnterKeyToPaste = false;
};
