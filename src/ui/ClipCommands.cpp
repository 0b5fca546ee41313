/*
 * Runs the toolbar's clip commands by reading the selected clip id from the window, calling
 * TdmData and then asking the window to refill the list. Where a command selects again, it does so
 * after ReloadItems, so the id is looked up in the refilled rows. A deleted or cleared clip
 * instead gets ShowPreview(0) before the refill.
 */
#include "ui/ClipCommands.h"

#include "capture/CapturedClip.h"
#include "i18n/translation.h"
#include "store/uData.h"
#include "ui/ClipEditing.h"
#include "ui/Prompts.h"
#include "ui/uMain.h"

TClipCommands::TClipCommands(TfrmMain& AWindow, TdmData& AData, TClipEditing& AEditing)
    : FWindow(AWindow), FData(AData), FEditing(AEditing) {}

void TClipCommands::btnNewClick() {
    // The store returns the new clip's id, which is how the clip is found again in the refilled
    // list.
    const qint64 id = FData.AddNewEmptyTextClip();
    FWindow.ReloadItems();
    FWindow.SelectItemById(id); // as a user's selection: previewed and put on the clipboard
    // Started last, once the new clip is listed and selected, so the editor opens on that clip.
    FEditing.StartEditing(id);
}

void TClipCommands::btnDeleteClick() {
    const qint64 id = FWindow.SelectedClipId();
    if (id == 0)
        return;
    FData.DeleteItem(id);
    FWindow.ShowPreview(0);
    FWindow.ReloadItems();
}

void TClipCommands::btnClearAllClick() {
    if (AskQuestion(&FWindow, TMessageKind::Warning,
                    Translate("Are you sure to remove all clips in this category"),
                    TQuestionButtons::OkCancel) == TAnswer::Cancel)
        return;
    FData.ClearAllItems();
    FWindow.ShowPreview(0);
    FWindow.ReloadItems();
}

void TClipCommands::btnPinClick() {
    const qint64 id = FWindow.SelectedClipId();
    if (id == 0)
        return;
    // A pinned value of 0 means unpinned, so this toggles: it pins when the value is 0 and unpins
    // otherwise.
    FData.PinItem(id, FData.PinnedValue(id) == 0);
    FWindow.ReloadItems();
}

void TClipCommands::btnMoveUpClick() {
    Move(true);
}

void TClipCommands::btnMoveDownClick() {
    Move(false);
}

void TClipCommands::Move(bool AUp) {
    const qint64 id = FWindow.SelectedClipId();
    if (id == 0)
        return;
    if (AUp)
        FData.MoveItemUp(id);
    else
        FData.MoveItemDown(id);
    FWindow.ReloadItems();
    // Selecting again by id keeps the moved clip selected at its new row.
    FWindow.SelectItemById(id);
}

// Cancel changes nothing; OK stores the text, the proposal included, as the clip's title
// (trimmed; blanks clear it, so the list shows the summary again).
void TClipCommands::btnRenameClipClick() {
    const qint64 id = FWindow.SelectedClipId();
    if (id == 0)
        return;
    TClipRow row;
    if (!FData.ReadClip(id, row))
        return;
    QString proposal = row.title;
    // An untitled clip proposes the summary the list shows for it.
    if (proposal.isEmpty())
        proposal = ClipSummary(row.kind, row.text, row.html, row.rtf, row.files);
    const std::optional<QString> name =
        AskName(&FWindow, Translate("Rename Clip"), Translate("Clip name:"), proposal);
    if (!name || name->isEmpty())
        return;
    FData.RenameClip(id, *name);
    FWindow.ReloadItems();
    FWindow.SelectItemById(id);
}
