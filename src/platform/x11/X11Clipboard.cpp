#include "platform/x11/X11Clipboard.h"

#include "platform/ClipboardBlocks.h"
#include "platform/ClipboardDib.h"
#include "platform/HtmlCharset.h"
#include "platform/x11/X11ClipboardMimeData.h"
#include "platform/x11/X11ClipboardTargets.h"

#include <QAbstractNativeEventFilter>
#include <QBuffer>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>
#include <QSocketNotifier>
#include <QThread>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

namespace {

const QString HtmlFormatName = QStringLiteral("HTML Format");
const QString RtfFormatName = QStringLiteral("Rich Text Format");
const QString PngFormatName = QStringLiteral("PNG");

bool IsFormat(TClipFormat AFormat, const QString& AName) {
    return AFormat == TClipboard::RegisterFormat(AName);
}

bool IsDecodableImageTarget(const QByteArray& ATarget) {
    if (!ATarget.startsWith("image/"))
        return false;
    static const QList<QByteArray> types = QImageReader::supportedMimeTypes();
    return types.contains(ATarget) || BmpTargets.contains(ATarget);
}

// The encodings of one part of a clip: a part too large in one of them is too large in the
// others, and they are not asked for after it. Other targets stand alone (an empty name).
QByteArray PartOf(const QByteArray& ATarget) {
    if (UnicodeTextTargets.contains(ATarget) || ATarget == LatinTextTarget)
        return QByteArrayLiteral("text");
    if (IsDecodableImageTarget(ATarget))
        return QByteArrayLiteral("picture");
    return ATarget;
}

// Notices the time event on its way into Qt, right before Qt takes its time from it.
class TTimeEventFilter : public QAbstractNativeEventFilter {
public:
    explicit TTimeEventFilter(xcb_window_t AWindow) : FWindow(AWindow) {}
    bool nativeEventFilter(const QByteArray& AType, void* AMessage, qintptr*) override {
        if (AType != "xcb_generic_event_t")
            return false;
        auto* event = static_cast<xcb_generic_event_t*>(AMessage);
        if ((event->response_type & 0x7F) == XCB_SELECTION_NOTIFY &&
            reinterpret_cast<xcb_selection_notify_event_t*>(event)->requestor == FWindow)
            Seen = true;
        return false;
    }
    bool Seen = false;

private:
    xcb_window_t FWindow;
};

} // namespace

TX11Clipboard::TX11Clipboard(QObject* AParent) : TClipboard(AParent) {
    if (FReader.IsConnected()) {
        FNotifier = new QSocketNotifier(FReader.SocketDescriptor(), QSocketNotifier::Read, this);
        connect(FNotifier, &QSocketNotifier::activated, this, [this] {
            FReader.ProcessEvents();
            AnnounceChanges();
        });
    }
}

TX11Clipboard::~TX11Clipboard() {
    delete FPending;
    delete FTimeWindow;
}

void TX11Clipboard::BringQtTimeUpToDate() {
    // Qt stamps its claim on the clipboard with the time of the last event it handled; a
    // program that took the clipboard after that time would keep it. So Qt is handed the
    // server's current time first.
    if (!qGuiApp || !qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
        return;
    if (!FTimeWindow) {
        FTimeWindow = new QWindow;
        FTimeWindow->create();
    }
    HandleEventsLater(); // for the events read while waiting for the time
    const xcb_timestamp_t now = FReader.ServerTime();
    if (now == XCB_CURRENT_TIME)
        return;
    const auto window = xcb_window_t(FTimeWindow->winId());
    TTimeEventFilter filter(window);
    qApp->installNativeEventFilter(&filter);
    FReader.SendTimeTo(window, now);
    const QDeadlineTimer deadline(200);
    while (!filter.Seen && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                        QEventLoop::ExcludeSocketNotifiers);
        if (!filter.Seen)
            QThread::msleep(1);
    }
    qApp->removeNativeEventFilter(&filter);
}

void TX11Clipboard::HandleEventsLater() {
    // A round trip on the reader's connection takes the owner-change events that arrive
    // meanwhile off the socket: those a read waits through are counted at once, those that come
    // with a reply stay in xcb's queue, and the socket does not become readable again for
    // either. A change made during the last read of a capture would go unannounced until some
    // later event; so they are handled once the event loop runs again.
    if (FEventsCheckPosted)
        return;
    FEventsCheckPosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            FEventsCheckPosted = false;
            FReader.ProcessQueuedEvents();
            AnnounceChanges();
        },
        Qt::QueuedConnection);
}

void TX11Clipboard::AnnounceChanges() {
    const quint64 seen = FReader.OwnerChanges();
    while (FAnnouncedChanges < seen) {
        ++FAnnouncedChanges;
        // Queued: a change noticed in the middle of a read is announced after it.
        if (FListening)
            QMetaObject::invokeMethod(this, &TClipboard::Changed, Qt::QueuedConnection);
    }
}

bool TX11Clipboard::OwnedByThisProgram(xcb_window_t AOwner) const {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || AOwner == XCB_NONE)
        return false;
    // Window ids carry the prefix of the connection that created them.
    const xcb_setup_t* setup = xcb_get_setup(x11->connection());
    return (AOwner & ~setup->resource_id_mask) == setup->resource_id_base;
}

const QMimeData* TX11Clipboard::LocalContent() const {
    return QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
}

void TX11Clipboard::Refresh() {
    HandleEventsLater(); // for the events read along with the replies from here on
    // The owner's reply comes after every owner-change event sent before it.
    const xcb_window_t owner = FReader.SelectionOwner();
    FReader.ProcessEvents();
    AnnounceChanges();
    const quint64 changes = FReader.OwnerChanges();
    if (changes == FContentChanges && owner == FContentOwner)
        return;
    FContentChanges = changes;
    FContentOwner = owner;
    FLocal = OwnedByThisProgram(owner);
    FOwnerSilent = false;
    FOwnerAnswered = false;
    FReadTimeLeftMs = ContentReadLimitMs;
    FTargets.reset();
    FValues.clear();
    FOversized.clear();
}

TX11SelectionReader::TResult TX11Clipboard::ReadFromOwner(const QByteArray& ATarget,
                                                          QByteArray& AValue) {
    AValue.clear();
    if (FOwnerSilent || FReadTimeLeftMs <= 0)
        return TX11SelectionReader::TResult::TimedOut;
    // An owner that has answered before is rendering or sending: it may use the rest of the
    // content's time. One that has answered nothing yet gets the short limit.
    TX11SelectionReader::TLimits limits;
    limits.AnswerMs = FOwnerAnswered ? int(FReadTimeLeftMs) : SilenceLimitMs;
    limits.Deadline = QDeadlineTimer(FReadTimeLeftMs, Qt::PreciseTimer);
    limits.MaxBytes = MaxFormatBytes();
    QElapsedTimer clock;
    clock.start();
    const auto result = FReader.Read(FReader.Atom(ATarget), limits, AValue);
    FReadTimeLeftMs -= clock.elapsed();
    if (result == TX11SelectionReader::TResult::TimedOut)
        FOwnerSilent = FOwnerSilent || !FOwnerAnswered;
    else
        FOwnerAnswered = true;
    return result;
}

const QByteArrayList& TX11Clipboard::Targets() {
    Refresh();
    if (FTargets)
        return *FTargets;
    QByteArrayList targets;
    if (FLocal) {
        if (const QMimeData* mime = LocalContent()) {
            for (const QString& format : mime->formats())
                targets.append(format.toUtf8());
            if (HasOwnText(*mime))
                targets += UnicodeTextTargets + QByteArrayList{LatinTextTarget};
            if (mime->hasImage())
                targets.append(PngTarget);
        }
    } else if (FContentOwner != XCB_NONE) {
        QByteArray value;
        ReadFromOwner("TARGETS", value);
        const auto* atoms = reinterpret_cast<const xcb_atom_t*>(value.constData());
        const qsizetype count =
            qMin<qsizetype>(value.size() / qsizetype(sizeof(xcb_atom_t)), MaxTargets);
        targets = FReader.AtomNames(QList<xcb_atom_t>(atoms, atoms + count));
        targets.removeAll(QByteArray());
    }
    FTargets = targets;
    return *FTargets;
}

bool TX11Clipboard::Offers(const QByteArray& ATarget) {
    return Targets().contains(ATarget);
}

QByteArray TX11Clipboard::FirstOffered(const QByteArrayList& ATargets) {
    for (const QByteArray& target : ATargets)
        if (Offers(target))
            return target;
    return QByteArray();
}

std::optional<QByteArray> TX11Clipboard::LocalTargetData(const QMimeData& AMime,
                                                         const QByteArray& ATarget) {
    if (ATarget == LatinTextTarget && HasOwnText(AMime))
        return AMime.text().toLatin1();
    if (UnicodeTextTargets.contains(ATarget) && HasOwnText(AMime))
        return AMime.data(QStringLiteral("text/plain")); // always UTF-8
    if (AMime.hasFormat(QString::fromUtf8(ATarget)))
        return AMime.data(QString::fromUtf8(ATarget));
    if (ATarget == PngTarget && AMime.hasImage()) {
        const QImage image = qvariant_cast<QImage>(AMime.imageData());
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return png;
    }
    return std::nullopt;
}

std::optional<QByteArray> TX11Clipboard::TargetData(const QByteArray& ATarget) {
    if (!Offers(ATarget))
        return std::nullopt;
    if (FLocal) {
        const QMimeData* mime = LocalContent();
        return mime ? LocalTargetData(*mime, ATarget) : std::nullopt;
    }
    const auto cached = FValues.constFind(ATarget);
    if (cached != FValues.cend())
        return cached.value();
    if (FOversized.contains(PartOf(ATarget)))
        return std::nullopt;
    QByteArray value;
    const bool answering = FOwnerAnswered;
    const auto result = ReadFromOwner(ATarget, value);
    std::optional<QByteArray> data;
    if (result == TX11SelectionReader::TResult::Ok)
        data = value;
    if (result == TX11SelectionReader::TResult::TooLarge) {
        FOversized.insert(PartOf(ATarget));
        CountSkippedFormat();
    }
    // An owner that answers but was cut off by the time one change may take.
    if (result == TX11SelectionReader::TResult::TimedOut && answering)
        CountSkippedFormat();
    FValues.insert(ATarget, data);
    return data;
}

bool TX11Clipboard::IsFormatAvailable(TClipFormat AFormat) {
    switch (AFormat) {
    case CF_UNICODETEXT:
        return !FirstOffered(UnicodeTextTargets).isEmpty();
    case CF_TEXT:
        return Offers(LatinTextTarget) || !FirstOffered(UnicodeTextTargets).isEmpty();
    case CF_HDROP:
        return Offers(UriListTarget) || Offers(GnomeFilesTarget);
    case CF_DIB:
    case CF_DIBV5:
        return !FirstOffered(BmpTargets).isEmpty();
    case CF_BITMAP:
        for (const QByteArray& target : Targets())
            if (IsDecodableImageTarget(target))
                return true;
        return false;
    default:
        break;
    }
    if (IsFormat(AFormat, HtmlFormatName))
        return Offers(HtmlTarget);
    if (IsFormat(AFormat, RtfFormatName))
        return !FirstOffered(RtfTargets).isEmpty();
    if (IsFormat(AFormat, PngFormatName))
        return Offers(PngTarget);
    const QString name = RegisteredFormatName(AFormat);
    return !name.isEmpty() && Offers(name.toUtf8());
}

bool TX11Clipboard::Open(TClipboardOwner) {
    // No other program can hold an X selection open.
    FOpen = true;
    return true;
}

void TX11Clipboard::Close() {
    if (!FOpen)
        return;
    FOpen = false;
    if (FPending) {
        BringQtTimeUpToDate();
        QByteArrayList offered;
        QByteArrayList refused;
        if (FileListTargets(*FPending, offered, refused))
            FOfferedTargets.Offer(FPending, offered, refused);
        else
            FOfferedTargets.Offer(nullptr, {}, {});
        QGuiApplication::clipboard()->setMimeData(FPending, QClipboard::Clipboard);
        FPending = nullptr; // QClipboard owns it now
    }
}

bool TX11Clipboard::Empty() {
    if (!FOpen)
        return false;
    delete FPending;
    FPending = new TX11ClipboardMimeData;
    return true;
}

QByteArray TX11Clipboard::UnicodeTextBlock() {
    for (const QByteArray& target : UnicodeTextTargets) {
        if (const auto value = TargetData(target); value && !value->isEmpty())
            return MakeUnicodeTextBlock(QString::fromUtf8(*value));
    }
    return QByteArray();
}

QByteArray TX11Clipboard::DropFilesBlock() {
    QStringList paths;
    if (const auto uris = TargetData(UriListTarget))
        paths = PathsOfUriList(*uris);
    if (paths.isEmpty())
        if (const auto files = TargetData(GnomeFilesTarget))
            paths = PathsOfGnomeCopiedFiles(*files);
    // Offered but without local files: a drop of no files.
    return MakeDropFilesBlock(paths);
}

QByteArray TX11Clipboard::GetData(TClipFormat AFormat) {
    if (!FOpen || !IsFormatAvailable(AFormat))
        return QByteArray();
    switch (AFormat) {
    case CF_UNICODETEXT:
        return UnicodeTextBlock();
    case CF_TEXT:
        if (const auto latin = TargetData(LatinTextTarget); latin && !latin->isEmpty())
            return *latin + '\0';
        if (FOversized.contains(PartOf(LatinTextTarget)))
            return QByteArray(); // no empty text in place of one over the limit
        return MakeAnsiTextBlock(TextOfUnicodeTextBlock(UnicodeTextBlock()));
    case CF_HDROP:
        return DropFilesBlock();
    case CF_DIB:
    case CF_DIBV5: {
        const QByteArray dib =
            DibOfBmpFile(TargetData(FirstOffered(BmpTargets)).value_or(QByteArray()));
        if (AFormat == CF_DIBV5 && DibHeaderSize(dib) != DibV5HeaderSize)
            return QByteArray();
        return dib;
    }
    default:
        break;
    }
    if (IsFormat(AFormat, HtmlFormatName)) {
        const QByteArray html = TargetData(HtmlTarget).value_or(QByteArray());
        return html.isEmpty() ? QByteArray() : MakeHtmlFormatBlock(HtmlAsUtf8(html));
    }
    if (IsFormat(AFormat, RtfFormatName))
        return TargetData(FirstOffered(RtfTargets)).value_or(QByteArray());
    if (IsFormat(AFormat, PngFormatName))
        return TargetData(PngTarget).value_or(QByteArray());
    return TargetData(RegisteredFormatName(AFormat).toUtf8()).value_or(QByteArray());
}

QImage TX11Clipboard::GetBitmap() {
    if (!FOpen)
        return QImage();
    // Lossless targets first, then whatever picture the owner offers.
    QByteArrayList preferred = QByteArrayList{PngTarget} + BmpTargets;
    for (const QByteArray& target : Targets())
        if (IsDecodableImageTarget(target) && !preferred.contains(target))
            preferred.append(target);
    for (const QByteArray& target : preferred) {
        if (!Offers(target))
            continue;
        const auto value = TargetData(target);
        if (!value || value->isEmpty())
            continue;
        const QImage image = QImage::fromData(*value);
        if (!image.isNull())
            return image;
    }
    return QImage();
}

bool TX11Clipboard::SetData(TClipFormat AFormat, const QByteArray& ABlock) {
    if (!FOpen || !FPending)
        return false;
    switch (AFormat) {
    case CF_UNICODETEXT: {
        // One UTF-8 value, shared by both formats, serves every text target: Qt offers
        // text/plain as UTF8_STRING, STRING and TEXT too, and hands UTF8_STRING out as it is
        // instead of encoding a copy of the text for every request.
        const QByteArray utf8 = TextOfUnicodeTextBlock(ABlock).toUtf8();
        FPending->SetRaw(QStringLiteral("text/plain"), utf8);
        FPending->SetRaw(QString::fromUtf8(UnicodeTextTargets.at(1)), utf8);
        return true;
    }
    case CF_TEXT:
        if (!HasOwnText(*FPending))
            FPending->setText(TextOfAnsiTextBlock(ABlock));
        return true;
    case CF_HDROP: {
        const QStringList paths = PathsOfDropFilesBlock(ABlock);
        FPending->SetRaw(QString::fromUtf8(UriListTarget), UriListOfPaths(paths));
        FPending->SetRaw(QString::fromUtf8(GnomeFilesTarget), GnomeCopiedFilesOfPaths(paths));
        return true;
    }
    case CF_DIB:
    case CF_DIBV5: {
        const QByteArray bmp = BmpFileOfDib(ABlock);
        if (bmp.isEmpty())
            return false;
        FPending->SetRaw(QString::fromUtf8(BmpTargets.first()), bmp);
        return true;
    }
    default:
        break;
    }
    if (IsFormat(AFormat, HtmlFormatName)) {
        // The block's document is UTF-8, whatever the page says.
        FPending->SetRaw(QString::fromUtf8(HtmlTarget),
                         DeclareUtf8(DocumentOfHtmlFormatBlock(ABlock)));
        return true;
    }
    if (IsFormat(AFormat, RtfFormatName)) {
        FPending->SetRaw(QString::fromUtf8(RtfTargets.at(0)), ABlock);
        FPending->SetRaw(QString::fromUtf8(RtfTargets.at(1)), ABlock);
        return true;
    }
    if (IsFormat(AFormat, PngFormatName)) {
        FPending->SetRaw(QString::fromUtf8(PngTarget), ABlock);
        return true;
    }
    const QString name = RegisteredFormatName(AFormat);
    if (name.isEmpty())
        return false;
    FPending->SetRaw(name, ABlock);
    return true;
}

bool TX11Clipboard::SetBitmap(const QImage& AImage) {
    if (!FOpen || !FPending || AImage.isNull())
        return false;
    FPending->setImageData(AImage);
    return true;
}

bool TX11Clipboard::IsSecret() {
    const auto hint = TargetData(PasswordHintTarget);
    return hint && hint->trimmed() == "secret";
}
