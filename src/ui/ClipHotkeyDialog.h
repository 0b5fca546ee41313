#pragma once

#include "input/HotkeyTypes.h"

#include <QDialog>

class QLabel;
class QPushButton;
class TdmData;
class THotkeyEdit;
class TKeyboard;

// The "Set Clip Hotkey" dialog: a prompt, a hotkey control that takes any combination, and the
// buttons OK, Cancel and Remove (which ends the dialog with QDialog::Accepted + 1).
class TfrmClipHotkey : public QDialog {
    Q_OBJECT
public:
    static constexpr int RemoveResult = QDialog::Accepted + 1;

    TfrmClipHotkey(TKeyboard* AKeyboard, QWidget* AOwner);

    QLabel* lblPrompt = nullptr;
    THotkeyEdit* edtHotkey = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnRemove = nullptr;
};

// What the dialog's answer asks for.
enum class TClipHotkeyChoice { Cancel, Ok, Remove };
struct TClipHotkeyAnswer {
    bool Store = false; // write Modifiers, VirtualKey and Text to the clip
    quint32 Modifiers = 0;
    quint32 VirtualKey = 0;
    QString Text;
    QString Warning; // shown after the dialog has closed; the store stays as it is
};
TClipHotkeyAnswer ClipHotkeyAnswerOf(TClipHotkeyChoice AChoice, TShortCut AShortCut,
                                     TKeyboard* AKeyboard);

// The shortcut a clip's stored hotkey shows as in the dialog (an older form converted); 0 when
// it has none.
TShortCut StoredClipShortCut(TdmData& AData, qint64 AId);

// Shows the dialog for a clip, starting from its stored hotkey. True when the store is to be
// written with the outputs (0, 0 and an empty text clear the hotkey).
bool EditClipHotkey(QWidget* AOwner, TdmData& AData, TKeyboard* AKeyboard, qint64 AId,
                    quint32& AModifiers, quint32& AVirtualKey, QString& AHotkeyText);
