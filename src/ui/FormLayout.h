#pragma once

#include <QString>

class QWidget;
class TClipListView;

// The main window's remembered layout in settings.ini: sections "ui" (the selection tip flag)
// and "form" (position, size, list height, hotkey column width).
struct TFormLayoutTargets {
    QWidget* Window;
    TClipListView* List;
    int& ListHeight; // read: the stored height, or 0 to keep the list as it is laid out
    int& HotkeyColumnWidth;
    bool& SelectionCopyHintShown;
};

// Restores the layout; without a settings file the window is centred on the primary screen and
// false is returned (nothing else is read). The stored place is that of the window's frame;
// place and size are fitted to the screens (see FitToScreens).
bool LoadFormLayout(const QString& AIniPath, TFormLayoutTargets ATargets);
void SaveFormLayout(const QString& AIniPath, TFormLayoutTargets ATargets);
