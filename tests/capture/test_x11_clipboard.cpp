#include "ClipboardOwners.h"
#include "platform/x11/X11SelectionNotify.h"

#include "capture/uClipWatcher.h"
#include "capture/uClipboardUtils.h"
#include "platform/ClipboardBlocks.h"
#include "platform/ClipboardDib.h"
#include "platform/x11/X11Clipboard.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QMimeData>
#include <QTest>

#include <atomic>
#include <cstdlib>
#include <thread>

namespace {

QImage Picture(int AWidth, int AHeight) {
    QImage image(AWidth, AHeight, QImage::Format_RGB32);
    for (int y = 0; y < AHeight; ++y)
        for (int x = 0; x < AWidth; ++x)
            image.setPixel(x, y, qRgb((x * 7) & 0xFF, (y * 3) & 0xFF, (x ^ y) & 0xFF));
    return image;
}

QByteArray Encode(const QImage& AImage, const char* AFormat) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    AImage.save(&buffer, AFormat);
    return bytes;
}

QByteArray Utf16LeWithBom(const QString& AText) {
    QByteArray bytes("\xFF\xFE");
    for (QChar c : AText) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// The offsets of a CF_HTML header.
int HeaderValue(const QByteArray& ABlock, const char* AName) {
    const QByteArray name = QByteArray(AName) + ':';
    return ABlock.mid(ABlock.indexOf(name) + name.size(), 10).toInt();
}

// A program of its own that owns the clipboard with the given targets until it is ended,
// the way a password manager offers a password with its hint.
int OwnClipboard(int AArgc, char** AArgv) {
    QGuiApplication app(AArgc, AArgv);
    auto* mime = new QMimeData;
    for (int i = 2; i < AArgc; ++i) {
        const QByteArray arg(AArgv[i]);
        const qsizetype eq = arg.indexOf('=');
        mime->setData(QString::fromUtf8(arg.left(eq)), arg.mid(eq + 1));
    }
    QGuiApplication::clipboard()->setMimeData(mime, QClipboard::Clipboard);
    return app.exec();
}

// Another program owning the clipboard with several targets.
class TProgramOwner {
public:
    bool Offer(const QStringList& ATargetsWithValues) {
        const xcb_window_t previous = ClipboardOwner();
        FProcess.start(QCoreApplication::applicationFilePath(),
                       QStringList{QStringLiteral("--own-clipboard")} + ATargetsWithValues);
        return FProcess.waitForStarted(5000) && WaitForNewOwner(previous, 10000);
    }
    ~TProgramOwner() {
        FProcess.kill();
        FProcess.waitForFinished(2000);
    }

private:
    QProcess FProcess;
};

// A password manager, in a thread of its own, that offers a secret with its hint and gives the
// clipboard to a copy of other text while the hint is being read: the owner changes during
// the last read of a capture, and nothing else happens on the X server afterwards.
class THandingOverOwner {
public:
    enum TWhen { BeforeAnswering, AfterAnswering };

    THandingOverOwner(TWhen AWhen, const QByteArray& ANextText)
        : FWhen(AWhen), FNextText(ANextText) {
        FConnection = xcb_connect(nullptr, nullptr);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(FConnection)).data;
        for (xcb_window_t* window : {&FSecret, &FNext}) {
            *window = xcb_generate_id(FConnection);
            xcb_create_window(FConnection, XCB_COPY_FROM_PARENT, *window, screen->root, 0, 0, 1, 1,
                              0, XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, 0, nullptr);
        }
        FClipboard = InternAtom(FConnection, "CLIPBOARD");
        FTargets = InternAtom(FConnection, "TARGETS");
        FUtf8 = InternAtom(FConnection, "UTF8_STRING");
        FHint = InternAtom(FConnection, "x-kde-passwordManagerHint");
    }
    ~THandingOverOwner() {
        FStop = true;
        if (FThread.joinable())
            FThread.join();
        xcb_disconnect(FConnection);
    }
    THandingOverOwner(const THandingOverOwner&) = delete;
    THandingOverOwner& operator=(const THandingOverOwner&) = delete;

    // Returns once the secret owns the clipboard.
    bool Offer() {
        const xcb_window_t previous = ClipboardOwner();
        xcb_set_selection_owner(FConnection, FSecret, FClipboard, XCB_CURRENT_TIME);
        xcb_flush(FConnection);
        FThread = std::thread([this] {
            ServeSelectionRequests(FConnection, FStop,
                                   [this](const auto& ARequest) { Answer(ARequest); });
        });
        return WaitForNewOwner(previous);
    }
    bool HandedOver() const { return FHandedOver; }

private:
    void HandOver() {
        xcb_set_selection_owner(FConnection, FNext, FClipboard, XCB_CURRENT_TIME);
        xcb_flush(FConnection);
        FHandedOver = true;
    }

    void Answer(const xcb_selection_request_event_t& ARequest) {
        const bool secret = ARequest.owner == FSecret;
        const bool handOver = secret && ARequest.target == FHint && !FHandedOver;
        if (handOver && FWhen == BeforeAnswering)
            HandOver();
        xcb_atom_t property = ARequest.property == XCB_NONE ? ARequest.target : ARequest.property;
        if (ARequest.target == FTargets) {
            QList<xcb_atom_t> targets{FTargets, FUtf8};
            if (secret)
                targets.append(FHint);
            xcb_change_property(FConnection, XCB_PROP_MODE_REPLACE, ARequest.requestor, property,
                                XCB_ATOM_ATOM, 32, uint32_t(targets.size()), targets.constData());
        } else if (ARequest.target == FUtf8 || (secret && ARequest.target == FHint)) {
            const QByteArray value = ARequest.target == FHint ? QByteArray("secret")
                                     : secret                 ? QByteArray("hunter2")
                                                              : FNextText;
            xcb_change_property(FConnection, XCB_PROP_MODE_REPLACE, ARequest.requestor, property,
                                ARequest.target, 8, uint32_t(value.size()), value.constData());
        } else {
            property = XCB_NONE;
        }
        SendSelectionNotify(FConnection, ARequest, property);
        if (handOver && FWhen == AfterAnswering)
            HandOver();
    }

    const TWhen FWhen;
    const QByteArray FNextText;
    xcb_connection_t* FConnection = nullptr;
    xcb_window_t FSecret = XCB_NONE;
    xcb_window_t FNext = XCB_NONE;
    xcb_atom_t FClipboard = XCB_NONE;
    xcb_atom_t FTargets = XCB_NONE;
    xcb_atom_t FUtf8 = XCB_NONE;
    xcb_atom_t FHint = XCB_NONE;
    std::thread FThread;
    std::atomic<bool> FStop{false};
    std::atomic<bool> FHandedOver{false};
};

// Lets the program handle its events for a while.
void Settle(int AMilliseconds) {
    QTest::qWait(AMilliseconds);
}

} // namespace

class TestX11Clipboard : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void captureFromXclip_data();
    void captureFromXclip();
    void largeValuesArriveWhole_data();
    void largeValuesArriveWhole();
    void writtenClipIsReadByXclip_data();
    void writtenClipIsReadByXclip();
    void writtenPictureIsOfferedAsPicture();
    void largeClipReachesXclipWhole_data();
    void largeClipReachesXclipWhole();
    void readsItsOwnContent();
    void silentOwnerCostsAboutOneSecond();
    void watcherOnRealCopies();
    void copyDuringSecretCheckIsAnnounced_data();
    void copyDuringSecretCheckIsAnnounced();
};

void TestX11Clipboard::captureFromXclip_data() {
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("htmlDocument");
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("files");
    QTest::addColumn<QString>("rawFormat");
    QTest::addColumn<QByteArray>("raw");

    const QString grusse = QStringLiteral("Grüße, 世界 ✓");
    QTest::newRow("UTF-8 text") << QByteArray("UTF8_STRING") << grusse.toUtf8() << int(ckText)
                                << grusse << QByteArray() << QByteArray() << QString() << QString()
                                << QByteArray();
    QTest::newRow("Latin-1 STRING")
        << QByteArray("STRING") << QByteArray("caf\xe9") << int(ckText) << QStringLiteral("café")
        << QByteArray() << QByteArray() << QString() << QString() << QByteArray();
    QTest::newRow("HTML in UTF-8")
        << QByteArray("text/html") << QByteArray("<p>Grüße</p>") << int(ckHtml) << QString()
        << QByteArray("<p>Grüße</p>") << QByteArray() << QString() << QString() << QByteArray();
    QTest::newRow("HTML in UTF-16 with BOM")
        << QByteArray("text/html") << Utf16LeWithBom(QStringLiteral("<p>é✓</p>")) << int(ckHtml)
        << QString() << QStringLiteral("<p>é✓</p>").toUtf8() << QByteArray() << QString()
        << QString() << QByteArray();
    QTest::newRow("HTML with a meta charset")
        << QByteArray("text/html") << QByteArray("<meta charset=\"iso-8859-1\"><p>caf\xe9</p>")
        << int(ckHtml) << QString()
        << QStringLiteral("<meta charset=\"utf-8\"><p>café</p>").toUtf8() << QByteArray()
        << QString() << QString() << QByteArray();
    QTest::newRow("RTF") << QByteArray("text/rtf") << QByteArray("{\\rtf1\\ansi Hello}")
                         << int(ckRtf) << QString() << QByteArray()
                         << QByteArray("{\\rtf1\\ansi Hello}") << QString() << QString()
                         << QByteArray();
    const QByteArray png = Encode(Picture(64, 48), "PNG");
    QTest::newRow("PNG byte for byte")
        << QByteArray("image/png") << png << int(ckImage) << QString() << QByteArray()
        << QByteArray() << QString() << QStringLiteral("PNG") << png;
    const QByteArray bmp = Encode(Picture(64, 48), "BMP");
    QTest::newRow("BMP as a DIB") << QByteArray("image/bmp") << bmp << int(ckImage) << QString()
                                  << QByteArray() << QByteArray() << QString()
                                  << QStringLiteral("CF_DIB") << bmp.mid(14);
    QTest::newRow("URI list") << QByteArray("text/uri-list")
                              << QByteArray(
                                     "# comment\r\nfile:///tmp/a%20b.txt\r\nhttp://example.org/\r\n"
                                     "file:///tmp/%C3%A9.txt\r\n")
                              << int(ckFiles) << QString() << QByteArray() << QByteArray()
                              << QStringLiteral("/tmp/a b.txt\r\n/tmp/é.txt\r\n") << QString()
                              << QByteArray();
    QTest::newRow("GNOME file list")
        << QByteArray("x-special/gnome-copied-files") << QByteArray("cut\nfile:///tmp/x.txt")
        << int(ckFiles) << QString() << QByteArray() << QByteArray()
        << QStringLiteral("/tmp/x.txt\r\n") << QString() << QByteArray();
}

void TestX11Clipboard::captureFromXclip() {
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, value);
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(QByteArray, htmlDocument);
    QFETCH(QByteArray, rtf);
    QFETCH(QString, files);
    QFETCH(QString, rawFormat);
    QFETCH(QByteArray, raw);

    TXclipOwner xclip;
    QVERIFY(xclip.Offer(target, value));
    TX11Clipboard clipboard;
    TCapturedClip clip;
    QVERIFY(CaptureClipboard(clipboard, clip, 1));
    QCOMPARE(clip.Kind, kind);
    QCOMPARE(clip.Text, text);
    QCOMPARE(clip.RtfBytes, rtf);
    QCOMPARE(clip.FilesText, files);
    QCOMPARE(clip.ImageRawFormat, rawFormat);
    QCOMPARE(clip.ImageRawBytes, raw);
    QCOMPARE(clip.HasHtml, !htmlDocument.isEmpty());
    if (clip.HasHtml) {
        const QByteArray& block = clip.HtmlBytes;
        QVERIFY(block.startsWith("Version:0.9\r\n"));
        const int start = HeaderValue(block, "StartHTML");
        QCOMPARE(block.mid(start, HeaderValue(block, "EndHTML") - start), htmlDocument);
        QCOMPARE(HeaderValue(block, "EndHTML"), block.size());
        QVERIFY(HeaderValue(block, "StartFragment") >= start);
        QVERIFY(HeaderValue(block, "EndFragment") <= block.size());
    }
    if (kind == ckImage) {
        const QImage decoded = QImage::fromData(clip.PngBytes, "PNG");
        QCOMPARE(decoded.convertToFormat(QImage::Format_RGB32), Picture(64, 48));
    }
}

void TestX11Clipboard::largeValuesArriveWhole_data() {
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QByteArray>("value");
    QByteArray text(20 * 1024 * 1024, 'x');
    for (qsizetype i = 0; i < text.size(); i += 997)
        text[i] = char('a' + i % 26);
    QTest::newRow("20 MB of text") << QByteArray("UTF8_STRING") << text;
    QTest::newRow("3840x2160 PNG") << QByteArray("image/png") << Encode(Picture(3840, 2160), "PNG");
}

void TestX11Clipboard::largeValuesArriveWhole() {
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, value);
    TXclipOwner xclip;
    QVERIFY(xclip.Offer(target, value));
    TX11Clipboard clipboard;
    TCapturedClip clip;
    QVERIFY(CaptureClipboard(clipboard, clip, 1));
    if (target == "UTF8_STRING")
        QVERIFY(clip.Text.toUtf8() == value);
    else
        QVERIFY(clip.ImageRawBytes == value);
}

void TestX11Clipboard::writtenClipIsReadByXclip_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("files");
    QTest::addColumn<QByteArray>("html");
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QString>("rawFormat");
    QTest::addColumn<QMap<QByteArray, QByteArray>>("reads");

    const QString grusse = QStringLiteral("Grüße ✓");
    QTest::newRow("text") << grusse << QString() << QByteArray() << QByteArray() << QByteArray()
                          << QString()
                          << QMap<QByteArray, QByteArray>{
                                 {"UTF8_STRING", grusse.toUtf8()},
                                 {"text/plain;charset=utf-8", grusse.toUtf8()}};
    QTest::newRow("HTML with its text")
        << QStringLiteral("x") << QString() << MakeHtmlFormatBlock("<p>é</p>") << QByteArray()
        << QByteArray() << QString()
        << QMap<QByteArray, QByteArray>{{"text/html", "<p>é</p>"}, {"UTF8_STRING", "x"}};
    QTest::newRow("RTF") << QString() << QString() << QByteArray() << QByteArray("{\\rtf1 r}")
                         << QByteArray() << QString()
                         << QMap<QByteArray, QByteArray>{{"text/rtf", "{\\rtf1 r}"},
                                                         {"application/rtf", "{\\rtf1 r}"}};
    QTest::newRow("file list") << QString() << QStringLiteral("/tmp/a b.txt\r\n\r\n/tmp/é.txt\r\n")
                               << QByteArray() << QByteArray() << QByteArray() << QString()
                               << QMap<QByteArray, QByteArray>{
                                      {"text/uri-list",
                                       "file:///tmp/a%20b.txt\r\nfile:///tmp/%C3%A9.txt"},
                                      {"x-special/gnome-copied-files",
                                       "copy\nfile:///tmp/a%20b.txt\nfile:///tmp/%C3%A9.txt"}};
    const QByteArray png = Encode(Picture(30, 20), "PNG");
    QTest::newRow("raw PNG") << QString() << QString() << QByteArray() << QByteArray() << png
                             << QStringLiteral("PNG")
                             << QMap<QByteArray, QByteArray>{{"image/png", png}};
    const QByteArray dib = MakeDib(Picture(30, 20));
    QTest::newRow("raw DIB") << QString() << QString() << QByteArray() << QByteArray() << dib
                             << QStringLiteral("CF_DIB")
                             << QMap<QByteArray, QByteArray>{{"image/bmp", BmpFileOfDib(dib)}};
}

void TestX11Clipboard::writtenClipIsReadByXclip() {
    QFETCH(QString, text);
    QFETCH(QString, files);
    QFETCH(QByteArray, html);
    QFETCH(QByteArray, rtf);
    QFETCH(QByteArray, raw);
    QFETCH(QString, rawFormat);
    using TReads = QMap<QByteArray, QByteArray>;
    QFETCH(TReads, reads);

    TX11Clipboard clipboard;
    WriteClipToClipboard(clipboard, text, files, html, rtf, {}, raw, rawFormat, 1);
    const QList<QByteArray> targets = ReadWithXclip("TARGETS").split('\n');
    for (auto it = reads.cbegin(); it != reads.cend(); ++it) {
        QVERIFY2(targets.contains(it.key()), it.key().constData());
        QCOMPARE(ReadWithXclip(it.key()), it.value());
    }
}

void TestX11Clipboard::writtenPictureIsOfferedAsPicture() {
    TX11Clipboard clipboard;
    const QImage picture = Picture(40, 30);
    const QByteArray dibV5 = MakeDibV5(picture);
    WriteClipToClipboard(clipboard, {}, {}, {}, {}, Encode(picture, "PNG"), dibV5,
                         QStringLiteral("CF_DIBV5"), 1);
    QCOMPARE(ReadWithXclip("image/bmp"), BmpFileOfDib(dibV5));
    const QImage offered = QImage::fromData(ReadWithXclip("image/png"), "PNG");
    QCOMPARE(offered.convertToFormat(QImage::Format_RGB32), picture);
}

void TestX11Clipboard::largeClipReachesXclipWhole_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("png");
    QString text(50 * 1024 * 1024, QLatin1Char('t'));
    for (qsizetype i = 0; i < text.size(); i += 1013)
        text[i] = QLatin1Char(char('a' + i % 26));
    QTest::newRow("50 MB of text") << text << QByteArray();
    QTest::newRow("3840x2160 picture") << QString() << Encode(Picture(3840, 2160), "PNG");
}

void TestX11Clipboard::largeClipReachesXclipWhole() {
    QFETCH(QString, text);
    QFETCH(QByteArray, png);
    TX11Clipboard clipboard;
    WriteClipToClipboard(clipboard, text, {}, {}, {}, png, png,
                         png.isEmpty() ? QString() : QStringLiteral("PNG"), 1);
    if (!text.isEmpty()) {
        const QByteArray read = ReadWithXclip("UTF8_STRING", 60000);
        QCOMPARE(read.size(), text.toUtf8().size());
        QVERIFY(read == text.toUtf8());
    } else {
        const QByteArray read = ReadWithXclip("image/png", 60000);
        QCOMPARE(read.size(), png.size());
        QVERIFY(read == png);
    }
}

void TestX11Clipboard::readsItsOwnContent() {
    TX11Clipboard clipboard;
    const QByteArray html = MakeHtmlFormatBlock("<b>mine</b>");
    WriteClipToClipboard(clipboard, QStringLiteral("mine ✓"), {}, html, {}, {}, {}, {}, 1);
    TCapturedClip clip;
    QVERIFY(CaptureClipboard(clipboard, clip, 1));
    QCOMPARE(clip.Text, QStringLiteral("mine ✓"));
    QCOMPARE(clip.HtmlBytes, html);
    QCOMPARE(clip.Kind, int(ckHtml));
}

void TestX11Clipboard::silentOwnerCostsAboutOneSecond() {
    TX11Clipboard clipboard;
    {
        TSilentOwner silent;
        QElapsedTimer clock;
        clock.start();
        TCapturedClip clip;
        QVERIFY(!CaptureClipboard(clipboard, clip, 1));
        QVERIFY2(clock.elapsed() < 1500, qPrintable(QString::number(clock.elapsed())));
    }
    // The next owner is asked again.
    TXclipOwner xclip;
    QVERIFY(xclip.Offer("UTF8_STRING", "answered"));
    TCapturedClip clip;
    QVERIFY(CaptureClipboard(clipboard, clip, 1));
    QCOMPARE(clip.Text, QStringLiteral("answered"));
}

void TestX11Clipboard::watcherOnRealCopies() {
    TX11Clipboard clipboard;
    TClipWatcher watcher(nullptr, clipboard);
    QStringList announced;
    connect(&watcher, &TClipWatcher::OnNewClip, this,
            [&](const TCapturedClip& AClip) { announced.append(AClip.Text); });

    TXclipOwner first;
    QVERIFY(first.Offer("UTF8_STRING", "abc"));
    QTRY_COMPARE(announced, QStringList{QStringLiteral("abc")});
    Settle(300);
    QCOMPARE(announced, QStringList{QStringLiteral("abc")}); // a real copy is announced once

    watcher.IgnoreNextUpdate();
    WriteClipToClipboard(clipboard, QStringLiteral("mine"), {}, {}, {}, {}, {}, {}, 1);
    Settle(300);
    QCOMPARE(announced, QStringList{QStringLiteral("abc")}); // the own write is swallowed

    TXclipOwner again;
    QVERIFY(again.Offer("UTF8_STRING", "mine"));
    QTRY_COMPARE(announced.size(), 2); // the written content copied by someone else is new
    TXclipOwner repeat;
    QVERIFY(repeat.Offer("UTF8_STRING", "mine"));
    TXclipOwner sameSize;
    QVERIFY(sameSize.Offer("UTF8_STRING", "xyz"));
    QTRY_COMPARE(announced.size(), 3);
    TProgramOwner passwordManager;
    QVERIFY(passwordManager.Offer({QStringLiteral("text/plain=hunter2"),
                                   QStringLiteral("x-kde-passwordManagerHint=secret")}));
    TXclipOwner after;
    QVERIFY(after.Offer("UTF8_STRING", "after"));
    QTRY_COMPARE_WITH_TIMEOUT(announced.size(), 4, 10000);
    Settle(200);
    QCOMPARE(announced, (QStringList{QStringLiteral("abc"), QStringLiteral("mine"),
                                     QStringLiteral("xyz"), QStringLiteral("after")}));
}

void TestX11Clipboard::copyDuringSecretCheckIsAnnounced_data() {
    QTest::addColumn<int>("when");
    QTest::newRow("taken before the hint is answered") << int(THandingOverOwner::BeforeAnswering);
    QTest::newRow("taken right after the hint is answered")
        << int(THandingOverOwner::AfterAnswering);
}

void TestX11Clipboard::copyDuringSecretCheckIsAnnounced() {
    QFETCH(int, when);
    TX11Clipboard clipboard;
    TClipWatcher watcher(nullptr, clipboard);
    QStringList announced;
    connect(&watcher, &TClipWatcher::OnNewClip, this,
            [&](const TCapturedClip& AClip) { announced.append(AClip.Text); });

    THandingOverOwner passwordManager(THandingOverOwner::TWhen(when), "copied meanwhile");
    QVERIFY(passwordManager.Offer());
    QTRY_COMPARE_WITH_TIMEOUT(announced, QStringList{QStringLiteral("copied meanwhile")}, 10000);
    QVERIFY(passwordManager.HandedOver()); // the clipboard changed while the hint was read
    Settle(300);
    QCOMPARE(announced, QStringList{QStringLiteral("copied meanwhile")}); // once; the secret never
}

int main(int argc, char** argv) {
    if (argc > 1 && qstrcmp(argv[1], "--own-clipboard") == 0)
        return OwnClipboard(argc, argv);
    QApplication app(argc, argv);
    TestX11Clipboard test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_x11_clipboard.moc"
