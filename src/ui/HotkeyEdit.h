#pragma once

#include "input/HotkeyTypes.h"

#include <QLineEdit>

class TKeyboard;

// A hotkey entry control: it captures one key together with any of Ctrl, Alt and Shift and holds
// it as a TShortCut (0 = empty). While modifiers are held it shows them ("Ctrl+"). Backspace or
// Delete alone empties it; Tab, Escape and Enter alone keep their usual meaning in a dialog. A
// key that has no virtual-key code on the layout is refused (the value stays), and so is a key
// without a modifier when the control requires one. Nothing can be typed into it as text.
class THotkeyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit THotkeyEdit(TKeyboard* AKeyboard, QWidget* AParent = nullptr);

    TShortCut ShortCut() const { return FShortCut; }
    // Shows the value; emits Changed when it differs from the current one.
    void SetShortCut(TShortCut AShortCut);
    void SetRequireModifier(bool ARequire) { FRequireModifier = ARequire; }

Q_SIGNALS:
    void Changed();

protected:
    bool event(QEvent* AEvent) override;
    void keyPressEvent(QKeyEvent* AEvent) override;
    void keyReleaseEvent(QKeyEvent* AEvent) override;
    void focusOutEvent(QFocusEvent* AEvent) override;

private:
    void ShowValue();
    void ShowHeldModifiers(Qt::KeyboardModifiers AModifiers);

    TKeyboard* FKeyboard;
    TShortCut FShortCut = 0;
    bool FRequireModifier = false;
};

// The text a hotkey control shows: the display text, else the key as a number when the layout
// has no name for it; empty for 0.
QString HotkeyEditText(TShortCut AShortCut, TKeyboard* AKeyboard);
