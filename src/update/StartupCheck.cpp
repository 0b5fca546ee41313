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
        if (!CheckForNewVersion() || !window || !window->isVisible())
            return;
        TfrmNewVersion dialog;
        dialog.exec();
        if (dialog.Tag == 0 && window) {
            window->close();
            QCoreApplication::quit();
        }
    });
}
