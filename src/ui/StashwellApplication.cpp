/*
 * Wraps event delivery so an exception thrown by any handler is shown as an error message instead
 * of ending the program.
 */
#include "ui/StashwellApplication.h"

#include "i18n/translation.h"
#include "ui/Messages.h"

#include <exception>

TStashwellApplication::TStashwellApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TStashwellApplication::notify(QObject* AReceiver, QEvent* AEvent) {
    try {
        return QApplication::notify(AReceiver, AEvent);
    } catch (const std::exception& e) {
        ShowMessage(activeWindow(), TMessageKind::Error, QString::fromUtf8(e.what()));
    } catch (...) {
        ShowMessage(activeWindow(), TMessageKind::Error, Translate("Unknown error."));
    }
    // Reached only after a caught exception: the event counts as not handled.
    return false;
}
