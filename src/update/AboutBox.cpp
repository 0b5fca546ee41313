/*
 * Builds the About text from the application name, the version macro, the update server's home
 * page and a translated notice, and shows it as an information message.
 */
#include "update/AboutBox.h"

#include "i18n/translation.h"
#include "ui/Messages.h"
#include "update/UpdateServer.h"

#include <QApplication>

QString AboutText() {
    // The web address follows UpdateServer(), so a server override changes it here too.
    return QApplication::applicationName() + u'\n' + Translate("Version: ") +
           QStringLiteral(STASHWELL_VERSION_TEXT) + QStringLiteral("\n\n") +
           Translate("Website: ") + UpdateServer().HomePage().toString() + QStringLiteral("\n\n") +
           Translate("Copyright © 2026 the Stashwell developers. Stashwell is provided as it is, "
                     "without any warranty. Your clips stay on this computer.");
}

void ShowAboutBox(QWidget* AParent) {
    ShowMessage(AParent, TMessageKind::Information, AboutText());
}
