#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>

// Clipboard formats follow the Windows model: numbered standard formats plus formats
// registered by name, each holding one block of bytes.
using TClipFormat = unsigned;

constexpr TClipFormat CF_TEXT = 1;
constexpr TClipFormat CF_BITMAP = 2;
constexpr TClipFormat CF_DIB = 8;
constexpr TClipFormat CF_UNICODETEXT = 13;
constexpr TClipFormat CF_HDROP = 15;
constexpr TClipFormat CF_DIBV5 = 17;

// Who opens the clipboard; 0 means nobody in particular.
using TClipboardOwner = quintptr;

// The system clipboard. Blocks have the Windows layouts (UTF-16 text with its NUL, CF_HTML, a
// DROPFILES block, a DIB without file header), so clips move between platforms unchanged.
// Data is read and written between Open and Close; availability is asked without opening.
class TClipboard : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The id of a format known by name, the same for the whole run; letter case does not
    // matter. 0 when the name cannot be registered (an empty name).
    static TClipFormat RegisterFormat(const QString& AName);
    // The registered name of a format, empty for the standard ones.
    static QString RegisteredFormatName(TClipFormat AFormat);

    virtual bool IsFormatAvailable(TClipFormat AFormat) = 0;

    // Fails while another program holds the clipboard open.
    virtual bool Open(TClipboardOwner AOwner) = 0;
    virtual void Close() = 0;
    // Removes every format and makes the opener the owner, who may then set data.
    virtual bool Empty() = 0;
    // The whole block of a format; empty when absent or unreadable.
    virtual QByteArray GetData(TClipFormat AFormat) = 0;
    // False when the clipboard refuses the block.
    virtual bool SetData(TClipFormat AFormat, const QByteArray& ABlock) = 0;
    // The clipboard's picture (CF_BITMAP), converted from whatever picture it holds; a null
    // image when there is none or the conversion fails.
    virtual QImage GetBitmap() = 0;
    // Hands a picture over as CF_BITMAP; the clipboard keeps its own copy.
    virtual bool SetBitmap(const QImage& AImage) = 0;

    // The owner marked the content as a password that must not be recorded.
    virtual bool IsSecret() = 0;

    // A format whose block is larger than this many bytes is left unread, as if it were
    // absent; 0 means no limit.
    void SetMaxFormatBytes(qint64 ABytes) { FMaxFormatBytes = ABytes > 0 ? ABytes : 0; }
    qint64 MaxFormatBytes() const { return FMaxFormatBytes; }
    // How many formats have been left out so far because they were too large, or because
    // they did not arrive in the time one change may take.
    quint64 SkippedFormats() const { return FSkippedFormats; }

    // Changed() is emitted once per clipboard change while listening.
    virtual void StartListening() = 0;
    virtual void StopListening() = 0;

Q_SIGNALS:
    void Changed();

protected:
    bool IsOversized(qint64 ASize) const { return FMaxFormatBytes > 0 && ASize > FMaxFormatBytes; }
    void CountSkippedFormat() { ++FSkippedFormats; }

private:
    qint64 FMaxFormatBytes = 0;
    quint64 FSkippedFormats = 0;
};
