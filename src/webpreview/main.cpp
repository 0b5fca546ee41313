// stashwell-preview: the browser engine of Stashwell's preview pane, in a process of its own so
// that the program loads none of it until a formatted clip is shown, and gets its memory back
// when the helper ends. Started by the program; not meant to be run by hand.
#include "PreviewHelper.h"

#include <QApplication>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

int main(int argc, char* argv[]) {
    // Ends with the program even when the program could not close its input.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() == 1)
        return 1;
    // The browser engine refuses to start as root with its sandbox on.
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Without the sandbox, a page's renderer in a process of its own isolates nothing more than
    // this helper already does, and starting it (and the processes it is forked from) would
    // take most of the time to the first preview: the renderer then runs in this process.
    QByteArray engineFlags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (qEnvironmentVariableIntValue("QTWEBENGINE_DISABLE_SANDBOX") != 0)
        engineFlags += " --single-process";
    // Drawn without OpenGL: no GPU driver is loaded, and the view's window never has to be made
    // anew for another kind of surface after it has been placed in the program's pane.
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    qputenv("QT_QUICK_BACKEND", "software");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", engineFlags + " --disable-gpu --disable-gpu-compositing");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("stashwell-preview"));
    QApplication::setQuitOnLastWindowClosed(false);
    TPreviewHelper helper;
    return app.exec();
}
