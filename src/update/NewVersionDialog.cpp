/*
 * Builds the new-version dialog in code and drives it from the shared new-version state. FormShow
 * fills the texts from the last check's message, and the Update Now button runs the whole package
 * download inside its own click handler. While that download runs, FDownload points at the
 * download object on that handler's stack. This makes done() ignore closing and turns the second
 * button into Abort. Tag goes back to 1 each time the dialog is filled and drops to 0 on closing
 * whenever ForceUpdate is set. Update Now sets ForceUpdate before downloading, so any download
 * attempt ends the program.
 */
#include "update/NewVersionDialog.h"

#include "i18n/translation.h"
#include "ui/Messages.h"
#include "update/UpdateDownload.h"
#include "update/UpdateServer.h"
#include "update/uNewVersionCheck.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TfrmNewVersion::TfrmNewVersion(QWidget* AParent) : QDialog(AParent) {
    setObjectName(QStringLiteral("frmNewVersion"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);
    auto* outer = new QVBoxLayout(this);
    // The dialog takes its layout's size hint and grows when the progress bar appears; the user
    // cannot resize it.
    outer->setSizeConstraint(QLayout::SetFixedSize);
    auto* row = new QHBoxLayout;
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(QIcon(QStringLiteral(":/icons/stashwell.svg")).pixmap(48, 48));
    Image1->setAlignment(Qt::AlignTop);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText); // the server's change log is shown as text, never markup
    Label1->setWordWrap(true);
    Label1->setFixedWidth(380);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(Image1);
    row->addWidget(Label1, 1);
    outer->addLayout(row);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->hide();
    outer->addWidget(ProgressBar1);
    btUpdateNow = new QPushButton(this);
    btUpdateNow->setObjectName(QStringLiteral("btUpdateNow"));
    btUpdateNow->setDefault(true);
    btCancel = new QPushButton(this);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btUpdateNow);
    buttons->addWidget(btCancel);
    outer->addLayout(buttons);

    connect(btUpdateNow, &QPushButton::clicked, this, &TfrmNewVersion::btUpdateNowClick);
    connect(btCancel, &QPushButton::clicked, this, &TfrmNewVersion::btCancelClick);
    // Filled here so the widgets have texts before the first show; showEvent fills them again.
    FormShow();
}

void TfrmNewVersion::showEvent(QShowEvent* AEvent) {
    // Refilled on each show so a reused dialog reflects the current state; skipped mid-download so
    // the Abort caption and its accessible name stay.
    if (!FDownload)
        FormShow();
    QDialog::showEvent(AEvent);
}

void TfrmNewVersion::FormShow() {
    const TNewVersionState& state = NewVersionState();
    // Reset on every fill; only FormClose lowers it.
    Tag = 1;
    setWindowTitle(QStringLiteral(" ") + QApplication::applicationName());
    btUpdateNow->setText(Translate("Update Now"));
    // With a forced update, declining leaves no way to go on, so the button reads Exit.
    btCancel->setText(state.ForceUpdate ? Translate("Exit") : Translate("Skip"));
    Label1->setText(state.NewVersionMessage);
    // The accessible name is only the message's first line, the text before the first line end.
    Label1->setAccessibleName(state.NewVersionMessage.section(u'\n', 0, 0));
    Image1->setAccessibleName(QApplication::applicationName());
    ProgressBar1->setAccessibleName(Translate("Download progress"));
    for (QPushButton* button : {btUpdateNow, btCancel})
        button->setAccessibleName(button->text());
}

void TfrmNewVersion::FormClose() {
    if (NewVersionState().ForceUpdate)
        Tag = 0;
}

void TfrmNewVersion::done(int AResult) {
    // While the download runs, closing waits for it to end (Abort stops it).
    if (FDownload)
        return;
    FormClose();
    QDialog::done(AResult);
}

void TfrmNewVersion::btCancelClick() {
    if (FDownload) { // the button reads Abort
        NewVersionState().DownloadCancelled = true;
        FDownload->Cancel();
        return;
    }
    reject();
}

void TfrmNewVersion::DownloadWork(qint64 AReceived, qint64 ALength) {
    // Percent of a known length, computed in 64 bits before narrowing: 512 of 2048 bytes gives 25.
    // A length of 0 leaves the bar unchanged.
    if (ALength > 0)
        ProgressBar1->setValue(int(AReceived * 100 / ALength));
}

void TfrmNewVersion::btUpdateNowClick() {
    TNewVersionState& state = NewVersionState();
    state.ForceUpdate = true; // from now on closing the dialog ends the program
    state.DownloadCancelled = false;
    // Run spins its own event loop, so a click on Abort reaches btCancelClick through FDownload
    // while this handler is still on the stack.
    TUpdateDownload download;
    connect(&download, &TUpdateDownload::Progress, this, &TfrmNewVersion::DownloadWork);
    FDownload = &download;
    btCancel->setText(Translate("Abort"));
    btCancel->setAccessibleName(btCancel->text());
    btUpdateNow->setEnabled(false);
    ProgressBar1->setValue(0);
    ProgressBar1->show();

    const TUpdateServer server = UpdateServer();
    const bool ok = download.Run(server.Package());
    // Cleared before any message box or reject, so done() closes again and FDownload never
    // outlives the download object.
    FDownload = nullptr;
    if (ok) {
        OpenWithDesktop(QUrl::fromLocalFile(download.FilePath()));
    } else {
        ShowMessage(this, TMessageKind::Error,
                    Translate("Failed to download update. Please download manually on website.") +
                        QStringLiteral("\n\n") + download.Error());
        OpenWithDesktop(server.HomePage());
    }
    // ForceUpdate is set at this point, so FormClose sets Tag to 0 whether the download succeeded
    // or not.
    reject();
}
