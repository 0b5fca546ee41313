// Formats that unusual but legal clipboard owners offer, captured from them and written back:
// what another program then reads from the clipboard.

#include "BmpFile.h"
#include "ClipboardOwners.h"

#include "capture/uClipboardUtils.h"
#include "platform/ClipboardBlocks.h"
#include "platform/x11/X11Clipboard.h"

#include <QApplication>
#include <QTest>

namespace {

using TValues = QMap<QByteArray, QByteArray>;

// Channels stay within 0..255 (red up to 216, green up to 200, blue masked to a byte), giving a
// varied picture that a wrong decode on the round trip would not reproduce.
QImage Picture() {
    QImage image(7, 5, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 36, y * 50, (x * y * 23) & 0xFF));
    return image;
}

// The clip as the program stores it from what the owner offers: xclip for a single target,
// else an owner of several targets.
bool CaptureFrom(const TValues& AOffer, TX11Clipboard& AClipboard, TCapturedClip& AClip) {
    // Both owners are constructed, but only one of them offers.
    TXclipOwner xclip;
    TTargetsOwner owner(AOffer);
    // A single target goes through xclip and several go through the owner of all of them; if
    // offering fails, no capture is attempted.
    if (AOffer.size() == 1 ? !xclip.Offer(AOffer.firstKey(), AOffer.first()) : !owner.Offer())
        return false;
    return CaptureClipboard(AClipboard, AClip, 1);
}

void WriteBack(TX11Clipboard& AClipboard, const TCapturedClip& AClip) {
    // Hands the captured fields back in the parameter order WriteClipToClipboard expects.
    WriteClipToClipboard(AClipboard, AClip.Text, AClip.FilesText, AClip.HtmlBytes, AClip.RtfBytes,
                         AClip.PngBytes, AClip.ImageRawBytes, AClip.ImageRawFormat, 1);
}

// Trims each line and drops blank ones, so CR, LF and a trailing newline do not affect
// comparisons.
QByteArrayList Lines(const QByteArray& AText) {
    QByteArrayList lines;
    for (const QByteArray& line : AText.split('\n'))
        if (!line.trimmed().isEmpty())
            lines.append(line.trimmed());
    return lines;
}

} // namespace

class TestX11ClipFormats : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void capturedAndWrittenBack_data();
    void capturedAndWrittenBack();
    void fileListRoundTrips_data();
    void fileListRoundTrips();
};

void TestX11ClipFormats::capturedAndWrittenBack_data() {
    QTest::addColumn<TValues>("offer");
    QTest::addColumn<QByteArray>("storedHtml"); // a block from elsewhere instead of the captured
    QTest::addColumn<QByteArray>("storedDib");  // likewise for the raw picture
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("readTarget");
    QTest::addColumn<QByteArray>("expected");    // what xclip reads, when not empty
    QTest::addColumn<bool>("samePicture");       // xclip's value decodes to Picture()
    QTest::addColumn<QByteArrayList>("present"); // lines among what xclip reads
    QTest::addColumn<QByteArrayList>("absent");  // lines that are not

    const QByteArray page = "<html><body><p>n</p></body></html>";
    // The trailing NUL is not part of what xclip reads back.
    QTest::newRow("HTML ending in a NUL")
        << TValues{{"text/html", page + '\0'}} << QByteArray() << QByteArray() << int(ckHtml)
        << QByteArray("text/html") << page << false << QByteArrayList{} << QByteArrayList{};
    const QByteArray wrongOffsets = "Version:0.9\r\nStartHTML:0000000500\r\nEndHTML:0000000900\r\n"
                                    "StartFragment:0000000600\r\nEndFragment:0000000700\r\n" +
                                    page;
    // The stored block replaces the captured HTML; despite its offsets, xclip reads exactly the
    // page, with no header.
    QTest::newRow("stored block with wrong offsets")
        << TValues{{"text/html", "<p>captured</p>"}} << wrongOffsets << QByteArray() << int(ckHtml)
        << QByteArray("text/html") << page << false << QByteArrayList{} << QByteArrayList{};
    // Written back as UTF-8 with the charset declaration rewritten, so é arrives UTF-8 encoded.
    QTest::newRow("Latin-1 page")
        << TValues{{"text/html",
                    "<html><head><meta charset=\"iso-8859-1\"></head><body>caf\xe9</body></html>"}}
        << QByteArray() << QByteArray() << int(ckHtml) << QByteArray("text/html")
        << QByteArray("<html><head><meta charset=\"utf-8\"></head><body>café</body></html>")
        << false << QByteArrayList{} << QByteArrayList{};
    // Read back as BMP, the pixels must still equal Picture().
    QTest::newRow("BMP with a gap before its pixels")
        << TValues{{"image/bmp", BmpFile(Picture(), false, 0, 0, 70)}} << QByteArray()
        << QByteArray() << int(ckImage) << QByteArray("image/bmp") << QByteArray() << true
        << QByteArrayList{} << QByteArrayList{};
    QTest::newRow("BMP with a table of 300 colours")
        << TValues{{"image/bmp", BmpFile(Picture(), false, 300, 300, 0)}} << QByteArray()
        << QByteArray() << int(ckImage) << QByteArray("image/bmp") << QByteArray() << true
        << QByteArrayList{} << QByteArrayList{};
    // The same BMP, but read back through image/png.
    QTest::newRow("BMP with a table of 300 colours, as PNG")
        << TValues{{"image/bmp", BmpFile(Picture(), false, 300, 300, 0)}} << QByteArray()
        << QByteArray() << int(ckImage) << QByteArray("image/png") << QByteArray() << true
        << QByteArrayList{} << QByteArrayList{};
    // The stored raw block replaces the captured one, and the picture must still be readable as
    // PNG.
    QTest::newRow("DIB that cannot be written, offered as PNG")
        << TValues{{"image/bmp", BmpFile(Picture(), false, 0, 0, 0)}} << QByteArray()
        << QByteArray("\x28\0\0\0\x07\0\0\0", 8) << int(ckImage) << QByteArray("image/png")
        << QByteArray() << true << QByteArrayList{} << QByteArrayList{};
    const QByteArrayList textTargets{"UTF8_STRING", "STRING", "TEXT", "text/plain"};
    const QByteArrayList fileTargets{"text/uri-list", "x-special/gnome-copied-files"};
    // TARGETS lists the file targets but none of the text targets and not text/x-moz-url.
    QTest::newRow("file list") << TValues{{"text/uri-list",
                                           "file:///tmp/a%20b.txt\r\nfile:///tmp/c.txt\r\n"}}
                               << QByteArray() << QByteArray() << int(ckFiles)
                               << QByteArray("TARGETS") << QByteArray() << false << fileTargets
                               << textTargets + QByteArrayList{"text/x-moz-url"};
    // When plain text is asked for, xclip must not receive the URI.
    QTest::newRow("file list asked for as text")
        << TValues{{"text/uri-list", "file:///tmp/c.txt"}} << QByteArray() << QByteArray()
        << int(ckFiles) << QByteArray("text/plain") << QByteArray() << false << QByteArrayList{}
        << QByteArrayList{"file:///tmp/c.txt"};
    // A text of the clip's own adds the text targets beside the file targets.
    QTest::newRow("file list with a text of its own")
        << TValues{{"text/uri-list", "file:///tmp/c.txt"}, {"UTF8_STRING", "notes"}} << QByteArray()
        << QByteArray() << int(ckFiles) << QByteArray("TARGETS") << QByteArray() << false
        << fileTargets + textTargets << QByteArrayList{"text/x-moz-url"};
    // The bogus PNG leaves a text clip, and no image targets are advertised.
    QTest::newRow("bogus image/png with a text")
        << TValues{{"image/png", "no picture here"}, {"UTF8_STRING", "words"}} << QByteArray()
        << QByteArray() << int(ckText) << QByteArray("TARGETS") << QByteArray() << false
        << QByteArrayList{"UTF8_STRING"} << QByteArrayList{"image/png", "image/bmp"};
}

void TestX11ClipFormats::capturedAndWrittenBack() {
    QFETCH(TValues, offer);
    QFETCH(QByteArray, storedHtml);
    QFETCH(QByteArray, storedDib);
    QFETCH(int, kind);
    QFETCH(QByteArray, readTarget);
    QFETCH(QByteArray, expected);
    QFETCH(bool, samePicture);
    QFETCH(QByteArrayList, present);
    QFETCH(QByteArrayList, absent);

    TX11Clipboard clipboard;
    TCapturedClip clip;
    // Fails the row if the owner could not offer or nothing was captured.
    QVERIFY(CaptureFrom(offer, clipboard, clip));
    QCOMPARE(clip.Kind, kind);
    // Before writing, fields can be replaced by blocks from elsewhere, since a stored clip need
    // not match the capture.
    if (!storedHtml.isEmpty())
        clip.HtmlBytes = storedHtml;
    if (!storedDib.isEmpty())
        clip.ImageRawBytes = storedDib;
    WriteBack(clipboard, clip);

    // Reads the written clipboard through xclip, as another program would.
    const QByteArray read = ReadWithXclip(readTarget);
    // No row may expose the Version: header of an HTML Format block, whatever target is read.
    QVERIFY(!read.contains("Version:"));
    if (!expected.isEmpty())
        QCOMPARE(read, expected);
    // fromData detects the format from the bytes, so BMP and PNG reads share this check.
    if (samePicture)
        QCOMPARE(QImage::fromData(read).convertToFormat(QImage::Format_RGB32), Picture());
    const QByteArrayList lines = Lines(read);
    // present and absent compare whole trimmed lines, not substrings.
    for (const QByteArray& line : present)
        QVERIFY2(lines.contains(line), line.constData());
    for (const QByteArray& line : absent)
        QVERIFY2(!lines.contains(line), line.constData());
}

void TestX11ClipFormats::fileListRoundTrips_data() {
    QTest::addColumn<QByteArray>("offered");
    QTest::addColumn<QByteArrayList>("entries"); // what the written list holds, in order

    // A bare file: entry is dropped, and the others keep their order.
    QTest::newRow("file: without a path")
        << QByteArray("file:///tmp/a\r\nfile:\r\nfile:///tmp/b\r\n")
        << QByteArrayList{"file:///tmp/a", "file:///tmp/b"};
    // The entry holding %00 is dropped whole, including the text after it, rather than cut short.
    QTest::newRow("%00 inside a path")
        << QByteArray("file:///tmp/a%00/etc/shadow\r\nfile:///tmp/b\r\n")
        << QByteArrayList{"file:///tmp/b"};
    // Entries with an encoded line break are dropped.
    QTest::newRow("%0A and %0D inside paths")
        << QByteArray("file:///tmp/one%0Atwo\r\nfile:///tmp/b\r\nfile:///tmp/c%0D\r\n")
        << QByteArrayList{"file:///tmp/b"};
    // Other control characters stay, in the same percent-encoding.
    QTest::newRow("control characters")
        << QByteArray("file:///tmp/%01%02\r\nfile:///tmp/x%09%1B%7F\r\nfile:///%03\r\n")
        << QByteArrayList{"file:///tmp/%01%02", "file:///tmp/x%09%1B%7F", "file:///%03"};
    // Encoded spaces survive, even at either end of a name.
    QTest::newRow("spaces, also at the ends")
        << QByteArray("file:///tmp/a%20b.txt\r\nfile:///tmp/%20lead\r\nfile:///tmp/trail%20\r\n")
        << QByteArrayList{"file:///tmp/a%20b.txt", "file:///tmp/%20lead", "file:///tmp/trail%20"};
    // Non-ASCII bytes keep their percent-encoding unchanged.
    QTest::newRow("non-ASCII")
        << QByteArray("file:///tmp/%C3%A9t%C3%A9\r\nfile:///tmp/%E4%B8%96%E7%95%8C\r\n")
        << QByteArrayList{"file:///tmp/%C3%A9t%C3%A9", "file:///tmp/%E4%B8%96%E7%95%8C"};
}

void TestX11ClipFormats::fileListRoundTrips() {
    QFETCH(QByteArray, offered);
    QFETCH(QByteArrayList, entries);
    TX11Clipboard clipboard;
    TCapturedClip clip;
    QVERIFY(CaptureFrom({{"text/uri-list", offered}}, clipboard, clip));
    // The entry count must already match after capture, so the dropping happens at capture time.
    QCOMPARE(SplitFileList(clip.FilesText).size(), entries.size());
    WriteBack(clipboard, clip);
    QCOMPARE(Lines(ReadWithXclip("text/uri-list")), entries);
    // The GNOME list starts with copy and joins the entries with single newlines, with none after
    // the last.
    QCOMPARE(ReadWithXclip("x-special/gnome-copied-files"), "copy\n" + entries.join('\n'));
}

// Creates a full application object, since this test uses the real X11 clipboard.
QTEST_MAIN(TestX11ClipFormats)
#include "test_x11_clip_formats.moc"
