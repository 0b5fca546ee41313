/*
 * Holds the clipboard's formats, bitmap and secret flag in memory and keeps the call order of the
 * real interface. Open fails while the clipboard is already open or held by HoldOpenFor. A write
 * needs an Empty earlier in the same opening. Close reports a change only when Empty ran. Changed
 * is emitted only while at least one listener is counted, both for a test's Copy and for the
 * program's own writes.
 */
#include "platform/fake/FakeClipboard.h"

#include "platform/ClipboardDib.h"

TFakeClipboard::TFakeClipboard(QObject* AParent) : TClipboard(AParent) {
    FClock.start();
}

void TFakeClipboard::Offer(TClipFormat AFormat, const QByteArray& ABlock) {
    FContent.insert(AFormat, ABlock);
}

void TFakeClipboard::OfferBitmap(const QImage& AImage) {
    FBitmap = AImage;
}

void TFakeClipboard::OfferSecret(bool ASecret) {
    FSecret = ASecret;
}

void TFakeClipboard::Copy(const QMap<TClipFormat, QByteArray>& AFormats, const QImage& ABitmap,
                          bool ASecret) {
    FContent = AFormats;
    FBitmap = ABitmap;
    FSecret = ASecret;
    // A copy made by another program clears the recorded owner to 0.
    FOwner = 0;
    ChangedByOwner();
}

void TFakeClipboard::HoldOpenFor(int AMilliseconds) {
    // The hold runs on a real elapsed timer rather than the injected clock, so it passes in wall
    // time.
    FHeldUntil = FClock.elapsed() + AMilliseconds;
}

void TFakeClipboard::FailBitmapConversion(bool AFail) {
    FBitmapConversionFails = AFail;
}

void TFakeClipboard::RefuseFormat(TClipFormat AFormat) {
    FRefused.insert(AFormat);
}

bool TFakeClipboard::IsFormatAvailable(TClipFormat AFormat) {
    // Unlike GetBitmap, this check does not count a DIB as a bitmap.
    if (AFormat == CF_BITMAP)
        return !FBitmap.isNull() || FContent.contains(CF_BITMAP);
    return FContent.contains(AFormat);
}

bool TFakeClipboard::Open(TClipboardOwner AOwner) {
    // The attempt is counted even when it is refused, so a test can see how often the program
    // tried again.
    ++FOpenAttempts;
    if (FOpen || FClock.elapsed() < FHeldUntil)
        return false;
    FOpen = true;
    FOwnerMayWrite = false;
    FChangedWhileOpen = false;
    FOwner = AOwner;
    return true;
}

void TFakeClipboard::Close() {
    if (!FOpen)
        return;
    FOpen = false;
    FOwnerMayWrite = false;
    if (FChangedWhileOpen)
        ChangedByOwner();
}

bool TFakeClipboard::Empty() {
    if (!FOpen)
        return false;
    FContent.clear();
    FBitmap = QImage();
    FSecret = false;
    FOwnerMayWrite = true;
    FChangedWhileOpen = true;
    return true;
}

QByteArray TFakeClipboard::GetData(TClipFormat AFormat) {
    if (!FOpen)
        return QByteArray();
    const QByteArray block = FContent.value(AFormat);
    // An oversized block reads as empty and is counted as a skipped format.
    if (IsOversized(block.size())) {
        CountSkippedFormat();
        return QByteArray();
    }
    return block;
}

bool TFakeClipboard::SetData(TClipFormat AFormat, const QByteArray& ABlock) {
    if (!FOpen || !FOwnerMayWrite || FRefused.contains(AFormat))
        return false;
    FContent.insert(AFormat, ABlock);
    return true;
}

QImage TFakeClipboard::GetBitmap() {
    if (!FOpen || FBitmapConversionFails)
        return QImage();
    if (!FBitmap.isNull())
        return FBitmap;
    // As the system does, a bitmap is converted from a DIB when there is no bitmap of its own.
    for (TClipFormat dibFormat : {CF_DIBV5, CF_DIB})
        if (FContent.contains(dibFormat))
            return ImageOfDib(FContent.value(dibFormat));
    return QImage();
}

bool TFakeClipboard::SetBitmap(const QImage& AImage) {
    if (!FOpen || !FOwnerMayWrite || FRefused.contains(CF_BITMAP) || AImage.isNull())
        return false;
    FBitmap = AImage;
    return true;
}

void TFakeClipboard::StopListening() {
    // The count stays at zero, so a stop without a matching start cannot make it negative.
    if (FListeners > 0)
        --FListeners;
}

void TFakeClipboard::ChangedByOwner() {
    if (FListeners > 0)
        Q_EMIT Changed();
}
