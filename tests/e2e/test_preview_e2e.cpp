// The real program previews the newest clip at start: an HTML or RTF clip goes through a
// preview file in the temporary folder into the web view, and the web view's drawing is read
// back from a screenshot of the program's window.
#include "ProgramDriver.h"

#include "capture/CapturedClip.h"
#include "platform/ClipboardBlocks.h"
#include "preview/RtfPicture.h"
#include "store/IniFile.h"

#include <QImage>
#include <QStringDecoder>

class TestPreviewE2E : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void htmlClipLoadedFromPreviewFileAndDrawn();
    void rtfClipDrawnAsPicture();
    void rtfPictureAtTheWindowWidth_data();
    void rtfPictureAtTheWindowWidth();
};

namespace {

const QByteArray Utf8ByteOrderMark("\xEF\xBB\xBF");

// The whole window as the X server holds it, read with ImageMagick's import; a null image
// when import failed or did not finish.
QImage WindowShot(const QString& AWindow) {
    QProcess import;
    import.start(QStringLiteral("import"),
                 {QStringLiteral("-window"), AWindow, QStringLiteral("png:-")});
    if (!import.waitForStarted(5000))
        return {};
    if (!import.waitForFinished(20000)) {
        import.kill();
        import.waitForFinished(2000);
        return {};
    }
    return QImage::fromData(import.readAllStandardOutput(), "PNG");
}

struct TColourArea {
    int Count = 0;
    QRect Bounds;
    int Shots = 0;       // screenshots taken while waiting
    int FailedShots = 0; // of them, the ones import did not deliver
    QString Describe() const {
        return QStringLiteral("%1 pixels in %2x%3 after %4 screenshots (%5 failed)")
            .arg(Count)
            .arg(Bounds.width())
            .arg(Bounds.height())
            .arg(Shots)
            .arg(FailedShots);
    }
};

// The pixels within ATolerance of each channel of AColour and the rectangle around them.
TColourArea FindColour(const QImage& AImage, QColor AColour, int ATolerance) {
    TColourArea area;
    const QImage image = AImage.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            if (qAbs(qRed(pixel) - AColour.red()) <= ATolerance &&
                qAbs(qGreen(pixel) - AColour.green()) <= ATolerance &&
                qAbs(qBlue(pixel) - AColour.blue()) <= ATolerance) {
                ++area.Count;
                area.Bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return area;
}

// Polls screenshots until the colour covers at least AMinimum pixels; the last area found.
TColourArea WaitForColour(const QString& AWindow, QColor AColour, int ATolerance, int AMinimum) {
    TColourArea area;
    int shots = 0;
    int failed = 0;
    WaitUntil(
        [&] {
            const QImage shot = WindowShot(AWindow);
            ++shots;
            if (shot.isNull())
                ++failed;
            area = FindColour(shot, AColour, ATolerance);
            return area.Count >= AMinimum;
        },
        60000);
    area.Shots = shots;
    area.FailedShots = failed;
    return area;
}

// The shared libraries a process has loaded whose names contain one of ANames.
QStringList LoadedLibraries(qint64 APid, const QStringList& ANames) {
    QStringList found;
    QFile maps(QStringLiteral("/proc/%1/maps").arg(APid));
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("<maps not readable>")};
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const QString path = QString::fromUtf8(line.mid(line.indexOf('/')));
        for (const QString& name : ANames)
            if (line.contains('/') && path.contains(name) && !found.contains(path))
                found.append(path);
    }
    return found;
}

QStringList PreviewFiles(const QString& AFolder) {
    return QDir(AFolder).entryList({QStringLiteral("mintleaf_html_preview_*.html")}, QDir::Files);
}

QByteArray ReadFile(const QString& APath) {
    QFile file(APath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Seeds the default category with an older text clip and then AAdd's clip, the newest.
void Seed(TProgramDriver& ADriver, const std::function<void(TdmData&)>& AAdd) {
    TdmData seed;
    QDir().mkpath(ADriver.DataFolder());
    seed.OpenDatabase(ADriver.DatabasePath());
    seed.AddText(QStringLiteral("an older plain clip"), {}, false);
    AAdd(seed);
}

// Whether a window manager runs on the display: without one nothing acts on Alt+F4.
bool WindowManagerRuns() {
    return RunTool(QStringLiteral("xprop"),
                   {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
        .contains(QStringLiteral("window id"));
}

// Closes the program like a user and checks that it ended normally.
void CloseProgram(QProcess* AProgram, const QString& AWindow) {
    TProgramDriver::CloseWindow(AWindow);
    QVERIFY2(AProgram->waitForFinished(15000),
             WindowManagerRuns()
                 ? "the program is still running"
                 : "the program is still running: no window manager on the display");
    QCOMPARE(AProgram->exitStatus(), QProcess::NormalExit);
    QCOMPARE(AProgram->exitCode(), 0);
}

} // namespace

void TestPreviewE2E::initTestCase() {
    QVERIFY2(WindowManagerRuns(), "these runs need a window manager on the display");
}

void TestPreviewE2E::htmlClipLoadedFromPreviewFileAndDrawn() {
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    TProgramDriver driver;
    driver.SetEnvironment(QStringLiteral("TMPDIR"), temp.path());

    // A block of an unusual colour, a word with non-ASCII letters, as another program copies it.
    const QByteArray document =
        QStringLiteral("<html><body><!--StartFragment-->"
                       "<div style=\"width:300px;height:80px;background:#e0117f\"></div>"
                       "<p>Grüße aus der Vorschau</p><!--EndFragment--></body></html>")
            .toUtf8();
    const QByteArray block = MakeHtmlFormatBlock(document);
    QVERIFY(block.startsWith("Version:0.9"));
    QCOMPARE(DocumentOfHtmlFormatBlock(block), document);
    Seed(driver, [&](TdmData& AData) {
        AData.AddClip(ckHtml, QStringLiteral("Grüße aus der Vorschau"),
                      QStringLiteral("Grüße aus der Vorschau"), block, {}, {}, {}, {}, {}, {},
                      false);
    });

    QProcess* program = driver.Start();
    const QString window = driver.WaitForMainWindow();
    QVERIFY(!window.isEmpty());

    // (a) one preview file in the program's temporary folder, the document behind a BOM
    QVERIFY(WaitUntil([&] { return !PreviewFiles(temp.path()).isEmpty(); }));
    const QStringList files = PreviewFiles(temp.path());
    QCOMPARE(files.size(), 1);
    const QByteArray content = ReadFile(temp.filePath(files.first()));
    QCOMPARE(content, Utf8ByteOrderMark + document);
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8.decode(content.mid(Utf8ByteOrderMark.size()));
    QVERIFY(!utf8.hasError());
    QVERIFY(decoded.contains(QStringLiteral("Grüße")));

    // (b) the web view drew it: the whole 300 x 80 block shows in the window
    const TColourArea block300 = WaitForColour(window, QColor(0xe0, 0x11, 0x7f), 3, 300 * 80);
    QVERIFY2(block300.Count >= 300 * 80, qPrintable(block300.Describe()));
    QCOMPARE(block300.Bounds.size(), QSize(300, 80));
    QCOMPARE(block300.Count, 300 * 80); // one solid block, nothing else in that colour

    // The browser engine and any OpenGL driver stay out of the program itself: they run in
    // the preview's helper process. So do the TLS libraries of the version check that ran at
    // start (against a closed port): its requests run in a helper of their own.
    const QStringList heavy = {QStringLiteral("WebEngine"),
                               QStringLiteral("libLLVM"),
                               QStringLiteral("_dri"),
                               QStringLiteral("libGLX_mesa"),
                               QStringLiteral("glx-integration"),
                               QStringLiteral("/libssl.so"),
                               QStringLiteral("/libcrypto.so"),
                               QStringLiteral("/tls/")};
    QCOMPARE(LoadedLibraries(program->processId(), heavy), QStringList());

    // Showing the same clip for the whole run left the one file in place.
    QCOMPARE(PreviewFiles(temp.path()).size(), 1);
    CloseProgram(program, window);
}

void TestPreviewE2E::rtfClipDrawnAsPicture() {
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    TProgramDriver driver;
    driver.SetEnvironment(QStringLiteral("TMPDIR"), temp.path());

    const QByteArray rtf("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss DejaVu Sans;}}"
                         "{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;}"
                         "\\f0\\fs24 Only the word {\\cf2\\b\\fs72 crimson} is red.\\par}");
    Seed(driver, [&](TdmData& AData) {
        const QString text = QStringLiteral("Only the word crimson is red.");
        AData.AddClip(ckRtf, text, {}, {}, text, rtf, {}, {}, {}, {}, false);
    });

    QProcess* program = driver.Start();
    const QString window = driver.WaitForMainWindow();
    QVERIFY(!window.isEmpty());

    QVERIFY(WaitUntil([&] { return !PreviewFiles(temp.path()).isEmpty(); }));
    const QStringList files = PreviewFiles(temp.path());
    QCOMPARE(files.size(), 1);
    const QByteArray content = ReadFile(temp.filePath(files.first()));
    QVERIFY(content.startsWith(Utf8ByteOrderMark));
    QVERIFY(content.contains("<img alt=\"RTF Preview\" src=\"data:image/png;base64,"));

    // The red word of the picture on the screen: a wide patch of pure red, which the rest of
    // the window does not have.
    const TColourArea red = WaitForColour(window, QColor(255, 0, 0), 10, 200);
    QVERIFY2(red.Count >= 200, qPrintable(red.Describe()));
    QVERIFY2(red.Bounds.width() > red.Bounds.height(), qPrintable(red.Describe()));

    CloseProgram(program, window);
}

void TestPreviewE2E::rtfPictureAtTheWindowWidth_data() {
    QTest::addColumn<int>("storedWidth");
    QTest::addColumn<int>("pictureWidth"); // the pane is the window less 8 pixels each side
    QTest::addColumn<int>("resizedTo");
    QTest::addColumn<int>("pictureWidthAfter");
    QTest::newRow("500") << 500 << 484 << 900 << 884;
    QTest::newRow("900") << 900 << 884 << 600 << 584;
    QTest::newRow("1400") << 1400 << 1384 << 1000 << 984;
    // fitted to the 1920-pixel screen, and the picture is at most 1600 pixels wide
    QTest::newRow("wider than the screen") << 3000 << 1600 << 700 << 684;
}

// The RTF clip is the first one listed, so it is previewed while the window starts: the
// picture in the preview file has the pane's real width, and a new one once the window has
// been resized.
void TestPreviewE2E::rtfPictureAtTheWindowWidth() {
    QFETCH(int, storedWidth);
    QFETCH(int, pictureWidth);
    QFETCH(int, resizedTo);
    QFETCH(int, pictureWidthAfter);
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    TProgramDriver driver;
    driver.SetEnvironment(QStringLiteral("TMPDIR"), temp.path());
    const QByteArray rtf("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss DejaVu Sans;}}"
                         "\\f0\\fs24 A paragraph long enough to wrap in a narrow pane, and "
                         "then some more words to be sure of it.\\par}");
    Seed(driver, [&](TdmData& AData) {
        const QString text = QStringLiteral("A paragraph long enough to wrap");
        AData.AddClip(ckRtf, text, {}, {}, text, rtf, {}, {}, {}, {}, false);
    });
    TIniFile ini(driver.DataFolder() + QStringLiteral("/settings.ini"));
    const QString form = QStringLiteral("form");
    QVERIFY(ini.WriteInteger(form, QStringLiteral("left"), 10));
    QVERIFY(ini.WriteInteger(form, QStringLiteral("top"), 10));
    QVERIFY(ini.WriteInteger(form, QStringLiteral("width"), storedWidth));
    QVERIFY(ini.WriteInteger(form, QStringLiteral("height"), 600));

    QProcess* program = driver.Start();
    const QString window = driver.WaitForMainWindow();
    QVERIFY(!window.isEmpty());
    const auto shownWidth = [&] {
        const QStringList files = PreviewFiles(temp.path());
        return files.size() == 1 ? RtfPictureSize(ReadFile(temp.filePath(files.first()))).width()
                                 : -1;
    };
    int width = -1;
    QVERIFY2(WaitUntil([&] { return (width = shownWidth()) == pictureWidth; }),
             qPrintable(QStringLiteral("picture %1 pixels wide").arg(width)));

    RunTool(QStringLiteral("xdotool"), {QStringLiteral("windowsize"), QStringLiteral("--sync"),
                                        window, QString::number(resizedTo), QStringLiteral("600")});
    QVERIFY2(WaitUntil([&] { return (width = shownWidth()) == pictureWidthAfter; }),
             qPrintable(QStringLiteral("picture %1 pixels wide").arg(width)));
    CloseProgram(program, window);
}

QTEST_GUILESS_MAIN(TestPreviewE2E)
#include "test_preview_e2e.moc"
