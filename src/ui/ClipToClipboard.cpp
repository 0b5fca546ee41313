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
    if (AWatcher)
        AWatcher->IgnoreNextUpdate();
    if (row.kind == ckFiles && !IsBlank(row.files)) {
        WriteClipToClipboard(AClipboard, {}, row.files, {}, {}, {}, {}, {}, AOwner);
        return true;
    }
    const QString plain = ClipPlainText(row);
    if (APasteAsPlainText && !plain.isEmpty()) {
        WriteClipToClipboard(AClipboard, plain, {}, {}, {}, {}, {}, {}, AOwner);
        return true;
    }
    WriteClipToClipboard(AClipboard, row.text, row.files, row.html_raw, row.rtf_raw, row.image,
                         row.image_raw, row.image_raw_format, AOwner);
    return true;
}
