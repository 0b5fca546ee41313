/*
 * Switches the preview's memo between a read-only preview and a plain-text editor for one clip,
 * and keeps which clip is edited and whether its text began with a byte order mark. StartEditing
 * reads the clip as plain text and turns the pane into an editor. ApplyEditing writes the memo
 * back through the store, and CancelEditing redraws the stored clip; both then leave the pane
 * read-only through StopEditing. FEditingClipId outlives StopEditing so Apply and Cancel can still
 * select or redraw that clip; only EndSilently resets it.
 */
#include "ui/ClipEditing.h"
#include "ui/ClipListView.h"

#include "capture/CapturedClip.h"
#include "i18n/translation.h"
#include "store/uData.h"
#include "ui/ClipListModel.h"
#include "ui/Prompts.h"
#include "ui/preview/PreviewPane.h"
#include "ui/preview/PreviewText.h"
#include "ui/uMain.h"

#include <QPlainTextEdit>
#include <QTextDocument>

namespace {

constexpr QChar ByteOrderMark(0xFEFF);

} // namespace

TClipEditing::TClipEditing(TfrmMain& AWindow, TdmData& AData, TPreviewPane& APane)
    : FWindow(AWindow), FData(AData), FPane(APane) {}

void TClipEditing::btnEdit_ApplyClick() {
    if (FIsEditingClip)
        ApplyEditing();
    else
        StartEditing(FWindow.SelectedClipId());
}

void TClipEditing::btnCancelEditingClick() {
    CancelEditing();
}

QString TClipEditing::EditorText(const QPlainTextEdit* AEditor) {
    // The raw text keeps no-break spaces, which the plain-text form turns into spaces; its
    // paragraph and line separators are the editor's line breaks.
    QString text = AEditor->document()->toRawText();
    // For example "a", U+2029, "b" becomes "a\r\nb"; line separators are handled the same way.
    text.replace(QChar(QChar::ParagraphSeparator), QStringLiteral("\r\n"));
    text.replace(QChar(QChar::LineSeparator), QStringLiteral("\r\n"));
    return text;
}

void TClipEditing::SetEditorText(QPlainTextEdit* AEditor, const QString& AText) {
    QString text = AText;
    // CR LF goes first: replacing lone CRs first would turn "a\r\nb" into two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    AEditor->setPlainText(text);
}

void TClipEditing::StartEditing(qint64 AId) {
    if (AId == 0)
        return;
    const int kind = FData.ClipKind(AId);
    if (kind == 0)
        return;
    if (kind != ckText) {
        const QString question = Translate("Warning! This clip will be converted to plain text.") +
                                 QStringLiteral("\r\n") +
                                 Translate("Formatting, colors, images, tables, and links will "
                                           "be lost.") +
                                 QStringLiteral("\r\n") + Translate("Continue?");
        if (AskQuestion(&FWindow, TMessageKind::Warning, question, TQuestionButtons::YesNo) !=
            TAnswer::Yes)
            return;
    }
    TClipRow row;
    if (!FData.ReadClip(AId, row))
        return;
    QString text = ClipPlainText(row);
    FIsEditingClip = true;
    FEditingClipId = AId;
    // The mark is kept out of the editor, where it can't be seen, and ApplyEditing puts it back so
    // the stored text keeps it.
    FEditHadLeadingFEFF = !text.isEmpty() && text.at(0) == ByteOrderMark;
    if (FEditHadLeadingFEFF)
        text.remove(0, 1);

    FWindow.ui.pnlPreviewHost->show();
    FPane.HidePreviewControls();
    FPane.memoPreview->setReadOnly(false);
    SetEditorText(FPane.memoPreview, text);
    FPane.memoPreview->show();
    FPane.memoPreview->setFocus();
    FPane.SetEditing(true);
    FPane.UpdateEditButtons(ckText);
    FPane.SetInfoLine(Translate("Editing plain text"));
}

void TClipEditing::ApplyEditing() {
    if (!FIsEditingClip || FEditingClipId == 0)
        return;
    QString text = EditorText(FPane.memoPreview);
    if (FEditHadLeadingFEFF)
        text.prepend(ByteOrderMark);
    // A failing write raises before anything changes here: the edit stays open.
    FData.ReplaceWithPlainText(FEditingClipId, text);
    // Editing stops before the refill, so the list and selection show the stored clip again
    // instead of leaving the editor as it is.
    StopEditing();
    FWindow.ReloadItems();
    // The search may filter the clip out, so it is selected only when it has a row.
    if (FWindow.ListModel()->RowOf(FEditingClipId) >= 0) {
        FWindow.SelectItemById(FEditingClipId);
        FWindow.ui.lvItems->setFocus();
    }
}

void TClipEditing::CancelEditing() {
    if (!FIsEditingClip)
        return;
    StopEditing();
    FWindow.RedrawPreview(FEditingClipId);
}

void TClipEditing::EndSilently() {
    if (!FIsEditingClip)
        return;
    StopEditing();
    FEditingClipId = 0;
}

void TClipEditing::StopEditing() {
    FIsEditingClip = false;
    FEditHadLeadingFEFF = false;
    FPane.SetEditing(false);
    FPane.memoPreview->setReadOnly(true);
}
