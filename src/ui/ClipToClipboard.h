#pragma once

#include "platform/Clipboard.h"

struct TClipRow;
class TdmData;
class TClipWatcher;

// Puts a stored clip back on the clipboard: a file clip as its file list alone, any clip as its
// plain text alone when the plain-text option is on and it has one, otherwise every stored
// format. The watcher is told to ignore the change first, so the write is not recorded as a
// new clip. False when AId is 0 or no such clip exists (nothing is written then).
bool CopyClipToClipboard(TdmData& AData, TClipboard& AClipboard, TClipWatcher* AWatcher,
                         TClipboardOwner AOwner, qint64 AId, bool APasteAsPlainText);
// The same for a row already read.
void CopyClipRowToClipboard(const TClipRow& ARow, TClipboard& AClipboard, TClipWatcher* AWatcher,
                            TClipboardOwner AOwner, bool APasteAsPlainText);
