#pragma once

#include "ui/Messages.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

// The program's modal questions and its name prompt. Like the message boxes, each goes through
// a replaceable answerer, so tests give the answers without a modal loop.

enum class TQuestionButtons { OkCancel, YesNo };
enum class TAnswer { Ok, Cancel, Yes, No };

struct TQuestion {
    TMessageKind Kind;
    QString Text;
    TQuestionButtons Buttons;
};

struct TNamePrompt {
    QString Caption;
    QString Prompt;
    QString Default;
};

using TQuestionAnswerer = std::function<TAnswer(QWidget* AParent, const TQuestion& AQuestion)>;
// The edited text on OK, nothing on Cancel.
using TNamePromptAnswerer =
    std::function<std::optional<QString>(QWidget* AParent, const TNamePrompt& APrompt)>;

TAnswer AskQuestion(QWidget* AParent, TMessageKind AKind, const QString& AText,
                    TQuestionButtons AButtons);
std::optional<QString> AskName(QWidget* AParent, const QString& ACaption, const QString& APrompt,
                               const QString& ADefault);

// Replace the answerers; an empty function restores the dialogs.
void SetQuestionAnswerer(TQuestionAnswerer AAnswerer);
void SetNamePromptAnswerer(TNamePromptAnswerer AAnswerer);

// The name prompt: a caption, a prompt line, one edit field with the proposed text, OK and
// Cancel. Every control announces its caption or prompt to screen readers.
class TfrmNamePrompt : public QDialog {
    Q_OBJECT
public:
    TfrmNamePrompt(const TNamePrompt& APrompt, QWidget* AParent);

    QLabel* lblPrompt = nullptr;
    QLineEdit* edtName = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
};
