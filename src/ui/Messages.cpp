/*
 * Shows a message through a replaceable presenter. With no presenter set, it falls back to a
 * QMessageBox titled with the application name, whose icon follows the kind.
 */
#include "ui/Messages.h"

#include <QApplication>
#include <QMessageBox>

namespace {

TMessagePresenter& Presenter() {
    // A function-local static, created on first use and empty until SetMessagePresenter fills it.
    static TMessagePresenter presenter;
    return presenter;
}

} // namespace

void ShowMessage(QWidget* AParent, TMessageKind AKind, const QString& AText) {
    if (Presenter()) {
        Presenter()(AParent, {AKind, AText});
        return;
    }
    const QString title = QApplication::applicationName();
    switch (AKind) {
    case TMessageKind::Information:
        QMessageBox::information(AParent, title, AText);
        break;
    case TMessageKind::Warning:
        QMessageBox::warning(AParent, title, AText);
        break;
    case TMessageKind::Error:
        QMessageBox::critical(AParent, title, AText);
        break;
    }
}

void SetMessagePresenter(TMessagePresenter APresenter) {
    Presenter() = std::move(APresenter);
}
