#pragma once

#include <QString>

#include <functional>

class QWidget;

// The program's modal message boxes. Tests replace the presenter to see what would be shown
// without a modal loop.
enum class TMessageKind { Information, Warning, Error };

struct TMessage {
    TMessageKind Kind;
    QString Text;
};

using TMessagePresenter = std::function<void(QWidget* AParent, const TMessage& AMessage)>;

void ShowMessage(QWidget* AParent, TMessageKind AKind, const QString& AText);
// Replaces the presenter; an empty function restores the message boxes.
void SetMessagePresenter(TMessagePresenter APresenter);
