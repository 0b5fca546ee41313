#include "update/StartupCheck.h"

#include "update/NewVersionDialog.h"
#include "update/UpdateServer.h"
#include "update/uNewVersionCheck.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

void ScheduleStartupVersionCheck(QWidget* AMainWindow) {
    if (!UpdateCheckEnabled())
        return;
    QTimer::singleShot(0, AMainWindow, [window = QPointer<QWidget>(AMainWindow)] {
        // A program asked to end during the check gets a failed check: nothing is shown.
        if (!CheckForNewVersion() || !window)
            return;
        TfrmNewVersion dialog;
        dialog.exec();
        if (dialog.Tag == 0 && window) {
            window->close();
            QCoreApplication::quit();
        }
    });
}
