/*
 * Drives a TPreviewPane through its public calls and checks which control it shows, its info line,
 * its edit buttons and the HTML files it writes, for text, file lists, pictures, HTML and RTF
 * clips. QtTest runs init before each test slot and cleanup after it. init gives every test a
 * fresh, exposed 640×360 pane. cleanup deletes that pane and removes the preview files left in a
 * private temporary folder, which initTestCase makes the process's TMPDIR. Checks that need the
 * web engine wait for HtmlPreviewLoaded, then read the page back through
 * TWebPreview::RequestContent or count coloured pixels grabbed from the screen. Tests that change
 * TMPDIR or the helper program put the old value back with a scope guard, so later tests start
 * from the same state.
 */
#include <QtTest>

#include <QBuffer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <stdexcept>

#include "PreviewFixtures.h"
#include "RtfPicture.h"
#include "capture/CapturedClip.h"
#include "platform/ClipboardBlocks.h"
#include "ui/preview/PreviewPane.h"
#include "ui/preview/PreviewText.h"
#include "ui/preview/ScaledImageView.h"
#include "ui/preview/WebPreview.h"

namespace {

using TShown = TPreviewPane::TShownControl;

// Shared limit for every wait on the web engine: page loads, content requests and on-screen polls.
constexpr int LoadTimeoutMs = 60000;

// Builds an HTML clip whose markup goes through MakeHtmlFormatBlock, so tests pass only the
// fragment and the pane sees the same clipboard block it reads in use. The plain text is always
// "plain", which is why HTML info lines in these tests say 5 chars whatever the markup is.
TClipRow HtmlRow(const QByteArray& AFragment) {
    TClipRow row;
    row.id = 1;
    row.kind = ckHtml;
    row.text = QStringLiteral("plain");
    row.html_raw = MakeHtmlFormatBlock(AFragment);
    row.created_at = QStringLiteral("2024-05-01T13:45:10");
    return row;
}

// Encodes a solid image of the given size as PNG. pictureFitsThePane checks this same colour at
// the centre of the drawn picture.
QByteArray Png(QSize ASize) {
    QImage image(ASize, QImage::Format_RGB32);
    image.fill(QColor(30, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Lists only files named with the pane's preview prefix. cleanup and the one-file assertions rely
// on this pattern to leave other files in the folder alone.
QStringList PreviewFiles(const QString& AFolder) {
    return QDir(AFolder).entryList({QStringLiteral("mintleaf_html_preview_*.html")}, QDir::Files);
}

// The page as the browser engine holds it: its text, or its HTML.
QString PageContent(TWebPreview* AView, TWebPreview::TContent AKind = TWebPreview::TContent::Text) {
    // Both locals are captured by reference because the callback is delivered later, from the
    // engine. qWaitFor runs the event loop until the callback has set done.
    QString text;
    bool done = false;
    AView->RequestContent(AKind, [&](const QString& AText) {
        text = AText;
        done = true;
    });
    // On timeout a marker text is returned rather than an empty string, so a failed comparison
    // shows that the page never answered.
    if (!QTest::qWaitFor([&] { return done; }, LoadTimeoutMs))
        return QStringLiteral("<page text not delivered>");
    return text;
}

// Pixels of a widget's area of the screen that are clearly red.
int RedPixelsOnScreen(QWidget* AWidget) {
    // Grabs the screen at the widget's global position, not the widget itself, so the count covers
    // whatever is actually displayed there, including content drawn by the web engine.
    const QPoint origin = AWidget->mapToGlobal(QPoint(0, 0));
    const QImage shot =
        AWidget->screen()
            ->grabWindow(0, origin.x(), origin.y(), AWidget->width(), AWidget->height())
            .toImage();
    int count = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb pixel = shot.pixel(x, y);
            // A pixel counts only when red is above 180 and both green and blue are below 90. For
            // example, (200,40,40) counts, while (200,120,40) does not.
            if (qRed(pixel) > 180 && qGreen(pixel) < 90 && qBlue(pixel) < 90)
                ++count;
        }
    return count;
}

// The green of the pictures and the page the preview must not reach.
constexpr QRgb LocalGreen = 0xff11c811;
// Side of each green square in pixels. The tests derive a square's area from it: 120×120 = 14400.
constexpr int GreenSide = 120;

// A GreenSide×GreenSide PNG in LocalGreen. localFilesDoNotShow writes it to files outside the
// preview folder and also embeds it in the page as a data URL.
QByteArray GreenPng() {
    QImage image(QSize(GreenSide, GreenSide), QImage::Format_RGB32);
    image.fill(LocalGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// True only when the file opens and every byte is written.
bool WriteFile(const QString& APath, const QByteArray& AContent) {
    QFile file(APath);
    return file.open(QIODevice::WriteOnly) && file.write(AContent) == AContent.size();
}

// Where a widget's area of the screen is LocalGreen: how many pixels and the rectangle
// around them.
struct TGreenArea {
    int pixels = 0;
    QRect bounds;
};

// A pixel matches when each channel is within 16 of LocalGreen. With LocalGreen as (17,200,17), a
// pixel of (20,190,30) differs by 3, 10 and 13, so it matches.
TGreenArea GreenOnScreen(QWidget* AWidget) {
    const QPoint origin = AWidget->mapToGlobal(QPoint(0, 0));
    const QImage shot =
        AWidget->screen()
            ->grabWindow(0, origin.x(), origin.y(), AWidget->width(), AWidget->height())
            .toImage();
    TGreenArea area;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb pixel = shot.pixel(x, y);
            if (qAbs(qRed(pixel) - qRed(LocalGreen)) <= 16 &&
                qAbs(qGreen(pixel) - qGreen(LocalGreen)) <= 16 &&
                qAbs(qBlue(pixel) - qBlue(LocalGreen)) <= 16) {
                ++area.pixels;
                // bounds grows as the union of one-pixel rectangles. Uniting an empty QRect with a
                // rectangle gives that rectangle, so the first match sets bounds. With no match,
                // bounds stays empty and its width and height are 0.
                area.bounds |= QRect(x, y, 1, 1);
            }
        }
    return area;
}

// The failure message for QVERIFY2. For example, "28800 green pixels in 250x120 at 0,0".
QByteArray Describe(const TGreenArea& AArea) {
    return QByteArray::number(AArea.pixels) + " green pixels in " +
           QByteArray::number(AArea.bounds.width()) + "x" +
           QByteArray::number(AArea.bounds.height()) + " at " +
           QByteArray::number(AArea.bounds.x()) + "," + QByteArray::number(AArea.bounds.y());
}

} // namespace

// QtTest calls the private slots in declaration order as test functions. Each one with a _data
// twin runs once per row added there.
class TestPreviewPane : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void textKinds_data();
    void textKinds();
    void editButtons_data();
    void editButtons();
    void pictureFitsThePane();
    void invalidPictureRaises();
    void htmlLoadsThePreviewFile();
    void twoHtmlPreviewsLeaveOneFile();
    void textAfterHtmlKeepsTheFile();
    void scriptsDoNotRun();
    void localFilesDoNotShow();
    void rtfShownAsPicture();
    void rtfThatCannotBeDrawnShowsText();
    void rtfFollowsThePaneWidth();
    void reservedCharactersInTheTemporaryFolder();
    void nothingAndMissingRow();
    void helperEndsWhenUnusedAndReturns();
    void engineThatCannotStartShowsText_data();
    void engineThatCannotStartShowsText();

private:
    // Returns at once when the spy already holds an emission. This matters because
    // QSignalSpy::wait only waits for a new signal, and a load that finished during ShowRow would
    // otherwise be missed.
    bool WaitForLoad(QSignalSpy& ASpy);

    // FTempRoot removes itself and everything in it when the test object is destroyed. FTempFolder
    // is its "tmp" subfolder, which TMPDIR points at.
    QTemporaryDir FTempRoot;
    QString FTempFolder;
    // Created in init and deleted in cleanup, so each test function gets a new pane.
    TPreviewPane* FPane = nullptr;
};

// Points TMPDIR at a private folder so the pane writes its preview files where the tests can list
// and delete them. The QCOMPARE confirms that QDir::tempPath, which reads TMPDIR on Unix, now
// returns that folder.
void TestPreviewPane::initTestCase() {
    QVERIFY(FTempRoot.isValid());
    FTempFolder = FTempRoot.path() + QStringLiteral("/tmp");
    QVERIFY(QDir().mkpath(FTempFolder));
    qputenv("TMPDIR", FTempFolder.toLocal8Bit());
    QCOMPARE(QDir::tempPath(), FTempFolder);
}

// The pane is shown and waited on until exposed, so its width is real and screen grabs of it
// contain pixels.
void TestPreviewPane::init() {
    FPane = new TPreviewPane();
    FPane->resize(640, 360);
    FPane->show();
    QVERIFY(QTest::qWaitForWindowExposed(FPane));
}

// The pane is deleted before its files are removed. Deleting all remaining preview files lets the
// file-count checks in the next test start from zero.
void TestPreviewPane::cleanup() {
    delete FPane;
    FPane = nullptr;
    for (const QString& name : PreviewFiles(FTempFolder))
        QFile::remove(FTempFolder + u'/' + name);
}

bool TestPreviewPane::WaitForLoad(QSignalSpy& ASpy) {
    return !ASpy.isEmpty() || ASpy.wait(LoadTimeoutMs);
}

// Each row gives the kind, text and files columns, the text shown in the memo and the expected
// info line. CR LF and a lone CR both become LF in the memo. In the unknown-kind row the text is
// empty, and the files column is shown instead and counted as 4 chars of Text.
void TestPreviewPane::textKinds_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("files");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("info");
    QTest::newRow("text") << int(ckText) << "a\r\nb"
                          << ""
                          << "a\nb"
                          << QString::fromUtf8("Text • 4 chars • 2 line(s) • 2024-05-01T13:45:10");
    QTest::newRow("lone CR and LF")
        << int(ckText) << "a\rb\nc"
        << ""
        << "a\nb\nc" << QString::fromUtf8("Text • 5 chars • 2 line(s) • 2024-05-01T13:45:10");
    QTest::newRow("files") << int(ckFiles) << "ignored"
                           << "/a/x.txt\r\n/a/y.txt\r\n"
                           << "/a/x.txt\n/a/y.txt\n"
                           << QString::fromUtf8("Files • 2 item(s) • 2024-05-01T13:45:10");
    QTest::newRow("unknown kind") << 42 << ""
                                  << "/a/z"
                                  << "/a/z"
                                  << QString::fromUtf8(
                                         "Text • 4 chars • 1 line(s) • 2024-05-01T13:45:10");
    QTest::newRow("html without markup")
        << int(ckHtml) << "only text"
        << ""
        << "only text" << QString::fromUtf8("HTML • 9 chars • 1 line(s) • 2024-05-01T13:45:10");
}

// After every row the memo is read-only, and no web view exists, because none of these kinds needs
// one.
void TestPreviewPane::textKinds() {
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(QString, files);
    TClipRow row;
    row.kind = kind;
    row.text = text;
    row.files = files;
    row.created_at = QStringLiteral("2024-05-01T13:45:10");
    FPane->ShowRow(row, 600);
    QCOMPARE(FPane->ShownControl(), TShown::Text);
    QTEST(FPane->memoPreview->toPlainText(), "shown");
    QVERIFY(FPane->memoPreview->isReadOnly());
    QTEST(FPane->InfoLine(), "info");
    QCOMPARE(FPane->EdgeBrowser(), nullptr); // no web view until HTML or RTF is shown
}

// Edit is visible for text, HTML and RTF, and hidden for pictures, file lists and no clip. In
// editing mode the caption is Apply and Cancel appears.
void TestPreviewPane::editButtons_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<bool>("editVisible");
    QTest::addColumn<QString>("editCaption");
    QTest::addColumn<bool>("cancelVisible");
    QTest::newRow("text") << int(ckText) << false << true << "Edit..." << false;
    QTest::newRow("html") << int(ckHtml) << false << true << "Edit..." << false;
    QTest::newRow("rtf") << int(ckRtf) << false << true << "Edit..." << false;
    QTest::newRow("picture") << int(ckImage) << false << false << "Edit..." << false;
    QTest::newRow("files") << int(ckFiles) << false << false << "Edit..." << false;
    QTest::newRow("no clip") << -1 << false << false << "Edit..." << false;
    QTest::newRow("editing") << int(ckText) << true << true << "Apply" << true;
}

// editCaption is read by QTEST straight from the data row, so it is not fetched.
void TestPreviewPane::editButtons() {
    QFETCH(int, kind);
    QFETCH(bool, editing);
    QFETCH(bool, editVisible);
    QFETCH(bool, cancelVisible);
    // Buttons start hidden.
    QVERIFY(FPane->btnEdit_Apply->isHidden());
    QVERIFY(FPane->btnCancelEditing->isHidden());
    FPane->SetEditing(editing);
    // Edit is first enabled for a text clip and then ShowNothing is called, checking that
    // ShowNothing hides buttons a previous clip turned on.
    if (kind == -1) {
        FPane->UpdateEditButtons(ckText);
        FPane->ShowNothing();
    } else if (kind == ckImage || kind == ckFiles || kind == ckText) {
        TClipRow row;
        row.kind = kind;
        row.text = QStringLiteral("t");
        row.files = QStringLiteral("/f\r\n");
        row.image = Png(QSize(4, 4));
        FPane->ShowRow(row, 600);
    } else {
        FPane->UpdateEditButtons(kind);
    }
    // Visibility and enabled state are compared against the same expected value, so a button that
    // is visible but disabled fails.
    QCOMPARE(!FPane->btnEdit_Apply->isHidden(), editVisible);
    QCOMPARE(FPane->btnEdit_Apply->isEnabled(), editVisible);
    QTEST(FPane->btnEdit_Apply->text(), "editCaption");
    QCOMPARE(!FPane->btnCancelEditing->isHidden(), cancelVisible);
    QCOMPARE(FPane->btnCancelEditing->isEnabled(), cancelVisible);
}

// A 640×480 picture in a 640×360 pane must be scaled down to fit, keeping 4:3.
void TestPreviewPane::pictureFitsThePane() {
    TClipRow row;
    row.kind = ckImage;
    row.image = Png(QSize(640, 480));
    FPane->ShowRow(row, 600);
    QCOMPARE(FPane->ShownControl(), TShown::Image);
    QCOMPARE(FPane->InfoLine(), QString::fromUtf8("Image • 640×480 px"));
    const QSize area = FPane->imgPreview->size();
    const QRect drawn = FPane->imgPreview->ImageRect();
    // Fills the width or the height, whichever is reached first, keeps 4:3 and is centred.
    QVERIFY(drawn.width() == area.width() || drawn.height() == area.height());
    QVERIFY(drawn.width() <= area.width() && drawn.height() <= area.height());
    // The 4:3 check allows for rounding. For example, a 480×360 rectangle gives 480×3 = 1440 and
    // 360×4 = 1440, a difference of 0, within the limit of 4.
    QVERIFY(qAbs(drawn.width() * 3 - drawn.height() * 4) <= 4);
    // Centred in both directions to within one pixel of the view's middle.
    QVERIFY(qAbs(drawn.center().x() - area.width() / 2) <= 1);
    QVERIFY(qAbs(drawn.center().y() - area.height() / 2) <= 1);
    const QImage shown = FPane->imgPreview->grab().toImage();
    // The view's own rendering is grabbed, and its centre pixel must be the colour Png filled the
    // image with.
    QCOMPARE(QColor(shown.pixel(drawn.center())), QColor(30, 120, 200));
}

// Bytes that are not a PNG make ShowRow throw. The pane has still switched to the image control,
// with no image, an empty info line and a hidden edit button.
void TestPreviewPane::invalidPictureRaises() {
    TClipRow row;
    row.kind = ckImage;
    row.text = QStringLiteral("x");
    row.image = QByteArray("not a png");
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, FPane->ShowRow(row, 600));
    QCOMPARE(FPane->ShownControl(), TShown::Image);
    QVERIFY(FPane->imgPreview->Image().isNull());
    QCOMPARE(FPane->InfoLine(), QString());
    QVERIFY(FPane->btnEdit_Apply->isHidden());
}

// Follows one HTML clip from the written file to the text the engine renders.
void TestPreviewPane::htmlLoadsThePreviewFile() {
    QSignalSpy loaded(FPane, &TPreviewPane::HtmlPreviewLoaded);
    FPane->ShowRow(HtmlRow("<b>Lighthouse</b> keeper \xC3\xA9t\xC3\xA9"), 600);
    QCOMPARE(FPane->ShownControl(), TShown::Browser);
    QCOMPARE(FPane->InfoLine(),
             QString::fromUtf8("HTML • 5 chars • 1 line(s) • 2024-05-01T13:45:10"));
    // The file name is the pane's record of what it last wrote. The checks below read that file
    // directly.
    const QString fileName = FPane->PendingHtmlFileName();
    QVERIFY(QFileInfo(fileName).fileName().startsWith("mintleaf_html_preview_"));
    QCOMPARE(QFileInfo(fileName).absolutePath(), FTempFolder);
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    // The file starts with three bytes that mid(3) skips, followed by the doctype. What follows
    // those bytes must equal PendingHtml exactly.
    QVERIFY(content.startsWith("\xEF\xBB\xBF<!DOCTYPE html>"));
    QCOMPARE(QString::fromUtf8(content.mid(3)), FPane->PendingHtml());

    QVERIFY(WaitForLoad(loaded));
    // The first argument of HtmlPreviewLoaded reports whether the load succeeded.
    QCOMPARE(loaded.first().first().toBool(), true);
    QCOMPARE(FPane->EdgeBrowser()->Url(), QUrl::fromLocalFile(fileName));
    // Compares the rendered text, not the markup: the bold tag is gone and the accented word
    // arrives intact.
    QCOMPARE(PageContent(FPane->EdgeBrowser()).trimmed(),
             QString::fromUtf8("Lighthouse keeper été"));
}

// A second HTML clip replaces the first file, so only one preview file stays in the folder.
void TestPreviewPane::twoHtmlPreviewsLeaveOneFile() {
    QSignalSpy loaded(FPane, &TPreviewPane::HtmlPreviewLoaded);
    FPane->ShowRow(HtmlRow("<p>first</p>"), 600);
    const QString first = FPane->PendingHtmlFileName();
    QTest::qWait(5); // another millisecond, another name
    FPane->ShowRow(HtmlRow("<p>second</p>"), 600);
    const QString second = FPane->PendingHtmlFileName();
    QVERIFY(first != second);
    // The first file is already gone by the time the second ShowRow returns.
    QCOMPARE(PreviewFiles(FTempFolder), QStringList{QFileInfo(second).fileName()});
    // Retried because the first page's load may still report in. The check waits until the view
    // holds the second file and the last reported load succeeded.
    QTRY_VERIFY_WITH_TIMEOUT(FPane->EdgeBrowser()->Url() == QUrl::fromLocalFile(second) &&
                                 !loaded.isEmpty() && loaded.last().first().toBool(),
                             LoadTimeoutMs);
    // Retried because a content request made while the second page is loading can still return the
    // first page's text.
    QTRY_COMPARE_WITH_TIMEOUT(PageContent(FPane->EdgeBrowser()).trimmed(), QString("second"),
                              LoadTimeoutMs);
}

// Showing text after HTML hides the web view but keeps its file and PendingHtml. ShowNothing keeps
// them too; cleanup removes the file.
void TestPreviewPane::textAfterHtmlKeepsTheFile() {
    FPane->ShowRow(HtmlRow("<p>kept</p>"), 600);
    const QString file = FPane->PendingHtmlFileName();
    const QString html = FPane->PendingHtml();
    TClipRow text;
    text.kind = ckText;
    text.text = QStringLiteral("plain");
    FPane->ShowRow(text, 600);
    QCOMPARE(FPane->ShownControl(), TShown::Text);
    QVERIFY(FPane->EdgeBrowser()->isHidden());
    QVERIFY(QFile::exists(file));
    QCOMPARE(FPane->PendingHtml(), html);
    FPane->ShowNothing();
    QVERIFY(QFile::exists(file));
}

// If scripts ran, the title would read 'ran' and the paragraph 'changed'. Both must keep their
// static values.
void TestPreviewPane::scriptsDoNotRun() {
    QSignalSpy loaded(FPane, &TPreviewPane::HtmlPreviewLoaded);
    FPane->ShowRow(HtmlRow("<title>before</title><p id=\"p\">static</p>"
                           "<script>document.title='ran';"
                           "document.getElementById('p').textContent='changed';</script>"),
                   600);
    QVERIFY(WaitForLoad(loaded));
    QVERIFY(loaded.first().first().toBool());
    QCOMPARE(PageContent(FPane->EdgeBrowser()).trimmed(), QString("static"));
    QCOMPARE(FPane->EdgeBrowser()->Title(), QString("before"));
}

// The folder sits under FTempRoot but outside FTempFolder, so the pane's preview files and these
// user files never share a folder.
void TestPreviewPane::localFilesDoNotShow() {
    // A picture, a page and a second picture of the user's, outside the preview folder.
    QTemporaryDir outside(FTempRoot.path() + QStringLiteral("/outside-XXXXXX"));
    QVERIFY(outside.isValid());
    const QByteArray png = GreenPng();
    const QString picture = outside.filePath(QStringLiteral("picture.png"));
    const QString page = outside.filePath(QStringLiteral("page.html"));
    const QString object = outside.filePath(QStringLiteral("object.png"));
    QVERIFY(WriteFile(picture, png));
    QVERIFY(WriteFile(page, "<!DOCTYPE html><html><body style=\"margin:0;background:#11c811\">"
                            "</body></html>"));
    QVERIFY(WriteFile(object, png));
    // Encoded file URLs for the src, data and iframe attributes of the page built below.
    auto fileUrl = [](const QString& APath) { return QUrl::fromLocalFile(APath).toEncoded(); };
    // In one row of 120-pixel squares 10 pixels apart: the picture and a page of the same green
    // given inline, which must show, then the local picture, page and object, which must not.
    const QByteArray size = " width=\"120\" height=\"120\"";
    const QByteArray frame = " style=\"border:0;display:block\"";
    QSignalSpy loaded(FPane, &TPreviewPane::HtmlPreviewLoaded);
    // At 900 pixels wide, all five squares fit in one row: 5×120 + 4×10 = 640.
    FPane->resize(900, 360);
    FPane->ShowRow(HtmlRow("<div style=\"display:flex;gap:10px\">"
                           "<img src=\"data:image/png;base64," +
                           png.toBase64() + "\"" + size + ">" +
                           "<iframe srcdoc=\"<body style='margin:0;background:#11c811'></body>\"" +
                           size + frame + "></iframe>" + "<img src=\"" + fileUrl(picture) + "\"" +
                           size + ">" + "<iframe src=\"" + fileUrl(page) + "\"" + size + frame +
                           "></iframe>" + "<object data=\"" + fileUrl(object) +
                           "\" type=\"image/png\"" + size + "></object></div>"),
                   600);
    QVERIFY(WaitForLoad(loaded));
    QVERIFY(loaded.first().first().toBool());
    TWebPreview* view = FPane->EdgeBrowser();

    // The inline squares show, so the page is on the screen and its green can be seen ...
    constexpr int Square = GreenSide * GreenSide;
    // The two inline squares together must show at least 90% of their area: 2×14400×9/10 = 25920
    // pixels.
    QTRY_VERIFY2_WITH_TIMEOUT(GreenOnScreen(view).pixels >= 2 * Square * 9 / 10,
                              Describe(GreenOnScreen(view)).constData(), LoadTimeoutMs);
    // A further second gives any late local content time to appear before the upper bound is
    // checked.
    QTest::qWait(1000);
    // ... and they are the only green: nothing of the local files reached the page.
    const TGreenArea shown = GreenOnScreen(view);
    // Upper bounds for just the two inline squares: 2×14400 + 1440 = 30240 pixels, at most
    // 120+10+120+4 = 254 pixels wide and 124 high.
    QVERIFY2(shown.pixels <= 2 * Square + Square / 10 &&
                 shown.bounds.width() <= 2 * GreenSide + 10 + 4 &&
                 shown.bounds.height() <= GreenSide + 4,
             Describe(shown).constData());

    // The same preview file in a web view that may read local files shows all five squares,
    // so the addresses above are right and it is the pane's settings that keep the files out.
    FPane->hide();
    // The profile is declared before the view, so the view and the page it owns are destroyed
    // first. Qt WebEngine expects a page to go before its profile.
    QWebEngineProfile profile;
    QWebEngineView open;
    auto* openPage = new QWebEnginePage(&profile, &open);
    // Scripts stay off as in the pane, and only file access differs, so the comparison isolates
    // that one setting.
    openPage->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    openPage->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    open.setPage(openPage);
    open.resize(900, 360);
    open.show();
    QVERIFY(QTest::qWaitForWindowExposed(&open));
    QSignalSpy openLoaded(&open, &QWebEngineView::loadFinished);
    open.load(QUrl::fromLocalFile(FPane->PendingHtmlFileName()));
    QVERIFY(openLoaded.wait(LoadTimeoutMs));
    QVERIFY(openLoaded.first().first().toBool());
    // All five squares must appear: at least 5×14400×9/10 = 64800 pixels, spanning at least 5×120
    // + 4×10 − 4 = 636 pixels.
    QTRY_VERIFY2_WITH_TIMEOUT(GreenOnScreen(&open).pixels >= 5 * Square * 9 / 10 &&
                                  GreenOnScreen(&open).bounds.width() >= 5 * GreenSide + 4 * 10 - 4,
                              Describe(GreenOnScreen(&open)).constData(), LoadTimeoutMs);
}

// The requested width of 150 is below the 200 the comment further down gives as the narrowest
// picture width.
void TestPreviewPane::rtfShownAsPicture() {
    QSignalSpy loaded(FPane, &TPreviewPane::HtmlPreviewLoaded);
    TClipRow row;
    row.kind = ckRtf;
    row.text = QStringLiteral("Only the word crimson is coloured here.");
    row.rtf_raw = Fixture("color.rtf");
    FPane->ShowRow(row, 150);
    QCOMPARE(FPane->ShownControl(), TShown::Browser);
    // No time appears because this row has no created_at. The count is the 39 characters of its
    // text.
    QCOMPARE(FPane->InfoLine(), QString::fromUtf8("RTF • 39 chars • 1 line(s)"));
    QVERIFY(FPane->PendingHtml().contains("<img alt=\"RTF Preview\" src=\"data:image/png;base64,"));
    QVERIFY(!FPane->btnEdit_Apply->isHidden());
    QVERIFY(WaitForLoad(loaded));
    QVERIFY(loaded.first().first().toBool());
    // The picture is 200 pixels wide, the narrowest a pane gives.
    const QString html = PageContent(FPane->EdgeBrowser(), TWebPreview::TContent::Html);
    QVERIFY2(html.contains("RTF Preview"), qPrintable(html.left(300)));
    // On the screen: the red word of the picture.
    QTRY_VERIFY_WITH_TIMEOUT(RedPixelsOnScreen(FPane->EdgeBrowser()) > 50, LoadTimeoutMs);
}

// A pane that is not shown yet draws its RTF clip when it is shown, at its width then; a
// change of width draws it again once the width has stayed, not at every step of a drag.
void TestPreviewPane::rtfFollowsThePaneWidth() {
    // Uses a local pane that is created hidden, not FPane, so the width is unknown when the clip
    // arrives.
    TClipRow row;
    row.kind = ckRtf;
    row.text = QStringLiteral("Only the word crimson is coloured here.");
    row.rtf_raw = Fixture("color.rtf");
    const auto pictureWidth = [&](TPreviewPane& APane) {
        return RtfPictureSize(APane.PendingHtml().toUtf8()).width();
    };

    TPreviewPane pane;
    pane.resize(700, 300);
    // ShowRow without a width makes the pane follow its own width.
    pane.ShowRow(row);
    // -1 means nothing has been drawn yet, and no file has been written.
    QCOMPARE(pane.RtfDrawnWidth(), -1);
    QVERIFY(pane.PendingHtmlFileName().isEmpty()); // nothing drawn at a width not yet known
    QCOMPARE(pane.InfoLine(), QString::fromUtf8("RTF • 39 chars • 1 line(s)"));
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    // Once exposed, the pane draws at its actual width. The picture inside PendingHtml has that
    // width as well.
    QTRY_COMPARE(pane.RtfDrawnWidth(), pane.width());
    QCOMPARE(pictureWidth(pane), pane.width());
    QCOMPARE(PreviewFiles(FTempFolder).size(), 1);

    // a drag: steps closer together than the delay keep the picture and its file
    const int before = pane.width();
    const QString file = pane.PendingHtmlFileName();
    // Steps of 20 pixels down to 460, each followed by a quarter of RedrawDelayMs, so the delay
    // never runs out between steps. From 700 that is 680, 660 and so on down to 460: 12 steps,
    // with the picture and file unchanged throughout.
    for (int width = before - 20; width >= 460; width -= 20) {
        pane.resize(width, 300);
        QTest::qWait(TPreviewPane::RedrawDelayMs / 4);
        QCOMPARE(pane.RtfDrawnWidth(), before);
        QCOMPARE(pane.PendingHtmlFileName(), file);
    }
    // Retried because the size of a shown window can be applied later.
    QTRY_VERIFY(pane.width() != before);
    QTRY_COMPARE(pane.RtfDrawnWidth(), pane.width());
    QCOMPARE(pictureWidth(pane), pane.width());
    // Redrawing writes a new file under a new name and removes the old one, leaving a count of
    // one.
    QVERIFY(pane.PendingHtmlFileName() != file);
    QCOMPARE(PreviewFiles(FTempFolder).size(), 1);
    QCOMPARE(pane.ShownControl(), TShown::Browser);

    // a width given by the caller stays: no drawing again at the pane's width
    pane.ShowRow(row, 300);
    QCOMPARE(pictureWidth(pane), 300);
    pane.resize(pane.width() + 100, 300);
    QTest::qWait(TPreviewPane::RedrawDelayMs * 3);
    QCOMPARE(pictureWidth(pane), 300);

    // text shown instead ends the following
    pane.ShowRow(row);
    pane.ShowTextPreview(QStringLiteral("other"));
    pane.resize(pane.width() - 100, 300);
    QTest::qWait(TPreviewPane::RedrawDelayMs * 3);
    QCOMPARE(pane.ShownControl(), TShown::Text);
}

// RTF bytes that cannot be drawn fall back to text. Since the text column is empty, the rtf column
// supplies both the memo and the 11-character count.
void TestPreviewPane::rtfThatCannotBeDrawnShowsText() {
    TClipRow row;
    row.kind = ckRtf;
    row.rtf = QStringLiteral("search text");
    row.rtf_raw = QByteArray("this is not rtf");
    FPane->ShowRow(row, 600);
    QCOMPARE(FPane->ShownControl(), TShown::Text);
    QCOMPARE(FPane->memoPreview->toPlainText(), QString("search text"));
    QCOMPARE(FPane->InfoLine(), QString::fromUtf8("RTF • 11 chars • 1 line(s)"));
}

// The folder name contains a space, a hash, a percent sign followed by two hex digits, and a
// question mark. Each of these would change a file URL if it were not encoded.
void TestPreviewPane::reservedCharactersInTheTemporaryFolder() {
    const QString odd = FTempRoot.path() + QStringLiteral("/a #b %41 c?d");
    QVERIFY(QDir().mkpath(odd));
    qputenv("TMPDIR", odd.toLocal8Bit());
    // Puts TMPDIR back even when a check fails, so later tests write to FTempFolder again.
    auto restore = qScopeGuard([&] { qputenv("TMPDIR", FTempFolder.toLocal8Bit()); });
    QSignalSpy loaded(FPane, &TPreviewPane::HtmlPreviewLoaded);
    FPane->ShowRow(HtmlRow("<p>odd folder</p>"), 600);
    const QString fileName = FPane->PendingHtmlFileName();
    QCOMPARE(QFileInfo(fileName).absolutePath(), odd);
    QVERIFY(WaitForLoad(loaded));
    QVERIFY(loaded.first().first().toBool());
    // The loaded URL must convert back to exactly the path that was written.
    QCOMPARE(FPane->EdgeBrowser()->Url().toLocalFile(), fileName);
    QCOMPARE(PageContent(FPane->EdgeBrowser()).trimmed(), QString("odd folder"));
    // Removed here because cleanup only lists FTempFolder.
    QFile::remove(fileName);
}

// ShowNothing and ShowEmpty both leave no control shown and an empty info line after a text clip.
// ShowNothing also clears the memo and hides Edit.
void TestPreviewPane::nothingAndMissingRow() {
    TClipRow row;
    row.kind = ckText;
    row.text = QStringLiteral("something");
    FPane->ShowRow(row, 600);
    FPane->ShowNothing();
    QCOMPARE(FPane->ShownControl(), TShown::None);
    QCOMPARE(FPane->memoPreview->toPlainText(), QString());
    QCOMPARE(FPane->InfoLine(), QString());
    QVERIFY(FPane->btnEdit_Apply->isHidden());

    FPane->ShowRow(row, 600);
    FPane->ShowEmpty();
    QCOMPARE(FPane->ShownControl(), TShown::None);
    QCOMPARE(FPane->InfoLine(), QString());
}

void TestPreviewPane::helperEndsWhenUnusedAndReturns() {
    QSignalSpy loaded(FPane, &TPreviewPane::HtmlPreviewLoaded);
    FPane->ShowRow(HtmlRow("<p>first visit</p>"), 600);
    QVERIFY(WaitForLoad(loaded));
    TWebPreview* view = FPane->EdgeBrowser();
    const qint64 helper = view->HelperProcessId();
    QVERIFY(helper > 0);
    // The idle time is shortened to 300 ms so the test can observe the helper ending.
    view->SetIdleTimeout(300);

    // Shown for longer than the idle time: the helper stays.
    QTest::qWait(600);
    QVERIFY(view->IsHelperRunning());
    // Hidden behind a text clip for longer: the helper and its memory are gone.
    TClipRow text;
    text.kind = ckText;
    text.text = QStringLiteral("plain");
    FPane->ShowRow(text, 600);
    // Hidden behind a text clip, the helper stops within 5 s.
    QTRY_VERIFY_WITH_TIMEOUT(!view->IsHelperRunning(), 5000);
    // It ends by itself once told to, well before the program would kill it (5 s).
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(QStringLiteral("/proc/%1").arg(helper)), 2500);

    // The next formatted clip starts it again.
    loaded.clear();
    FPane->ShowRow(HtmlRow("<p>second visit</p>"), 600);
    QVERIFY(WaitForLoad(loaded));
    QVERIFY(loaded.first().first().toBool());
    // A new process id shows the engine was started again rather than reused.
    QVERIFY(view->HelperProcessId() != helper);
    QCOMPARE(PageContent(view).trimmed(), QString("second visit"));
}

// One row names a path that does not exist; the other names a program that exits at once.
void TestPreviewPane::engineThatCannotStartShowsText_data() {
    QTest::addColumn<QString>("helper");
    QTest::newRow("no helper program") << FTempRoot.filePath(QStringLiteral("missing-helper"));
    QTest::newRow("helper ends at once") << QStringLiteral("/bin/false");
}

void TestPreviewPane::engineThatCannotStartShowsText() {
    QFETCH(QString, helper);
    TWebPreview::SetHelperProgram(helper);
    // An empty string restores the default helper after each row.
    auto restore = qScopeGuard([] { TWebPreview::SetHelperProgram(QString()); });
    QVERIFY(!FPane->IsUnavailableNoteShown());
    FPane->ShowRow(HtmlRow("<b>Lighthouse</b> keeper"), 600);
    // The fallback shows the clip's plain text, "plain", and keeps the HTML info line.
    QTRY_COMPARE_WITH_TIMEOUT(FPane->ShownControl(), TShown::Text, 10000);
    QCOMPARE(FPane->memoPreview->toPlainText(), QString("plain"));
    QVERIFY(FPane->IsUnavailableNoteShown());
    QVERIFY(!FPane->lblNote->text().isEmpty());
    QCOMPARE(FPane->InfoLine(),
             QString::fromUtf8("HTML • 5 chars • 1 line(s) • 2024-05-01T13:45:10"));

    // Later formatted clips go straight to text; other kinds drop the note.
    TClipRow rtf;
    rtf.kind = ckRtf;
    rtf.text = QStringLiteral("Only the word crimson is coloured here.");
    rtf.rtf_raw = Fixture("color.rtf");
    FPane->ShowRow(rtf, 600);
    QCOMPARE(FPane->ShownControl(), TShown::Text);
    QCOMPARE(FPane->memoPreview->toPlainText(), rtf.text);
    QVERIFY(FPane->IsUnavailableNoteShown());
    TClipRow text;
    text.kind = ckText;
    text.text = QStringLiteral("just text");
    // A text clip hides the note again.
    FPane->ShowRow(text, 600);
    QVERIFY(!FPane->IsUnavailableNoteShown());
}

int main(int argc, char** argv) {
    // Qt WebEngine shares OpenGL contexts with the widgets; this must precede the application.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // QApplication is created here, after the attribute is set, because widgets need it and the
    // attribute has to come first.
    QApplication app(argc, argv);
    TestPreviewPane test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_preview_pane.moc"
