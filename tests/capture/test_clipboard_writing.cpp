/*
 * Checks WriteClipToClipboard by writing argument sets into a fake clipboard and then comparing
 * the fake's formats, bitmap, owner and open state. write_data pairs each TClipArgs with the exact
 * format map and with whether a bitmap should result, and write first puts unrelated content on
 * the clipboard so that each row also shows that content is replaced. The remaining tests cover
 * the byte layout of the file drop block, giving up while the clipboard stays held, and how a
 * refused format or an undecodable PNG raises TClipboardError while the formats written earlier
 * stay and the clipboard ends up closed.
 */
#include "capture/PngEncoder.h"
#include "capture/uClipboardUtils.h"
#include "platform/ClipboardBlocks.h"
#include "platform/ClipboardDib.h"
#include "platform/fake/FakeClipboard.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QTest>
#include <QtEndian>

namespace {

using TFormats = QMap<TClipFormat, QByteArray>;

const TClipFormat HtmlFormat = TClipboard::RegisterFormat(QStringLiteral("HTML Format"));
const TClipFormat RtfFormat = TClipboard::RegisterFormat(QStringLiteral("Rich Text Format"));
const TClipFormat PngFormat = TClipboard::RegisterFormat(QStringLiteral("PNG"));

// The arguments of one write, as the selection logic passes a stored row.
struct TClipArgs {
    // Field order matters: rows use designated initializers, which must follow it, and
    // undecodablePictureRaisesAfterTheOtherFormats fills the fields by position.
    QString Text{};
    QString Files{};
    QByteArray Html{};
    QByteArray Rtf{};
    QByteArray Png{};
    QByteArray Raw{};
    QString RawFormat{};
};

// One red pixel on a uniform fill, so a bitmap that is shifted compares unequal.
QImage Picture() {
    QImage image(5, 3, QImage::Format_RGB32);
    image.fill(qRgb(10, 120, 230));
    image.setPixel(1, 1, qRgb(255, 0, 0));
    return image;
}

// Passes 42, which write() expects to find as the clipboard owner afterwards.
void Write(TClipboard& AClipboard, const TClipArgs& AArgs) {
    WriteClipToClipboard(AClipboard, AArgs.Text, AArgs.Files, AArgs.Html, AArgs.Rtf, AArgs.Png,
                         AArgs.Raw, AArgs.RawFormat, 42);
}

// Takes the char16_t units in host byte order and leaves out the terminator; rows append the two
// NUL bytes themselves where the written text carries them.
QByteArray Utf16(const char16_t* AText) {
    return QByteArray(reinterpret_cast<const char*>(AText),
                      qsizetype(std::char_traits<char16_t>::length(AText) * 2));
}

} // namespace

Q_DECLARE_METATYPE(TClipArgs)

class TestClipboardWriting : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void write_data();
    void write();
    void dropBlockOfTwoPaths();
    void heldTooLongWritesNothing();
    void refusedBlockClosesAndRaises();
    void undecodablePictureRaisesAfterTheOtherFormats();
    void refusedRawPictureStillWritesTheBitmap_data();
    void refusedRawPictureStillWritesTheBitmap();
};

void TestClipboardWriting::write_data() {
    QTest::addColumn<TClipArgs>("args");
    QTest::addColumn<TFormats>("formats");
    QTest::addColumn<bool>("bitmap");

    const QByteArray png = EncodePng(Picture());
    const QByteArray dibV5 = MakeDibV5(Picture());
    // Text is written as UTF-16 followed by a two-byte NUL.
    QTest::newRow("text only") << TClipArgs{.Text = QStringLiteral("hé")}
                               << TFormats{{CF_UNICODETEXT, Utf16(u"hé") + QByteArray(2, '\0')}}
                               << false;
    // HTML and RTF bytes are written as given, beside the text.
    QTest::newRow("HTML and RTF unchanged")
        << TClipArgs{.Text = QStringLiteral("t"),
                     .Html = "Version:0.9\r\n<b>t</b>",
                     .Rtf = "{\\rtf1 t}\0"}
        << TFormats{{CF_UNICODETEXT, Utf16(u"t") + QByteArray(2, '\0')},
                    {HtmlFormat, "Version:0.9\r\n<b>t</b>"},
                    {RtfFormat, "{\\rtf1 t}\0"}}
        << false;
    // Only the raw DIBV5 appears among the formats; the bitmap is made from the PNG and must match
    // Picture().
    QTest::newRow("DIBV5 picture with its bitmap")
        << TClipArgs{.Png = png, .Raw = dibV5, .RawFormat = QStringLiteral("CF_DIBV5")}
        << TFormats{{CF_DIBV5, dibV5}} << true;
    // The format name matches regardless of case, and the raw bytes are written without being
    // checked; with no PNG there is no bitmap.
    QTest::newRow("CF_DIB picture")
        << TClipArgs{.Raw = "dib", .RawFormat = QStringLiteral("cf_dib")}
        << TFormats{{CF_DIB, "dib"}} << false;
    QTest::newRow("png in lower case")
        << TClipArgs{.Png = png, .Raw = png, .RawFormat = QStringLiteral("png")}
        << TFormats{{PngFormat, png}} << true;
    // An unknown name means nothing is written for the raw picture.
    QTest::newRow("unknown picture format name")
        << TClipArgs{.Raw = "gif", .RawFormat = QStringLiteral("GIF")} << TFormats{} << false;
    // Blank lines are dropped, while the other paths keep their trailing spaces and control
    // characters exactly.
    QTest::newRow("file list with a blank line, paths as written")
        << TClipArgs{.Files = QStringLiteral("/tmp/a.txt \r\n   \r\n/tmp/\x01\r\n")}
        << TFormats{{CF_HDROP, MakeDropFilesBlock(
                                   {QStringLiteral("/tmp/a.txt "), QStringLiteral("/tmp/\x01")})}}
        << false;
    // Only blank lines, whatever their separator, so no drop block is written.
    QTest::newRow("file list of blank lines")
        << TClipArgs{.Files = QStringLiteral("\r\n \n\t")} << TFormats{} << false;
    // Even with nothing to write, the fake ends up empty, because write() expects only the row's
    // formats after its earlier offer.
    QTest::newRow("all arguments empty") << TClipArgs{} << TFormats{} << false;
}

void TestClipboardWriting::write() {
    QFETCH(TClipArgs, args);
    QFETCH(TFormats, formats);
    QFETCH(bool, bitmap);
    TFakeClipboard clipboard;
    // This content must be gone after every write, including rows that write nothing.
    clipboard.Offer(CF_TEXT, "earlier content");
    Write(clipboard, args);
    QCOMPARE(clipboard.Content(), formats);
    QCOMPARE(clipboard.Bitmap().isNull(), !bitmap);
    if (bitmap)
        QCOMPARE(clipboard.Bitmap().convertToFormat(QImage::Format_RGB32), Picture());
    QCOMPARE(clipboard.Owner(), TClipboardOwner(42));
    QVERIFY(!clipboard.IsOpen());
}

void TestClipboardWriting::dropBlockOfTwoPaths() {
    TFakeClipboard clipboard;
    // There is no CRLF after the last path, and that path is still written.
    Write(clipboard, {.Files = QStringLiteral("C:\\a.txt\r\nC:\\b.txt")});
    // A 20-byte header comes ahead of the paths: its first field holds 20 and the field at byte 16
    // holds all ones.
    QByteArray expected(20, '\0');
    qToLittleEndian<quint32>(20, expected.data());
    qToLittleEndian<quint32>(0xFFFFFFFF, expected.data() + 16);
    expected +=
        Utf16(u"C:\\a.txt") + QByteArray(2, '\0') + Utf16(u"C:\\b.txt") + QByteArray(4, '\0');
    // 20 header bytes, 16 for each eight-character path, a two-byte NUL after the first path and
    // four bytes ending the second path and the list: 20 + 16 + 2 + 16 + 4 = 58.
    QCOMPARE(expected.size(), 58);
    QCOMPARE(clipboard.Content().value(CF_HDROP), expected);
}

void TestClipboardWriting::heldTooLongWritesNothing() {
    TFakeClipboard clipboard;
    clipboard.Offer(CF_TEXT, "earlier content");
    // Held far longer than the writer keeps trying.
    clipboard.HoldOpenFor(1000);
    QElapsedTimer clock;
    clock.start();
    Write(clipboard, {.Text = QStringLiteral("new")});
    // The 15 attempts take at least 300 ms in all, 20 ms for each attempt.
    QVERIFY(clock.elapsed() >= 15 * 20);
    QCOMPARE(clipboard.OpenAttempts(), 15);
    // A write that never opens the clipboard leaves the earlier content untouched.
    QCOMPARE(clipboard.Content(), (TFormats{{CF_TEXT, "earlier content"}}));
}

void TestClipboardWriting::refusedBlockClosesAndRaises() {
    TFakeClipboard clipboard;
    // The fake will reject the RTF block.
    clipboard.RefuseFormat(RtfFormat);
    QVERIFY_THROWS_EXCEPTION(TClipboardError, Write(clipboard, {.Text = QStringLiteral("t"),
                                                                .Html = "<b>t</b>",
                                                                .Rtf = "{\rtf1 t}",
                                                                .Png = EncodePng(Picture())}));
    // Closed even though the write threw.
    QVERIFY(!clipboard.IsOpen());
    // Written before the refused one: text and HTML; nothing after it.
    QCOMPARE(clipboard.Content().keys(), (QList<TClipFormat>{CF_UNICODETEXT, HtmlFormat}));
    // The bitmap would come after RTF, so it is never written.
    QVERIFY(clipboard.Bitmap().isNull());
}

void TestClipboardWriting::undecodablePictureRaisesAfterTheOtherFormats() {
    TFakeClipboard clipboard;
    QVERIFY_THROWS_EXCEPTION(
        TClipboardError,
        Write(clipboard,
              {QStringLiteral("t"), {}, {}, {}, "not a png", "raw", QStringLiteral("CF_DIB")}));
    QVERIFY(!clipboard.IsOpen());
    // QMap keys come sorted by format id, so this checks which formats exist, not the order they
    // were written in; text and the raw DIB both went out before the PNG failed to decode.
    QCOMPARE(clipboard.Content().keys(), (QList<TClipFormat>{CF_DIB, CF_UNICODETEXT}));
    // No bitmap results from the undecodable PNG.
    QVERIFY(clipboard.Bitmap().isNull());
}

void TestClipboardWriting::refusedRawPictureStillWritesTheBitmap_data() {
    QTest::addColumn<bool>("withPng");
    QTest::newRow("with its PNG: the bitmap goes out, nothing raised") << true;
    QTest::newRow("without a PNG: raised") << false;
}

void TestClipboardWriting::refusedRawPictureStillWritesTheBitmap() {
    QFETCH(bool, withPng);
    TFakeClipboard clipboard;
    // Refusing CF_DIB makes the raw picture fail in both rows.
    clipboard.RefuseFormat(CF_DIB);
    const TClipArgs args{.Text = QStringLiteral("t"),
                         .Png = withPng ? EncodePng(Picture()) : QByteArray(),
                         .Raw = MakeDib(Picture()),
                         .RawFormat = QStringLiteral("CF_DIB")};
    // With a PNG the bitmap still goes out and no error is raised; without one the refusal raises.
    if (withPng)
        Write(clipboard, args);
    else
        QVERIFY_THROWS_EXCEPTION(TClipboardError, Write(clipboard, args));
    QVERIFY(!clipboard.IsOpen());
    // In both rows the text is written and CF_DIB is absent.
    QCOMPARE(clipboard.Content().keys(), QList<TClipFormat>{CF_UNICODETEXT});
    QCOMPARE(clipboard.Bitmap().isNull(), !withPng);
}

QTEST_GUILESS_MAIN(TestClipboardWriting)
#include "test_clipboard_writing.moc"
