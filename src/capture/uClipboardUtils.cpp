/*
 * Reads the clipboard's text, HTML, RTF, file list and picture into a TCapturedClip, and writes a
 * stored clip's formats back. Every access opens the clipboard under an owner, and a
 * TOpenClipboard guard closes it on each way out, exceptions included. Most reads make one open
 * attempt, while text reads and writes retry. CaptureClipboard calls the readers in turn, each
 * opening and closing the clipboard on its own. It then picks the clip's kind and notes whether
 * the clipboard skipped any format meanwhile. Pictures are kept both in their raw clipboard format
 * and as PNG bytes.
 */
#include "capture/uClipboardUtils.h"

#include "capture/PngCheck.h"
#include "capture/PngEncoder.h"

#include "platform/ClipboardBlocks.h"

#include <QBuffer>
#include <QImage>
#include <QThread>

namespace {

// Text reads wait at most 10 × 5 = 50 ms for a clipboard held elsewhere; writes wait at most 15 ×
// 20 = 300 ms.
constexpr int TextOpenAttempts = 10;
constexpr int TextOpenWaitMs = 5;
constexpr int WriteOpenAttempts = 15;
constexpr int WriteOpenWaitMs = 20;
constexpr int MaxPathLength = 1040;

// The first three names are turned into format numbers by TClipboard::RegisterFormat. The PNG and
// DIB names also serve as stored labels of raw pictures, which RawImageFormat maps back to
// formats.
const QString HtmlFormatName = QStringLiteral("HTML Format");
const QString RtfFormatName = QStringLiteral("Rich Text Format");
const QString PngFormatName = QStringLiteral("PNG");
const QString DibV5FormatName = QStringLiteral("CF_DIBV5");
const QString DibFormatName = QStringLiteral("CF_DIB");

// Closes the clipboard on every way out of a scope that opened it.
class TOpenClipboard {
public:
    // The guard does not open the clipboard; it is created only after a successful Open.
    explicit TOpenClipboard(TClipboard& AClipboard) : FClipboard(AClipboard) {}
    ~TOpenClipboard() { FClipboard.Close(); }
    TOpenClipboard(const TOpenClipboard&) = delete;
    TOpenClipboard& operator=(const TOpenClipboard&) = delete;

private:
    TClipboard& FClipboard;
};

// Calls Open up to AAttempts times, sleeping AWaitMs after each refusal, and blocks the calling
// thread meanwhile. With 10 and 5, the call fails after ten refusals and 50 ms of sleep.
bool OpenWithRetries(TClipboard& AClipboard, TClipboardOwner AOwner, int AAttempts, int AWaitMs) {
    for (int attempt = 0; attempt < AAttempts; ++attempt) {
        if (AClipboard.Open(AOwner))
            return true;
        QThread::msleep(AWaitMs);
    }
    return false;
}

// True when any of the three bitmap formats is offered. This decides both whether a picture is
// read and whether the bitmap path of MakePngBytes can run.
bool IsBitmapOffered(TClipboard& AClipboard) {
    return AClipboard.IsFormatAvailable(CF_BITMAP) || AClipboard.IsFormatAvailable(CF_DIB) ||
           AClipboard.IsFormatAvailable(CF_DIBV5);
}

void SetBlock(TClipboard& AClipboard, TClipFormat AFormat, const QByteArray& ABlock,
              const QString& AWhat) {
    // A format number of 0 is skipped silently. Any refusal throws TClipboardError, which leaves
    // the caller's TOpenClipboard scope and so closes the clipboard.
    if (AFormat == 0)
        return;
    if (!AClipboard.SetData(AFormat, ABlock))
        throw TClipboardError(
            QStringLiteral("The clipboard refused the %1 data.").arg(AWhat).toStdString());
}

// The clipboard format of a stored raw picture, by its format name; 0 for an unknown name.
TClipFormat RawImageFormat(const QString& AFormatName) {
    // Names compare without case, so "png" and "PNG" give the same format.
    if (AFormatName.compare(PngFormatName, Qt::CaseInsensitive) == 0)
        return TClipboard::RegisterFormat(PngFormatName);
    if (AFormatName.compare(DibV5FormatName, Qt::CaseInsensitive) == 0)
        return CF_DIBV5;
    if (AFormatName.compare(DibFormatName, Qt::CaseInsensitive) == 0)
        return CF_DIB;
    return 0;
}

} // namespace

bool CaptureClipboard(TClipboard& AClipboard, TCapturedClip& AClip, TClipboardOwner AOwner) {
    // Clearing first means a content marked secret comes back as an empty clip and false.
    AClip.Clear();
    if (AClipboard.IsSecret())
        return false;
    // A part left out (over the size limit, too slow to arrive) is counted by the clipboard.
    const quint64 skippedBefore = AClipboard.SkippedFormats();

    if (AClipboard.IsFormatAvailable(CF_UNICODETEXT) || AClipboard.IsFormatAvailable(CF_TEXT)) {
        // ReadClipboardText opens without an owner (0) and with retries, unlike the other readers
        // here.
        AClip.Text = ReadClipboardText(AClipboard);
        AClip.HasText = !AClip.Text.isEmpty();
    }

    // HTML and RTF keep their raw bytes for writing back, plus a search text made from them.
    AClip.HasHtml = ReadClipboardFormatBytes(AClipboard, AOwner, HtmlFormatName, AClip.HtmlBytes);
    if (AClip.HasHtml)
        AClip.Html = BytesToSearchText(AClip.HtmlBytes);

    AClip.HasRtf = ReadClipboardFormatBytes(AClipboard, AOwner, RtfFormatName, AClip.RtfBytes);
    if (AClip.HasRtf)
        AClip.Rtf = BytesToSearchText(AClip.RtfBytes);

    if (AClipboard.IsFormatAvailable(CF_HDROP)) {
        AClip.FilesText = ReadClipboardFileList(AClipboard, AOwner);
        // A file list made only of blank text counts as no files.
        AClip.HasFiles = !IsBlank(AClip.FilesText);
    }

    if (IsBitmapOffered(AClipboard) ||
        AClipboard.IsFormatAvailable(TClipboard::RegisterFormat(PngFormatName))) {
        // The raw read's result is not checked. When no raw block was taken, MakePngBytes can
        // still encode the clipboard's bitmap.
        ReadClipboardImage(AClipboard, AOwner, AClip.ImageRawBytes, AClip.ImageRawFormat);
        AClip.HasImage = MakePngBytes(AClipboard, AOwner, AClip.ImageRawBytes, AClip.ImageRawFormat,
                                      AClip.PngBytes);
    }

    // The kind is chosen only after every part is read, since KindByPrecedence is given the whole
    // clip.
    AClip.Kind = KindByPrecedence(AClip);
    // Only the difference counts. A counter that was 3 before and 4 after marks this clip as
    // incomplete, whatever earlier captures skipped.
    AClip.FormatSkipped = AClipboard.SkippedFormats() != skippedBefore;
    return AClip.HasAny();
}

QString ReadClipboardText(TClipboard& AClipboard) {
    if (!OpenWithRetries(AClipboard, 0, TextOpenAttempts, TextOpenWaitMs))
        return QString();
    TOpenClipboard open(AClipboard);
    // Unicode text wins; the ANSI block is read only when the Unicode block is missing or empty.
    const QByteArray unicode = AClipboard.GetData(CF_UNICODETEXT);
    if (!unicode.isEmpty())
        return TextOfUnicodeTextBlock(unicode);
    const QByteArray ansi = AClipboard.GetData(CF_TEXT);
    if (!ansi.isEmpty())
        return TextOfAnsiTextBlock(ansi);
    return QString();
}

bool ReadClipboardFormatBytes(TClipboard& AClipboard, TClipboardOwner AOwner, TClipFormat AFormat,
                              QByteArray& ABytes) {
    if (AFormat == 0 || !AClipboard.IsFormatAvailable(AFormat))
        return false;
    // One open attempt only, so a clipboard held elsewhere makes the read fail at once.
    if (!AClipboard.Open(AOwner))
        return false;
    TOpenClipboard open(AClipboard);
    const QByteArray block = AClipboard.GetData(AFormat);
    if (block.isEmpty())
        return false;
    // ABytes is left untouched on every false return.
    ABytes = block;
    return true;
}

bool ReadClipboardFormatBytes(TClipboard& AClipboard, TClipboardOwner AOwner,
                              const QString& AFormatName, QByteArray& ABytes) {
    return ReadClipboardFormatBytes(AClipboard, AOwner, TClipboard::RegisterFormat(AFormatName),
                                    ABytes);
}

QString ReadClipboardFileList(TClipboard& AClipboard, TClipboardOwner AOwner) {
    if (!AClipboard.IsFormatAvailable(CF_HDROP) || !AClipboard.Open(AOwner))
        return QString();
    TOpenClipboard open(AClipboard);
    QString text;
    for (const QString& path : PathsOfDropFilesBlock(AClipboard.GetData(CF_HDROP))) {
        // A line break inside a path would make two entries of one.
        if (path.contains(u'\r') || path.contains(u'\n'))
            continue;
        // A longer path is cut to its first MaxPathLength characters rather than dropped.
        text += path.left(MaxPathLength) + QStringLiteral("\r\n");
    }
    return text;
}

bool ReadClipboardImage(TClipboard& AClipboard, TClipboardOwner AOwner, QByteArray& ABytes,
                        QString& AFormatName) {
    // Sources in order of preference. The first one that yields a usable block wins, and later
    // formats are not read.
    const std::pair<TClipFormat, QString> sources[] = {
        {TClipboard::RegisterFormat(PngFormatName), PngFormatName},
        {CF_DIBV5, DibV5FormatName},
        {CF_DIB, DibFormatName},
    };
    for (const auto& [format, name] : sources) {
        QByteArray bytes;
        if (!ReadClipboardFormatBytes(AClipboard, AOwner, format, bytes))
            continue;
        // A PNG is kept byte for byte, so it is only taken when it is a whole PNG file.
        if (name == PngFormatName && !IsWholePng(bytes))
            continue;
        ABytes = bytes;
        AFormatName = name;
        return true;
    }
    return false;
}

bool MakePngBytes(TClipboard& AClipboard, TClipboardOwner AOwner, const QByteArray& ARawBytes,
                  const QString& AFormatName, QByteArray& APngBytes) {
    // A raw PNG is passed through unchanged without decoding. A raw DIB, or no raw block, falls
    // through to the bitmap path.
    if (AFormatName.compare(PngFormatName, Qt::CaseInsensitive) == 0 && !ARawBytes.isEmpty()) {
        APngBytes = ARawBytes;
        return true;
    }
    if (!IsBitmapOffered(AClipboard) || !AClipboard.Open(AOwner))
        return false;
    // The bitmap is fetched in its own scope, so the clipboard is closed before EncodePng runs.
    QImage bitmap;
    {
        TOpenClipboard open(AClipboard);
        bitmap = AClipboard.GetBitmap();
    }
    // A null or zero-sized bitmap yields no PNG. An empty result from EncodePng also counts as
    // failure.
    if (bitmap.width() <= 0 || bitmap.height() <= 0)
        return false;
    APngBytes = EncodePng(bitmap);
    return !APngBytes.isEmpty();
}

void WriteClipToClipboard(TClipboard& AClipboard, const QString& AText, const QString& AFiles,
                          const QByteArray& AHtmlBytes, const QByteArray& ARtfBytes,
                          const QByteArray& APngBytes, const QByteArray& AImageRawBytes,
                          const QString& AImageRawFormat, TClipboardOwner AOwner) {
    // When the clipboard cannot be opened after 15 attempts, the function returns without writing
    // or throwing.
    if (!OpenWithRetries(AClipboard, AOwner, WriteOpenAttempts, WriteOpenWaitMs))
        return;
    // These flags carry picture failures out of the guarded scope. Those errors are therefore
    // thrown only after the clipboard is closed, and the blocks already written stay in place.
    bool pictureUndecodable = false;
    bool rawPictureRefused = false;
    bool bitmapWritten = false;
    {
        TOpenClipboard open(AClipboard);
        // Emptying first keeps any format of the previous content from surviving beside the new
        // ones.
        AClipboard.Empty();
        if (!AText.isEmpty())
            SetBlock(AClipboard, CF_UNICODETEXT, MakeUnicodeTextBlock(AText),
                     QStringLiteral("text"));
        if (!AHtmlBytes.isEmpty())
            SetBlock(AClipboard, TClipboard::RegisterFormat(HtmlFormatName), AHtmlBytes,
                     QStringLiteral("HTML"));
        if (!ARtfBytes.isEmpty())
            SetBlock(AClipboard, TClipboard::RegisterFormat(RtfFormatName), ARtfBytes,
                     QStringLiteral("RTF"));
        const QStringList paths = SplitFileList(AFiles);
        if (!paths.isEmpty())
            SetBlock(AClipboard, CF_HDROP, MakeDropFilesBlock(paths), QStringLiteral("file list"));
        // A picture the clipboard refuses in its stored format still goes out as the bitmap.
        const TClipFormat rawFormat = RawImageFormat(AImageRawFormat);
        // An unknown raw format name gives 0, and the raw bytes are then skipped. A refusal is
        // only recorded here, because the bitmap below may still go out.
        if (!AImageRawBytes.isEmpty() && rawFormat != 0)
            rawPictureRefused = !AClipboard.SetData(rawFormat, AImageRawBytes);
        if (!APngBytes.isEmpty()) {
            // A PNG that fails to decode is recorded rather than thrown inside the scope.
            const QImage picture = QImage::fromData(APngBytes, "PNG");
            if (picture.isNull())
                pictureUndecodable = true;
            else
                bitmapWritten = AClipboard.SetBitmap(picture);
        }
    }
    if (pictureUndecodable)
        throw TClipboardError("The picture of the clip could not be decoded.");
    // A refused raw picture throws only when no bitmap went out. This includes the case where
    // there were no PNG bytes to fall back on.
    if (rawPictureRefused && !bitmapWritten)
        throw TClipboardError("The clipboard refused the picture data.");
}
