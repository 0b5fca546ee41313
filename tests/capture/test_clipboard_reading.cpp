/*
 * Checks CaptureClipboard, ReadClipboardFileList and ReadClipboardFormatBytes against a fake
 * clipboard that each test fills with formats, an optional bitmap and failure switches. Rows in
 * capture_data describe an offer and the fields a capture must produce, and capture replays them:
 * it offers each format, then the bitmap and the conversion flag, captures, and compares kind,
 * text, HTML, image and PNG fields before checking that the clipboard was closed. Other tests
 * count open attempts on the fake to show when the clipboard is opened at all, how retries behave
 * while the clipboard is held open, and that a new capture resets fields left by the previous one.
 */
#include "capture/PngEncoder.h"
#include "capture/uClipboardUtils.h"
#include "platform/ClipboardBlocks.h"
#include "platform/ClipboardDib.h"
#include "platform/fake/FakeClipboard.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QTest>

namespace {

using TFormats = QMap<TClipFormat, QByteArray>;

// What another program put on the clipboard.
struct TOffer {
    // Defaults let a row name only its formats; a null Bitmap means no bitmap is offered, and rows
    // that set FailBitmapConversion expect no image even though a DIB is offered.
    TOffer(TFormats AFormats = {}, QImage ABitmap = {}, bool AFailBitmapConversion = false)
        : Formats(AFormats), Bitmap(ABitmap), FailBitmapConversion(AFailBitmapConversion) {}
    TFormats Formats;
    QImage Bitmap;
    bool FailBitmapConversion;
};

// Registered once at static initialisation and shared by every test in this file.
const TClipFormat HtmlFormat = TClipboard::RegisterFormat(QStringLiteral("HTML Format"));
const TClipFormat RtfFormat = TClipboard::RegisterFormat(QStringLiteral("Rich Text Format"));
const TClipFormat PngFormat = TClipboard::RegisterFormat(QStringLiteral("PNG"));

// Each channel stays within 0..255 (red up to 200, green up to 180), and no two pixels are equal,
// so a decoded image that is flipped or shifted fails the comparison.
QImage Picture() {
    QImage image(6, 4, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(40 * x, 60 * y, 90, 255));
    return image;
}

} // namespace

// Lets TOffer serve as a QTest column type and pass through QFETCH.
Q_DECLARE_METATYPE(TOffer)

class TestClipboardReading : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void capture_data();
    void capture();
    void bitmapIsEncodedAsPng();
    void fileList_data();
    void fileList();
    void clipboardHeldOpen_data();
    void clipboardHeldOpen();
    void secretIsNotRead();
    void formatNotOfferedIsNotOpened();
    void previousCaptureDoesNotSurvive();
};

void TestClipboardReading::capture_data() {
    QTest::addColumn<TOffer>("offer");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("htmlBytes");
    QTest::addColumn<QString>("rawFormat");
    QTest::addColumn<QByteArray>("rawBytes");
    QTest::addColumn<bool>("hasImage");

    const QImage picture = Picture();
    const QByteArray png = EncodePng(picture);
    const QByteArray dib = MakeDib(picture);
    const QByteArray dibV5 = MakeDibV5(picture);

    // Extra bytes follow the terminated block, and the capture must ignore them once it reaches
    // the terminator.
    QTest::newRow("Unicode text, stops at its NUL")
        << TOffer{{{CF_UNICODETEXT, MakeUnicodeTextBlock(QStringLiteral("héllo ✓")) + "xx"}}}
        << int(ckText) << QStringLiteral("héllo ✓") << QByteArray() << QString() << QByteArray()
        << false;
    // Nine bytes with a NUL after the fourth: the expected text shows byte 0xE9 read as é and
    // everything from the NUL on dropped.
    QTest::newRow("ANSI text only")
        << TOffer{{{CF_TEXT, QByteArray("caf\xe9\0junk", 9)}}} << int(ckText)
        << QStringLiteral("café") << QByteArray() << QString() << QByteArray() << false;
    // The zero padding after the HTML Format block must survive in HtmlBytes byte for byte, and
    // the RTF offered beside it does not change the kind from HTML.
    const QByteArray htmlBlock = MakeHtmlFormatBlock("<b>x</b>") + QByteArray(4096 - 113, '\0');
    QTest::newRow("HTML block kept whole with its padding")
        << TOffer{{{HtmlFormat, htmlBlock}, {RtfFormat, "{\\rtf1 x}"}}} << int(ckHtml) << QString()
        << htmlBlock << QString() << QByteArray() << false;
    // The PNG bytes become the raw image unchanged, ahead of both DIB formats.
    QTest::newRow("PNG wins over the DIBs")
        << TOffer{{{PngFormat, png}, {CF_DIB, dib}, {CF_DIBV5, dibV5}}, picture} << int(ckImage)
        << QString() << QByteArray() << QStringLiteral("PNG") << png << true;
    // Without a PNG, CF_DIBV5 is preferred to CF_DIB as the raw format.
    QTest::newRow("bitmap with the DIBs the system adds")
        << TOffer{{{CF_DIB, dib}, {CF_DIBV5, dibV5}}, picture} << int(ckImage) << QString()
        << QByteArray() << QStringLiteral("CF_DIBV5") << dibV5 << true;
    // No bitmap is offered here, yet HasImage and PngBytes are expected, so the image has to come
    // from the DIB alone.
    QTest::newRow("DIB only, converted by the system")
        << TOffer{{{CF_DIB, dib}}} << int(ckImage) << QString() << QByteArray()
        << QStringLiteral("CF_DIB") << dib << true;
    // The raw DIB is still recorded, but because conversion fails there is no image and the kind
    // falls back to text.
    QTest::newRow("failed bitmap conversion with text")
        << TOffer{{{CF_DIB, dib}, {CF_UNICODETEXT, MakeUnicodeTextBlock(QStringLiteral("t"))}},
                  QImage(),
                  true}
        << int(ckText) << QStringLiteral("t") << QByteArray() << QStringLiteral("CF_DIB") << dib
        << false;
    const QByteArray text = MakeUnicodeTextBlock(QStringLiteral("t"));
    // An undecodable PNG leaves no raw format recorded at all, unlike the failed DIB conversion
    // above.
    QTest::newRow("text with a bogus PNG stays text")
        << TOffer{{{PngFormat, "not a picture"}, {CF_UNICODETEXT, text}}} << int(ckText)
        << QStringLiteral("t") << QByteArray() << QString() << QByteArray() << false;
    // Flips one bit in the middle byte; the test expects the result to be rejected just like the
    // bogus block.
    QByteArray damaged = png;
    damaged[damaged.size() / 2] = char(damaged.at(damaged.size() / 2) ^ 0x10);
    QTest::newRow("damaged PNG with text stays text")
        << TOffer{{{PngFormat, damaged}, {CF_UNICODETEXT, text}}} << int(ckText)
        << QStringLiteral("t") << QByteArray() << QString() << QByteArray() << false;
    // With its last 12 bytes cut off the PNG is rejected, and the DIB offered alongside becomes
    // the raw image.
    QTest::newRow("truncated PNG gives way to the DIB")
        << TOffer{{{PngFormat, png.left(png.size() - 12)}, {CF_DIB, dib}}} << int(ckImage)
        << QString() << QByteArray() << QStringLiteral("CF_DIB") << dib << true;
    // Files decide the kind, but the PNG is still captured as the image.
    QTest::newRow("files win over a picture")
        << TOffer{{{CF_HDROP, MakeDropFilesBlock({QStringLiteral("/tmp/a")})}, {PngFormat, png}}}
        << int(ckFiles) << QString() << QByteArray() << QStringLiteral("PNG") << png << true;
}

void TestClipboardReading::capture() {
    QFETCH(TOffer, offer);
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(QByteArray, htmlBytes);
    QFETCH(QString, rawFormat);
    QFETCH(QByteArray, rawBytes);
    QFETCH(bool, hasImage);

    TFakeClipboard clipboard;
    for (auto it = offer.Formats.cbegin(); it != offer.Formats.cend(); ++it)
        clipboard.Offer(it.key(), it.value());
    // Called for every row; rows without a bitmap pass a null QImage.
    clipboard.OfferBitmap(offer.Bitmap);
    clipboard.FailBitmapConversion(offer.FailBitmapConversion);

    TCapturedClip clip;
    QVERIFY(CaptureClipboard(clipboard, clip, 7));
    QCOMPARE(clip.Kind, kind);
    QCOMPARE(clip.Text, text);
    QCOMPARE(clip.HasText, !text.isEmpty());
    QCOMPARE(clip.HtmlBytes, htmlBytes);
    QCOMPARE(clip.HasHtml, !htmlBytes.isEmpty());
    // Html is derived from HtmlBytes through BytesToSearchText, so rows without HTML compare
    // against the result for empty bytes.
    QCOMPARE(clip.Html, BytesToSearchText(htmlBytes));
    QCOMPARE(clip.ImageRawFormat, rawFormat);
    QCOMPARE(clip.ImageRawBytes, rawBytes);
    QCOMPARE(clip.HasImage, hasImage);
    // PngBytes must be filled exactly when an image was captured; for a PNG source they equal the
    // offered bytes, with no re-encoding.
    QCOMPARE(clip.PngBytes.isEmpty(), !hasImage);
    if (rawFormat == QLatin1String("PNG"))
        QCOMPARE(clip.PngBytes, rawBytes);
    // Every row, the failed conversion included, must leave the clipboard closed.
    QVERIFY(!clipboard.IsOpen());
}

// No PNG is offered, so PngBytes must be produced by the capture, and decoding them must give back
// Picture() pixel for pixel.
void TestClipboardReading::bitmapIsEncodedAsPng() {
    TFakeClipboard clipboard;
    clipboard.OfferBitmap(Picture());
    clipboard.Offer(CF_DIBV5, MakeDibV5(Picture()));
    TCapturedClip clip;
    QVERIFY(CaptureClipboard(clipboard, clip, 7));
    const QImage decoded = QImage::fromData(clip.PngBytes, "PNG");
    // Converted because the decoder may return a different pixel format from the ARGB32 of
    // Picture().
    QCOMPARE(decoded.convertToFormat(QImage::Format_ARGB32), Picture());
}

void TestClipboardReading::fileList_data() {
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<QString>("filesText");
    // A slash plus 1999 characters, 2000 in all.
    const QString longPath = QLatin1Char('/') + QString(1999, QLatin1Char('d'));
    QTest::newRow("two paths in drop order")
        << MakeDropFilesBlock({QStringLiteral("/tmp/b.txt"), QStringLiteral("/tmp/a b.txt")})
        << QStringLiteral("/tmp/b.txt\r\n/tmp/a b.txt\r\n");
    // Only the first 1040 of the 2000 characters survive, followed by CRLF.
    QTest::newRow("2000-character path cut to 1040")
        << MakeDropFilesBlock({longPath}) << longPath.left(1040) + QStringLiteral("\r\n");
    // An empty drop gives empty text, and fileList then expects CaptureClipboard to report that
    // nothing was captured.
    QTest::newRow("drop of 0 files") << MakeDropFilesBlock({}) << QString();
}

void TestClipboardReading::fileList() {
    QFETCH(QByteArray, block);
    QFETCH(QString, filesText);
    TFakeClipboard clipboard;
    clipboard.Offer(CF_HDROP, block);
    // The standalone reader and the full capture must produce the same text.
    QCOMPARE(ReadClipboardFileList(clipboard, 7), filesText);
    TCapturedClip clip;
    QCOMPARE(CaptureClipboard(clipboard, clip, 7), !filesText.isEmpty());
    QCOMPARE(clip.FilesText, filesText);
    QCOMPARE(clip.HasFiles, !filesText.isEmpty());
}

void TestClipboardReading::clipboardHeldOpen_data() {
    QTest::addColumn<int>("holdMs");
    QTest::addColumn<bool>("textRead");
    // The text reader tries 10 times, 5 ms apart; every other reader tries once.
    QTest::newRow("held 100 ms: everything absent") << 100 << false;
    // 20 ms is shorter than the text reader's span of retries, so the clipboard is free again
    // before the later readers try.
    QTest::newRow("held 20 ms: the text reader outlasts it") << 20 << true;
}

void TestClipboardReading::clipboardHeldOpen() {
    QFETCH(int, holdMs);
    QFETCH(bool, textRead);
    TFakeClipboard clipboard;
    clipboard.Offer(CF_UNICODETEXT, MakeUnicodeTextBlock(QStringLiteral("abc")));
    clipboard.Offer(HtmlFormat, MakeHtmlFormatBlock("<p>abc</p>"));
    clipboard.Offer(CF_HDROP, MakeDropFilesBlock({QStringLiteral("/a")}));
    clipboard.Offer(PngFormat, EncodePng(Picture()));
    clipboard.HoldOpenFor(holdMs);
    QElapsedTimer clock;
    clock.start();
    TCapturedClip clip;
    CaptureClipboard(clipboard, clip, 7);
    QCOMPARE(clip.HasText, textRead);
    if (!textRead) {
        QVERIFY(clock.elapsed() < holdMs); // so each later reader met a held clipboard
        // Nothing at all is captured, not even the PNG, because its single attempt also fell
        // within the hold.
        QVERIFY(!clip.HasAny());
        // 10 for the text, then HTML, the files and the PNG once each (no bitmap to convert).
        QCOMPARE(clipboard.OpenAttempts(), 10 + 3);
    } else {
        // More than one attempt shows that the text reader retried before it got through.
        QVERIFY(clipboard.OpenAttempts() > 1);
        QVERIFY(clip.HasHtml && clip.HasFiles && clip.HasImage);
    }
}

void TestClipboardReading::secretIsNotRead() {
    TFakeClipboard clipboard;
    clipboard.Offer(CF_UNICODETEXT, MakeUnicodeTextBlock(QStringLiteral("hunter2")));
    // Marks the offer as one that the capture must not read.
    clipboard.OfferSecret(true);
    TCapturedClip clip;
    clip.Text = QStringLiteral("stale");
    // The capture fails without a single open attempt, so the check happens before opening, and
    // the stale Text is cleared rather than kept.
    QVERIFY(!CaptureClipboard(clipboard, clip, 7));
    QVERIFY(clip.Text.isEmpty());
    QCOMPARE(clipboard.OpenAttempts(), 0);
}

void TestClipboardReading::formatNotOfferedIsNotOpened() {
    TFakeClipboard clipboard;
    QByteArray bytes = "untouched";
    // Looking up by name finds no offered format, so nothing is opened and bytes keep their value.
    QVERIFY(!ReadClipboardFormatBytes(clipboard, 7, QStringLiteral("Rich Text Format"), bytes));
    // An empty name is rejected the same way, still without opening.
    QVERIFY(!ReadClipboardFormatBytes(clipboard, 7, QString(), bytes));
    QCOMPARE(bytes, QByteArray("untouched"));
    QCOMPARE(clipboard.OpenAttempts(), 0);
    // Once the format is offered, even an empty block costs one open, but the read still reports
    // failure.
    clipboard.Offer(RtfFormat, QByteArray());
    QVERIFY(!ReadClipboardFormatBytes(clipboard, 7, RtfFormat, bytes)); // an empty block
    QCOMPARE(clipboard.OpenAttempts(), 1);
}

void TestClipboardReading::previousCaptureDoesNotSurvive() {
    TFakeClipboard clipboard;
    clipboard.Offer(PngFormat, EncodePng(Picture()));
    TCapturedClip clip;
    QVERIFY(CaptureClipboard(clipboard, clip, 7));
    // Puts new content on the clipboard; the second capture must then report text.
    clipboard.Copy({{CF_UNICODETEXT, MakeUnicodeTextBlock(QStringLiteral("x"))}});
    QVERIFY(CaptureClipboard(clipboard, clip, 7));
    QCOMPARE(clip.Kind, int(ckText));
    // The image fields from the first capture must be reset, not left beside the new text.
    QVERIFY(clip.ImageRawBytes.isEmpty() && clip.ImageRawFormat.isEmpty() && !clip.HasImage);
}

// No GUI application object is needed, because only the fake clipboard is used.
QTEST_GUILESS_MAIN(TestClipboardReading)
#include "test_clipboard_reading.moc"
