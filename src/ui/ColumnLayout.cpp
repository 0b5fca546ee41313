/*
 * Works out the clip list's two column widths from the client width, the scroll bar's width and
 * the hotkey column's current and remembered widths, updating the remembered one.
 */
#include "ui/ColumnLayout.h"

#include <algorithm>

namespace {

constexpr int MinHotkeyWidth = 110;
constexpr int MinClipsWidth = 80;
constexpr int ClipsSlack = 8;

int ClipsWidth(int AClientWidth, int AScrollBarWidth, int AHotkeyWidth) {
    // Example: client 600, scroll bar 17, hotkey 120 gives 600 - 120 - 17 - 8 = 455; a result
    // below 80 becomes 80.
    return std::max(MinClipsWidth, AClientWidth - AHotkeyWidth - AScrollBarWidth - ClipsSlack);
}

} // namespace

int DefaultHotkeyColumnWidth(int AClientWidth) {
    return std::max(MinHotkeyWidth, AClientWidth / 5);
}

TColumnWidths FitColumnsAfterRebuild(int AClientWidth, int AScrollBarWidth, int AHotkeyWidth,
                                     int& ARememberedHotkeyWidth) {
    if (ARememberedHotkeyWidth <= 0)
        ARememberedHotkeyWidth = DefaultHotkeyColumnWidth(AClientWidth);
    const int hotkey = AHotkeyWidth > 0 ? AHotkeyWidth : ARememberedHotkeyWidth;
    return {ClipsWidth(AClientWidth, AScrollBarWidth, hotkey), hotkey};
}

TColumnWidths FitColumnsOnResize(int AClientWidth, int AScrollBarWidth, int AHotkeyWidth,
                                 int& ARememberedHotkeyWidth) {
    int hotkey = AHotkeyWidth;
    if (hotkey > 0) {
        ARememberedHotkeyWidth = hotkey;
    } else {
        if (ARememberedHotkeyWidth <= 0)
            ARememberedHotkeyWidth = AClientWidth / 5;
        ARememberedHotkeyWidth = std::max(MinHotkeyWidth, ARememberedHotkeyWidth);
        hotkey = ARememberedHotkeyWidth;
    }
    return {ClipsWidth(AClientWidth, AScrollBarWidth, hotkey), hotkey};
}
