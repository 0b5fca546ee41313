#pragma once

#include <QObject>
#include <QSystemTrayIcon>

class QAction;
class QMenu;
class TfrmMain;

// The notification-area icon. It is offered whenever the program runs and sits in the tray
// while the desktop has one (also one that appears later). A click shows or hides the main
// window; its menu has Show, "Clipboard Recording" (a check item that follows the setting and
// switches it) and Quit.
//
// It also decides what closing the main window does: with "Close to tray" on and the icon in a
// tray, the window is only hidden and recording goes on; otherwise the program ends.
class TTrayIcon : public QObject {
    Q_OBJECT
public:
    explicit TTrayIcon(TfrmMain& AWindow, QObject* AParent = nullptr);
    ~TTrayIcon() override;

    // The icon sits in a tray now, so a hidden window can be found again.
    bool IsDocked() const;
    QSystemTrayIcon* Icon() const { return FIcon; }
    QMenu* Menu() const { return FMenu; }

    QAction* actShow = nullptr;
    QAction* actRecording = nullptr;
    QAction* actQuit = nullptr;

    void TranslateMenu();
    // The icon was clicked: the window is shown or hidden; a double click shows it.
    void IconActivated(QSystemTrayIcon::ActivationReason AReason);
    void actRecordingTriggered(bool AChecked);

protected:
    bool eventFilter(QObject* AObject, QEvent* AEvent) override;

private:
    TfrmMain& FWindow;
    QSystemTrayIcon* FIcon = nullptr;
    QMenu* FMenu = nullptr;
};

// Hides a shown main window (into the tray when AToTray, else minimised, so it stays on the
// task bar) and brings a hidden or minimised one to the front.
void ToggleMainWindow(TfrmMain& AWindow, bool AToTray);
