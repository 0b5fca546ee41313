/*
 * Asks questions and names through answerers held in function-local statics. When an answerer is
 * set it answers in place of any dialog. Otherwise AskQuestion builds a QMessageBox with two
 * translated buttons, AskName runs TfrmNamePrompt, and both block in exec until the dialog closes.
 */
#include "ui/Prompts.h"

#include "i18n/translation.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

TQuestionAnswerer& QuestionAnswerer() {
    static TQuestionAnswerer answerer;
    return answerer;
}

TNamePromptAnswerer& NamePromptAnswerer() {
    static TNamePromptAnswerer answerer;
    return answerer;
}

// The final return is reached only for a value outside the enum.
QMessageBox::Icon IconOf(TMessageKind AKind) {
    switch (AKind) {
    case TMessageKind::Information:
        return QMessageBox::Information;
    case TMessageKind::Warning:
        return QMessageBox::Warning;
    case TMessageKind::Error:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

QPushButton* AddButton(QMessageBox& ABox, const QString& ACaption, QMessageBox::ButtonRole ARole) {
    QPushButton* button = ABox.addButton(ACaption, ARole);
    button->setAccessibleName(ACaption);
    return button;
}

} // namespace

TAnswer AskQuestion(QWidget* AParent, TMessageKind AKind, const QString& AText,
                    TQuestionButtons AButtons) {
    if (QuestionAnswerer())
        return QuestionAnswerer()(AParent, {AKind, AText, AButtons});
    QMessageBox box(IconOf(AKind), QApplication::applicationName(), AText, QMessageBox::NoButton,
                    AParent);
    const bool okCancel = AButtons == TQuestionButtons::OkCancel;
    QPushButton* accept =
        AddButton(box, okCancel ? Translate("OK") : Translate("Yes"), QMessageBox::AcceptRole);
    QPushButton* reject =
        AddButton(box, okCancel ? Translate("Cancel") : Translate("No"), QMessageBox::RejectRole);
    // OK is the default for OkCancel and No is the default for YesNo, so Enter declines a yes/no
    // question.
    box.setDefaultButton(okCancel ? accept : reject);
    // Escape and closing the box count as pressing the reject button.
    box.setEscapeButton(reject);
    box.exec();
    // Any button but accept, and any closing, reads as Cancel or No.
    const bool accepted = box.clickedButton() == accept;
    if (okCancel)
        return accepted ? TAnswer::Ok : TAnswer::Cancel;
    return accepted ? TAnswer::Yes : TAnswer::No;
}

std::optional<QString> AskName(QWidget* AParent, const QString& ACaption, const QString& APrompt,
                               const QString& ADefault) {
    const TNamePrompt prompt{ACaption, APrompt, ADefault};
    if (NamePromptAnswerer())
        return NamePromptAnswerer()(AParent, prompt);
    TfrmNamePrompt dialog(prompt, AParent);
    // Cancel or Escape gives no value, while an accepted empty field gives an empty string.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Returned exactly as typed, without trimming.
    return dialog.edtName->text();
}

void SetQuestionAnswerer(TQuestionAnswerer AAnswerer) {
    QuestionAnswerer() = std::move(AAnswerer);
}

void SetNamePromptAnswerer(TNamePromptAnswerer AAnswerer) {
    NamePromptAnswerer() = std::move(AAnswerer);
}

// The label sits over the edit, which sits over the button box. OK is the default button, so Enter
// accepts.
TfrmNamePrompt::TfrmNamePrompt(const TNamePrompt& APrompt, QWidget* AParent) : QDialog(AParent) {
    setObjectName(QStringLiteral("frmNamePrompt"));
    setWindowTitle(APrompt.Caption);
    setAccessibleName(APrompt.Caption);
    auto* layout = new QVBoxLayout(this);
    lblPrompt = new QLabel(APrompt.Prompt, this);
    // Plain text, so markup in the prompt is shown as typed.
    lblPrompt->setTextFormat(Qt::PlainText);
    edtName = new QLineEdit(APrompt.Default, this);
    edtName->setObjectName(QStringLiteral("edtName"));
    edtName->setAccessibleName(APrompt.Prompt);
    // The whole proposed text is selected, so typing replaces it.
    edtName->selectAll();
    // A mnemonic in the prompt moves focus to the edit.
    lblPrompt->setBuddy(edtName);
    auto* buttons = new QDialogButtonBox(this);
    btnOK = buttons->addButton(Translate("OK"), QDialogButtonBox::AcceptRole);
    btnCancel = buttons->addButton(Translate("Cancel"), QDialogButtonBox::RejectRole);
    btnOK->setDefault(true);
    for (QPushButton* button : {btnOK, btnCancel})
        button->setAccessibleName(button->text());
    // The box's signals end exec with Accepted or Rejected.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(lblPrompt);
    layout->addWidget(edtName);
    layout->addWidget(buttons);
    setMinimumWidth(320);
}
