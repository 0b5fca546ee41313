#include "i18n/translation.h"
#include "platform/x11/X11Platform.h"
#include "store/uData.h"
#include "ui/Messages.h"
#include "ui/SessionEnd.h"
#include "ui/SingleInstance.h"
#include "ui/StashwellApplication.h"
#include "ui/Theme.h"
#include "ui/uMain.h"
#include "update/StartupCheck.h"

#include <unistd.h>

int main(int argc, char* argv[]) {
    // The HTML preview's browser engine refuses to start as root with its sandbox on.
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    TStashwellApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Stashwell"));
    LoadTranslation();

    TSingleInstance instance;
    if (!instance.Claim())
        return 0; // the running instance has been asked to come to the front

    QString themeError;
    if (!ApplyLightBlueTheme(app, themeError))
        ShowMessage(nullptr, TMessageKind::Error, themeError);

    TX11Platform platform;
    TdmData dmData;
    TfrmMain frmMain(dmData, platform.Services());
    QObject::connect(&instance, &TSingleInstance::ActivationRequested, &frmMain,
                     &TfrmMain::BringToFront);
    // A signal or the end of the desktop session ends the program as closing the window does:
    // the event loop ends, so the window saves its layout and the store is closed.
    TSessionEnd sessionEnd;
    QObject::connect(&sessionEnd, &TSessionEnd::EndRequested, &app, [] { QApplication::quit(); });
    QObject::connect(&sessionEnd, &TSessionEnd::SaveRequested, &frmMain, &TfrmMain::SaveLayout);
    QApplication::setWindowIcon(frmMain.windowIcon());
    frmMain.show();
    ScheduleStartupVersionCheck(&frmMain);
    return app.exec();
}
