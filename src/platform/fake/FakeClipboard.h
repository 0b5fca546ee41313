#pragma once

#include "platform/Clipboard.h"

#include <QElapsedTimer>
#include <QMap>
#include <QSet>

// An in-memory clipboard for tests. A test fills it with any formats, lets another program
// hold it open for a while, makes the bitmap conversion fail or a format be refused, and looks
// at what the program wrote. No format is synthesised from another: a test offers exactly the
// formats a system would offer.
class TFakeClipboard : public TClipboard {
    Q_OBJECT
public:
    explicit TFakeClipboard(QObject* AParent = nullptr);

    // What another program does.
    void Offer(TClipFormat AFormat, const QByteArray& ABlock);
    void OfferBitmap(const QImage& AImage);
    void OfferSecret(bool ASecret);
    // Replaces the content as a copy in another program does; emits Changed while listening.
    void Copy(const QMap<TClipFormat, QByteArray>& AFormats, const QImage& ABitmap = QImage(),
              bool ASecret = false);
    void HoldOpenFor(int AMilliseconds);
    void FailBitmapConversion(bool AFail);
    void RefuseFormat(TClipFormat AFormat);

    // What a test looks at.
    QMap<TClipFormat, QByteArray> Content() const { return FContent; }
    QImage Bitmap() const { return FBitmap; }
    int OpenAttempts() const { return FOpenAttempts; }
    int ListenerCount() const { return FListeners; }
    bool IsOpen() const { return FOpen; }
    TClipboardOwner Owner() const { return FOwner; }

    bool IsFormatAvailable(TClipFormat AFormat) override;
    bool Open(TClipboardOwner AOwner) override;
    void Close() override;
    bool Empty() override;
    QByteArray GetData(TClipFormat AFormat) override;
    bool SetData(TClipFormat AFormat, const QByteArray& ABlock) override;
    QImage GetBitmap() override;
    bool SetBitmap(const QImage& AImage) override;
    bool IsSecret() override { return FSecret; }
    void StartListening() override { ++FListeners; }
    void StopListening() override;

private:
    void ChangedByOwner();

    QMap<TClipFormat, QByteArray> FContent;
    QImage FBitmap;
    bool FSecret = false;
    bool FOpen = false;
    bool FOwnerMayWrite = false;
    bool FChangedWhileOpen = false;
    TClipboardOwner FOwner = 0;
    QElapsedTimer FClock;
    qint64 FHeldUntil = 0;
    bool FBitmapConversionFails = false;
    QSet<TClipFormat> FRefused;
    int FOpenAttempts = 0;
    int FListeners = 0;
};
