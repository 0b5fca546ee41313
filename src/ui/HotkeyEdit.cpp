/*
 * A read-only line edit that records a key combination: a key with Shift, Ctrl or Alt becomes the
 * value, modifiers held alone show their names, and Backspace or Delete clear it. Plain Escape,
 * Return and Enter are left to the dialog; other combinations are claimed before window shortcuts
 * see them.
 */
#include "ui/HotkeyEdit.h"

#include "input/KeyEventKeys.h"

#include <QApplication>
#include <QKeyEvent>

namespace {

// Only Shift, Ctrl and Alt map to bits; Meta is not checked, so a press with Meta alone counts as
// unmodified.
TShortCut ShortCutModifiers(Qt::KeyboardModifiers AModifiers) {
    TShortCut Bits = 0;
    if (AModifiers & Qt::ShiftModifier)
        Bits |= scShift;
    if (AModifiers & Qt::ControlModifier)
        Bits |= scCtrl;
    if (AModifiers & Qt::AltModifier)
        Bits |= scAlt;
    return Bits;
}

bool IsModifierKey(int AKey) {
    switch (AKey) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
        return true;
    }
    return false;
}

} // namespace

QString HotkeyEditText(TShortCut AShortCut, TKeyboard* AKeyboard) {
    // A shortcut without a key shows as empty, even when modifier bits are set.
    if (ShortCutToVirtualKey(AShortCut) == 0)
        return QString();
    const QString Text = ShortCutToText(AShortCut, AKeyboard);
    if (!Text.isEmpty())
        return Text;
    // No name for the key: the modifiers' names (the text of VK_A with its last character dropped)
    // followed by '#' and the key's number.
    return ShortCutToText(TShortCut(AShortCut & ~0xFF) | VK_A, nullptr).chopped(1) +
           QStringLiteral("#%1").arg(ShortCutToVirtualKey(AShortCut));
}

THotkeyEdit::THotkeyEdit(TKeyboard* AKeyboard, QWidget* AParent)
    : QLineEdit(AParent), FKeyboard(AKeyboard) {
    // Read-only keeps pasted, dropped and composed text out; the key events still arrive here.
    setReadOnly(true);
    setContextMenuPolicy(Qt::NoContextMenu);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setFocusPolicy(Qt::StrongFocus);
    ShowValue();
}

void THotkeyEdit::SetShortCut(TShortCut AShortCut) {
    // Compared before storing, so setting the same value again redraws the text but sends no
    // Changed.
    const bool Differs = AShortCut != FShortCut;
    FShortCut = AShortCut;
    ShowValue();
    if (Differs)
        Q_EMIT Changed();
}

void THotkeyEdit::ShowValue() {
    setText(HotkeyEditText(FShortCut, FKeyboard));
}

void THotkeyEdit::ShowHeldModifiers(Qt::KeyboardModifiers AModifiers) {
    const TShortCut Bits = ShortCutModifiers(AModifiers);
    if (Bits == 0) {
        ShowValue();
        return;
    }
    // The names of the held modifiers alone: the text of a key with them, without the key.
    setText(ShortCutToText(TShortCut(Bits | VK_A), nullptr).chopped(1));
}

bool THotkeyEdit::event(QEvent* AEvent) {
    // Every combination belongs to this control while it has the focus, not to a shortcut of
    // the window around it.
    if (AEvent->type() == QEvent::ShortcutOverride) {
        auto* Key = static_cast<QKeyEvent*>(AEvent);
        // The keypad flag is masked out, so keypad Enter without other modifiers still counts as
        // plain and reaches the dialog.
        const bool Plain = (Key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        const bool DialogKey = Key->key() == Qt::Key_Escape || Key->key() == Qt::Key_Return ||
                               Key->key() == Qt::Key_Enter;
        if (!(Plain && DialogKey)) {
            AEvent->accept();
            return true;
        }
    }
    return QLineEdit::event(AEvent);
}

void THotkeyEdit::keyPressEvent(QKeyEvent* AEvent) {
    const int Key = AEvent->key();
    const Qt::KeyboardModifiers Modifiers = AEvent->modifiers();
    const TShortCut Bits = ShortCutModifiers(Modifiers);
    if (IsModifierKey(Key)) {
        ShowHeldModifiers(Modifiers);
        AEvent->accept();
        return;
    }
    if (Bits == 0 && (Key == Qt::Key_Escape || Key == Qt::Key_Return || Key == Qt::Key_Enter)) {
        AEvent->ignore(); // the dialog's cancel and default button
        return;
    }
    AEvent->accept();
    if (Bits == 0 && (Key == Qt::Key_Backspace || Key == Qt::Key_Delete)) {
        SetShortCut(0);
        return;
    }
    const quint32 VirtualKey = VirtualKeyOfKeyEvent(*AEvent, FKeyboard);
    // Zero means the key has no virtual key; a value above 0xFF would spill into the modifier bits
    // when combined. A rejected press restores the value text in place of any held-modifier names.
    if (VirtualKey == 0 || VirtualKey > 0xFF || (FRequireModifier && Bits == 0)) {
        QApplication::beep();
        ShowValue();
        return;
    }
    SetShortCut(TShortCut(Bits | VirtualKey));
}

void THotkeyEdit::keyReleaseEvent(QKeyEvent* AEvent) {
    AEvent->accept();
    // Modifiers let go without a key: back to the value.
    Qt::KeyboardModifiers Held = AEvent->modifiers();
    // The released key's own modifier is removed from the event's set, so releasing Ctrl while
    // Shift is held shows Shift alone.
    if (AEvent->key() == Qt::Key_Shift)
        Held &= ~Qt::ShiftModifier;
    else if (AEvent->key() == Qt::Key_Control)
        Held &= ~Qt::ControlModifier;
    else if (AEvent->key() == Qt::Key_Alt)
        Held &= ~Qt::AltModifier;
    if (IsModifierKey(AEvent->key()))
        ShowHeldModifiers(Held);
    else
        ShowValue();
}

void THotkeyEdit::focusOutEvent(QFocusEvent* AEvent) {
    // Leaving the control while modifiers are held would otherwise keep their names in place of
    // the value.
    ShowValue();
    QLineEdit::focusOutEvent(AEvent);
}
