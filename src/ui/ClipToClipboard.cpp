/*
 * Reads a stored clip by id and writes it to the clipboard in one of three shapes, after telling
 * the watcher to skip the change.
 */
#include "ui/ClipToClipboard.h"

#include "capture/CapturedClip.h"
#include "capture/uClipWatcher.h"
#include "capture/uClipboardUtils.h"
#include "store/uData.h"
#include "ui/preview/PreviewText.h"

bool CopyClipToClipboard(TdmData& AData, TClipboard& AClipboard, TClipWatcher* AWatcher,
                         TClipboardOwner AOwner, qint64 AId, bool APasteAsPlainText) {
    if (AId == 0)
        return false;
    TClipRow row;
    if (!AData.ReadClip(AId, row))
        return false;
    CopyClipRowToClipboard(row, AClipboard, AWatcher, AOwner, APasteAsPlainText);
    return true;
}

void CopyClipRowToClipboard(const TClipRow& ARow, TClipboard& AClipboard, TClipWatcher* AWatcher,
                            TClipboardOwner AOwner, bool APasteAsPlainText) {
    // Done before any write, so the next clipboard update, which this write causes, is skipped on
    // every path below.
    if (AWatcher)
        AWatcher->IgnoreNextUpdate();
    // A file clip whose file list is blank falls through to the other cases.
    if (ARow.kind == ckFiles && !IsBlank(ARow.files)) {
        WriteClipToClipboard(AClipboard, {}, ARow.files, {}, {}, {}, {}, {}, AOwner);
        return;
    }
    // The plain text is worked out only when it is what goes to the clipboard.
    if (APasteAsPlainText) {
        const QString plain = ClipPlainText(ARow);
        // An empty plain text falls back to writing every stored format.
        if (!plain.isEmpty()) {
            WriteClipToClipboard(AClipboard, plain, {}, {}, {}, {}, {}, {}, AOwner);
            return;
        }
    }
    WriteClipToClipboard(AClipboard, ARow.text, ARow.files, ARow.html_raw, ARow.rtf_raw, ARow.image,
                         ARow.image_raw, ARow.image_raw_format, AOwner);
}
