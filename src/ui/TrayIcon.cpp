/*
 * Builds the tray icon and its menu around the main window and keeps them in step with it: the
 * recording item follows the window's RecordingChanged signal and switches recording through
 * SetClipboardRecording, and an event filter on the window decides whether a close hides it or
 * ends the program. The menu texts are set again each time the menu is about to show, so a
 * language change appears without rebuilding anything.
 */
#include "ui/TrayIcon.h"

#include "i18n/translation.h"
#include "ui/Messages.h"
#include "ui/RecordingSwitch.h"
#include "ui/uMain.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QTimer>

void ToggleMainWindow(TfrmMain& AWindow, bool AToTray) {
    if (!AWindow.isVisible() || AWindow.isMinimized()) {
        AWindow.BringToFront();
        return;
    }
    if (AToTray)
        AWindow.hide();
    else
        AWindow.showMinimized();
}

TTrayIcon::TTrayIcon(TfrmMain& AWindow, QObject* AParent) : QObject(AParent), FWindow(AWindow) {
    // The menu has no parent and a tray icon does not own its context menu, so the destructor
    // deletes it.
    FMenu = new QMenu;
    FMenu->setObjectName(QStringLiteral("mnuTray"));
    actShow = FMenu->addAction(QString());
    actShow->setObjectName(QStringLiteral("miShow"));
    actRecording = FMenu->addAction(QString());
    actRecording->setObjectName(QStringLiteral("miClipboardRecording"));
    actRecording->setCheckable(true);
    actRecording->setChecked(FWindow.Settings().ClipboardMonitoring);
    FMenu->addSeparator();
    actQuit = FMenu->addAction(QString());
    actQuit->setObjectName(QStringLiteral("miQuit"));

    FIcon = new QSystemTrayIcon(FWindow.windowIcon(), this);
    FIcon->setContextMenu(FMenu);
    TranslateMenu();

    connect(actShow, &QAction::triggered, &FWindow, &TfrmMain::BringToFront);
    connect(actRecording, &QAction::triggered, this, &TTrayIcon::actRecordingTriggered);
    // Queued, so quit runs after the menu's own handling of the click has returned.
    connect(actQuit, &QAction::triggered, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    connect(FMenu, &QMenu::aboutToShow, this, &TTrayIcon::TranslateMenu);
    connect(FIcon, &QSystemTrayIcon::activated, this, &TTrayIcon::IconActivated);
    connect(&FWindow, &TfrmMain::RecordingChanged, actRecording, &QAction::setChecked);
    FWindow.installEventFilter(this);
    // Shown with or without a tray: Qt docks the icon when a tray appears later.
    FIcon->show();
}

TTrayIcon::~TTrayIcon() {
    FWindow.removeEventFilter(this);
    delete FMenu;
}

bool TTrayIcon::IsDocked() const {
    // An icon can be visible with no tray to show it in; both must hold before a window may be
    // hidden where only the tray finds it again.
    return FIcon->isVisible() && QSystemTrayIcon::isSystemTrayAvailable();
}

void TTrayIcon::TranslateMenu() {
    FIcon->setToolTip(QStringLiteral("Stashwell"));
    actShow->setText(Translate("Show"));
    actRecording->setText(Translate("Clipboard Recording"));
    actQuit->setText(Translate("Quit"));
    FMenu->setAccessibleName(QStringLiteral("Stashwell"));
}

void TTrayIcon::IconActivated(QSystemTrayIcon::ActivationReason AReason) {
    // A double click arrives as a click and then a double click: it ends with the window shown.
    if (AReason == QSystemTrayIcon::Trigger)
        ToggleMainWindow(FWindow, IsDocked());
    else if (AReason == QSystemTrayIcon::DoubleClick)
        FWindow.BringToFront();
}

void TTrayIcon::actRecordingTriggered(bool AChecked) {
    QString Error;
    if (!SetClipboardRecording(FWindow, AChecked, Error)) {
        // A failed save puts the check mark back to the stored setting, since the click has
        // already toggled it.
        actRecording->setChecked(FWindow.Settings().ClipboardMonitoring);
        ShowMessage(&FWindow, TMessageKind::Error,
                    Translate("The settings could not be saved.") + QStringLiteral("\n\n") + Error);
    }
}

bool TTrayIcon::eventFilter(QObject* AObject, QEvent* AEvent) {
    if (AObject == &FWindow && AEvent->type() == QEvent::Close) {
        if (FWindow.Settings().CloseToTray && IsDocked()) {
            AEvent->ignore();
            FWindow.hide();
            return true;
        }
        // The program ends once the window has closed (a window may still refuse to).
        QTimer::singleShot(0, this, [this] {
            if (!FWindow.isVisible())
                QCoreApplication::quit();
        });
    }
    return QObject::eventFilter(AObject, AEvent);
}
