#pragma once

// Widths of the clip list's two columns. The hotkey column keeps a width the user dragged it
// to; the clip column takes the rest of the list's width.
struct TColumnWidths {
    int Clips = 0;
    int Hotkey = 0;
};

// The hotkey column's width when none is known: a fifth of the list's width, at least 110.
int DefaultHotkeyColumnWidth(int AClientWidth);

// After a rebuild: a hotkey column without width gets the remembered one (which is made up
// first when unknown); the clip column fills the rest, at least 80 pixels.
TColumnWidths FitColumnsAfterRebuild(int AClientWidth, int AScrollBarWidth, int AHotkeyWidth,
                                     int& ARememberedHotkeyWidth);

// On a resize: a hotkey column that has a width is remembered as it is, otherwise it gets the
// remembered width (made up when unknown); the clip column fills the rest, at least 80.
TColumnWidths FitColumnsOnResize(int AClientWidth, int AScrollBarWidth, int AHotkeyWidth,
                                 int& ARememberedHotkeyWidth);
