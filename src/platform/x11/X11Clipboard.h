#pragma once

#include "platform/Clipboard.h"
#include "platform/x11/X11OfferedTargets.h"
#include "platform/x11/X11SelectionReader.h"

#include <QByteArrayList>
#include <QHash>
#include <QPointer>
#include <QSet>

#include <optional>

class QMimeData;
class QSocketNotifier;
class QWindow;
class TX11ClipboardMimeData;

// The CLIPBOARD selection of the X server behind the clipboard interface.
//
// Reading goes through a connection of its own. An owner that has not answered anything yet
// gets a short wait, and once it stays silent it is not asked again until the content
// changes; an owner that answers is waited for longer, but all the reads of one content
// together end within ContentReadLimitMs, so one change never holds the program up for
// longer. A format larger than MaxFormatBytes is not read. Values read are kept until the
// content changes. When the program itself
// owns the clipboard, its own data is read without a round trip through the X server.
//
// Writing hands the blocks to QClipboard as one QMimeData when the clipboard is closed, so the
// content lives as long as the program and Qt serves large values by INCR.
class TX11Clipboard : public TClipboard {
    Q_OBJECT
public:
    explicit TX11Clipboard(QObject* AParent = nullptr);
    ~TX11Clipboard() override;

    bool IsFormatAvailable(TClipFormat AFormat) override;
    bool Open(TClipboardOwner AOwner) override;
    void Close() override;
    bool Empty() override;
    QByteArray GetData(TClipFormat AFormat) override;
    bool SetData(TClipFormat AFormat, const QByteArray& ABlock) override;
    QImage GetBitmap() override;
    bool SetBitmap(const QImage& AImage) override;
    bool IsSecret() override;
    void StartListening() override { FListening = true; }
    void StopListening() override { FListening = false; }

    // How long an owner that has not answered anything yet may take to answer.
    static constexpr int SilenceLimitMs = 450;
    // How long the reads of one content may take together.
    static constexpr int ContentReadLimitMs = 2000;
    // At most this many targets of one content are looked at.
    static constexpr int MaxTargets = 2048;

private:
    // Brings the cached content up to date with the selection's current owner.
    void Refresh();
    // Announces the owner changes the reader has seen since the last announcement.
    void AnnounceChanges();
    // Handles the events the reader has already taken off the socket, and announces the
    // changes among them, once the event loop runs again.
    void HandleEventsLater();
    const QByteArrayList& Targets();
    bool Offers(const QByteArray& ATarget);
    QByteArray FirstOffered(const QByteArrayList& ATargets);
    std::optional<QByteArray> TargetData(const QByteArray& ATarget);
    // Reads ATarget from the owner within what is left of the content's time.
    TX11SelectionReader::TResult ReadFromOwner(const QByteArray& ATarget, QByteArray& AValue);
    std::optional<QByteArray> LocalTargetData(const QMimeData& AMime, const QByteArray& ATarget);
    QByteArray UnicodeTextBlock();
    QByteArray DropFilesBlock();
    bool OwnedByThisProgram(xcb_window_t AOwner) const;
    const QMimeData* LocalContent() const;
    void BringQtTimeUpToDate();

    TX11SelectionReader FReader;
    QSocketNotifier* FNotifier = nullptr;
    bool FListening = false;
    quint64 FAnnouncedChanges = 0;
    bool FEventsCheckPosted = false;

    // The content seen last: its owner, its targets and the values read so far.
    quint64 FContentChanges = ~quint64(0);
    xcb_window_t FContentOwner = XCB_NONE;
    bool FLocal = false;
    bool FOwnerSilent = false;
    bool FOwnerAnswered = false;
    qint64 FReadTimeLeftMs = 0;
    QSet<QByteArray> FOversized; // the parts (see PartOf) over the size limit
    std::optional<QByteArrayList> FTargets;
    QHash<QByteArray, std::optional<QByteArray>> FValues;

    bool FOpen = false;
    TX11ClipboardMimeData* FPending = nullptr; // what is being written between Empty and Close
    QWindow* FTimeWindow = nullptr;            // receives the server's time on Qt's connection
    TX11OfferedTargets FOfferedTargets;        // what a written file list offers
};
