#pragma once

#include "capture/CapturedClip.h"
#include "platform/Clipboard.h"

#include <QByteArray>
#include <QString>

#include <stdexcept>

// Raised when the clipboard refuses a block while a clip is written back, or when the clip's
// picture cannot be decoded. The clipboard is closed by then.
class TClipboardError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads every format of interest into AClip (cleared first); returns AClip.HasAny(). A content
// that its owner marks as a password is not read at all.
bool CaptureClipboard(TClipboard& AClipboard, TCapturedClip& AClip, TClipboardOwner AOwner);

// The clipboard's text (Unicode text, else the ANSI text), empty when there is none or the
// clipboard stays held by another program for ten attempts.
QString ReadClipboardText(TClipboard& AClipboard);

// The whole block of one format, read in a single attempt; false when it is not offered, the
// clipboard cannot be opened, or the block is empty.
bool ReadClipboardFormatBytes(TClipboard& AClipboard, TClipboardOwner AOwner, TClipFormat AFormat,
                              QByteArray& ABytes);
bool ReadClipboardFormatBytes(TClipboard& AClipboard, TClipboardOwner AOwner,
                              const QString& AFormatName, QByteArray& ABytes);

// The paths of the clipboard's file drop, each followed by CR LF; empty without one. A path
// holding a line break cannot be one line of the list and is left out.
QString ReadClipboardFileList(TClipboard& AClipboard, TClipboardOwner AOwner);

// The picture as the clipboard holds it: "PNG" (only a whole PNG file), else "CF_DIBV5", else
// "CF_DIB".
bool ReadClipboardImage(TClipboard& AClipboard, TClipboardOwner AOwner, QByteArray& ABytes,
                        QString& AFormatName);

// PNG bytes of the clipboard's picture: the raw bytes themselves when they are a PNG, else the
// clipboard's bitmap encoded as PNG.
bool MakePngBytes(TClipboard& AClipboard, TClipboardOwner AOwner, const QByteArray& ARawBytes,
                  const QString& AFormatName, QByteArray& APngBytes);

// Replaces the clipboard's content with a stored clip's formats; an empty argument is not
// written. When the clipboard stays held by another program nothing changes and nothing is
// reported; a refused block or an undecodable picture raises TClipboardError. A raw picture
// the clipboard refuses is not reported when the picture goes out as a bitmap instead.
void WriteClipToClipboard(TClipboard& AClipboard, const QString& AText, const QString& AFiles,
                          const QByteArray& AHtmlBytes, const QByteArray& ARtfBytes,
                          const QByteArray& APngBytes, const QByteArray& AImageRawBytes,
                          const QString& AImageRawFormat, TClipboardOwner AOwner);
