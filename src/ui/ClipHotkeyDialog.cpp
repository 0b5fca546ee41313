/*
 * Builds the clip hotkey dialog with a fixed layout computed from font metrics, and turns its
 * result into what the store should hold. EditClipHotkey is the entry point. It seeds the hotkey
 * control from the clip's row through StoredClipShortCut and runs the dialog modally. It then maps
 * the exit code to a choice and lets ClipHotkeyAnswerOf check the shortcut and split it into
 * modifiers, key and text. The outputs are written only when the answer says to store.
 */
#include "ui/ClipHotkeyDialog.h"

#include "i18n/translation.h"
#include "store/uData.h"
#include "ui/ClipHotkeys.h"
#include "ui/HotkeyEdit.h"
#include "ui/Messages.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr int Margin = 12;
constexpr int Gap = 8;
constexpr int ButtonHeight = 30;
constexpr int ButtonExtraWidth = 24;
constexpr int ButtonMinWidth = 75;
constexpr int LeastClientWidth = 430;

QPushButton* MakeButton(QWidget* AParent, const char* AName, const QString& ACaption) {
    auto* Button = new QPushButton(ACaption, AParent);
    Button->setObjectName(QString::fromLatin1(AName));
    Button->setAccessibleName(ACaption);
    // The caption's width plus 24 pixels, at least 75: a caption 40 pixels wide gives 64, so the
    // button is 75 wide.
    const int Width = QFontMetrics(Button->font()).horizontalAdvance(ACaption) + ButtonExtraWidth;
    Button->resize(qMax(Width, ButtonMinWidth), ButtonHeight);
    return Button;
}

} // namespace

TfrmClipHotkey::TfrmClipHotkey(TKeyboard* AKeyboard, QWidget* AOwner) : QDialog(AOwner) {
    setObjectName(QStringLiteral("frmClipHotkey"));
    setWindowTitle(Translate("Set Clip Hotkey"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);
    if (AOwner)
        setFont(AOwner->font());

    btnOK = MakeButton(this, "btnOK", Translate("OK"));
    btnCancel = MakeButton(this, "btnCancel", Translate("Cancel"));
    btnRemove = MakeButton(this, "btnRemove", Translate("Remove"));
    btnOK->setDefault(true);

    lblPrompt = new QLabel(Translate("Press the desired hotkey combination for this clip:"), this);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    lblPrompt->setWordWrap(false);
    lblPrompt->adjustSize();
    lblPrompt->move(Margin, Margin);

    const int ButtonsWidth = btnOK->width() + btnCancel->width() + btnRemove->width();
    // Takes the widest of three values: the button row with its gaps and margins, the prompt with
    // its margins, and 430. Three 75-pixel buttons give 265, so a short prompt leaves 430.
    const int ClientWidth = std::max(
        {ButtonsWidth + 2 * Gap + 2 * Margin, lblPrompt->width() + 2 * Margin, LeastClientWidth});

    edtHotkey = new THotkeyEdit(AKeyboard, this);
    edtHotkey->setObjectName(QStringLiteral("edtHotkey"));
    edtHotkey->setAccessibleName(lblPrompt->text());
    lblPrompt->setBuddy(edtHotkey);
    // QRect::bottom() is the last pixel row, so +1 gives the first free one.
    edtHotkey->setGeometry(Margin, lblPrompt->geometry().bottom() + 1 + Gap,
                           ClientWidth - 2 * Margin, edtHotkey->sizeHint().height());

    const int ButtonTop = edtHotkey->geometry().bottom() + 1 + Gap + 2;
    // Buttons are placed right to left from the right margin: Remove, then Cancel, then OK.
    btnRemove->move(ClientWidth - Margin - btnRemove->width(), ButtonTop);
    btnCancel->move(btnRemove->x() - Gap - btnCancel->width(), ButtonTop);
    btnOK->move(btnCancel->x() - Gap - btnOK->width(), ButtonTop);
    setFixedSize(ClientWidth, ButtonTop + ButtonHeight + Margin);
    edtHotkey->setFocus();

    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // done() with RemoveResult makes exec() return 2, which is apart from Accepted (1) and
    // Rejected (0).
    connect(btnRemove, &QPushButton::clicked, this, [this] { done(RemoveResult); });
}

TClipHotkeyAnswer ClipHotkeyAnswerOf(TClipHotkeyChoice AChoice, TShortCut AShortCut,
                                     TKeyboard* AKeyboard) {
    TClipHotkeyAnswer Answer;
    switch (AChoice) {
    case TClipHotkeyChoice::Cancel:
        break;
    case TClipHotkeyChoice::Remove:
        // Remove stores the zero defaults, which clears the clip's hotkey.
        Answer.Store = true;
        break;
    case TClipHotkeyChoice::Ok:
        if (AShortCut == 0) {
            Answer.Warning = Translate("Please choose a valid hotkey or press Remove.");
            break;
        }
        // A combination needs both modifier flags and a key; a bare key or modifiers alone is
        // refused.
        if (ShortCutToModifiers(AShortCut) == 0 || ShortCutToVirtualKey(AShortCut) == 0) {
            Answer.Warning = Translate("Please choose a valid hotkey with modifier keys.");
            break;
        }
        Answer.Store = true;
        Answer.Modifiers = ShortCutToModifiers(AShortCut);
        Answer.VirtualKey = ShortCutToVirtualKey(AShortCut);
        Answer.Text = ShortCutToText(AShortCut, AKeyboard);
        break;
    }
    return Answer;
}

TShortCut StoredClipShortCut(TdmData& AData, qint64 AId) {
    TSqliteStatement Stmt(AData.Connection(),
                          QStringLiteral("SELECT hotkey_mods, hotkey_vk FROM items WHERE id=:id"));
    Stmt.Bind(":id", AId);
    // No row for the id gives 0, the same as no hotkey.
    if (!Stmt.Step())
        return 0;
    const TStoredHotkey Hotkey = StoredHotkeyOf(Stmt.Int(0), Stmt.Int(1));
    if (Hotkey.VirtualKey == 0)
        return 0;
    return HotkeyToShortCut(Hotkey.Modifiers, Hotkey.VirtualKey);
}

bool EditClipHotkey(QWidget* AOwner, TdmData& AData, TKeyboard* AKeyboard, qint64 AId,
                    quint32& AModifiers, quint32& AVirtualKey, QString& AHotkeyText) {
    // Outputs are reset first, so every false return leaves them zero and empty.
    AModifiers = 0;
    AVirtualKey = 0;
    AHotkeyText.clear();
    TfrmClipHotkey Dialog(AKeyboard, AOwner);
    Dialog.edtHotkey->SetShortCut(StoredClipShortCut(AData, AId));
    const int Result = Dialog.exec();
    // Any other exit code, such as Rejected from closing the window, counts as Cancel.
    const TClipHotkeyChoice Choice = Result == QDialog::Accepted ? TClipHotkeyChoice::Ok
                                     : Result == TfrmClipHotkey::RemoveResult
                                         ? TClipHotkeyChoice::Remove
                                         : TClipHotkeyChoice::Cancel;
    const TClipHotkeyAnswer Answer =
        ClipHotkeyAnswerOf(Choice, Dialog.edtHotkey->ShortCut(), AKeyboard);
    if (!Answer.Warning.isEmpty())
        ShowMessage(AOwner, TMessageKind::Warning, Answer.Warning);
    if (!Answer.Store)
        return false;
    AModifiers = Answer.Modifiers;
    AVirtualKey = Answer.VirtualKey;
    AHotkeyText = Answer.Text;
    return true;
}
