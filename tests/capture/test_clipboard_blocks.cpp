/*
 * Unit tests for the clipboard block codecs: file-drop lists, HTML blocks with their offset
 * header, rewriting HTML charsets to UTF-8, and device-independent bitmaps converted to and from
 * images and BMP files. Most tests build a block with one function and read it back with its
 * counterpart. They check both the exact byte layout and that malformed input yields only what
 * lies inside the block. The BMP rows use the BmpFile helper to make files whose rows are named
 * after colour tables and gaps, and they check the packed size that results.
 */
#include "platform/ClipboardBlocks.h"
#include "platform/ClipboardDib.h"
#include "platform/HtmlCharset.h"

#include "BmpFile.h"

#include <QTest>
#include <QtEndian>

namespace {

// Each pixel depends on both x and y, so swapped rows or columns fail the comparison.
QImage Picture(int AWidth, int AHeight) {
    QImage image(AWidth, AHeight, QImage::Format_RGB32);
    for (int y = 0; y < AHeight; ++y)
        for (int x = 0; x < AWidth; ++x)
            image.setPixel(x, y, qRgb(x * 40, y * 60, (x * y * 17) & 0xFF));
    return image;
}

// Converts to RGB32 so that images decoded into other formats can compare equal.
QImage Rgb(const QImage& AImage) {
    return AImage.convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestClipboardBlocks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dropFilesRoundTrip_data();
    void dropFilesRoundTrip();
    void pathsThatCannotBeListedAreLeftOut();
    void malformedDropFilesStayInsideTheBlock_data();
    void malformedDropFilesStayInsideTheBlock();
    void ansiDropFiles();
    void htmlFormatOffsets_data();
    void htmlFormatOffsets();
    void htmlDocumentOfBlock_data();
    void htmlDocumentOfBlock();
    void htmlDeclaresUtf8_data();
    void htmlDeclaresUtf8();
    void dibRoundTrip_data();
    void dibRoundTrip();
    void bmpFileBecomesPackedDib_data();
    void bmpFileBecomesPackedDib();
};

void TestClipboardBlocks::dropFilesRoundTrip_data() {
    QTest::addColumn<QStringList>("paths");
    QTest::newRow("none") << QStringList();
    QTest::newRow("one") << QStringList{QStringLiteral("/home/u/report.txt")};
    QTest::newRow("non-ASCII and spaces")
        << QStringList{QStringLiteral("/tmp/a b.txt"), QStringLiteral("/tmp/Grüße/世界")};
}

void TestClipboardBlocks::dropFilesRoundTrip() {
    QFETCH(QStringList, paths);
    const QByteArray block = MakeDropFilesBlock(paths);
    // Expected size: a 20-byte header, then each path in UTF-16 with its NUL, then one closing
    // NUL. For /home/u/report.txt, 18 characters, that is 20 + 2 × (1 + 19) = 60 bytes.
    qsizetype units = 1;
    for (const QString& path : paths)
        units += path.size() + 1;
    QCOMPARE(block.size(), 20 + 2 * units);
    // The first header field is the list's offset, 20, and the field at byte 16 must be all ones.
    QCOMPARE(qFromLittleEndian<quint32>(block.constData()), 20u);
    QCOMPARE(qFromLittleEndian<quint32>(block.constData() + 16), 0xFFFFFFFFu);
    QCOMPARE(PathsOfDropFilesBlock(block), paths);
}

void TestClipboardBlocks::pathsThatCannotBeListedAreLeftOut() {
    // An empty path would end the list early and a NUL would split its path in two.
    const QStringList paths{QStringLiteral("/a"), QString(),
                            QStringLiteral("/tmp/x") + QChar(0) + QStringLiteral("/etc/shadow"),
                            QStringLiteral("/b")};
    QCOMPARE(PathsOfDropFilesBlock(MakeDropFilesBlock(paths)),
             (QStringList{QStringLiteral("/a"), QStringLiteral("/b")}));
}

void TestClipboardBlocks::malformedDropFilesStayInsideTheBlock_data() {
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<QStringList>("paths");
    // Copies of a good block holding /a and /bc get their offset field pointed past the end or
    // into the 20-byte header.
    const QByteArray good = MakeDropFilesBlock({QStringLiteral("/a"), QStringLiteral("/bc")});
    QByteArray offsetOutside = good;
    qToLittleEndian<quint32>(5000, offsetOutside.data());
    QByteArray offsetInHeader = good;
    qToLittleEndian<quint32>(4, offsetInHeader.data());
    QTest::newRow("shorter than the header") << good.left(12) << QStringList();
    QTest::newRow("offset beyond the end") << offsetOutside << QStringList();
    QTest::newRow("offset inside the header") << offsetInHeader << QStringList();
    // 20 + 6 + 4 bytes keep the header, /a with its NUL (3 units, 6 bytes), and only /b of the
    // second path, so only /a comes back.
    QTest::newRow("last path without its NUL")
        << good.left(20 + 6 + 4) << QStringList{QStringLiteral("/a")};
    // Dropping the last byte leaves half a UTF-16 unit, which is ignored, so both paths still come
    // back.
    QTest::newRow("odd size") << good.left(good.size() - 1)
                              << QStringList{QStringLiteral("/a"), QStringLiteral("/bc")};
}

void TestClipboardBlocks::malformedDropFilesStayInsideTheBlock() {
    QFETCH(QByteArray, block);
    QFETCH(QStringList, paths);
    QCOMPARE(PathsOfDropFilesBlock(block), paths);
}

void TestClipboardBlocks::ansiDropFiles() {
    // The header is all zero apart from the offset. The expected result shows this list read as
    // 8-bit text, with the byte \xe9 read as é. The 18 bytes hold both paths, their NULs and the
    // closing NUL.
    QByteArray block(20, '\0');
    qToLittleEndian<quint32>(20, block.data());
    block += QByteArray("C:\\caf\xe9.txt\0D:\\x\0\0", 18);
    QCOMPARE(PathsOfDropFilesBlock(block),
             (QStringList{QStringLiteral("C:\\café.txt"), QStringLiteral("D:\\x")}));
}

void TestClipboardBlocks::htmlFormatOffsets_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QByteArray>("fragment");
    QTest::newRow("markers") << QByteArray(
                                    "<html><body><!--StartFragment--><b>é</b><!--EndFragment-->"
                                    "</body></html>")
                             << QByteArray(
                                    "<html><body><!--StartFragment--><b>é</b><!--EndFragment-->"
                                    "</body></html>")
                             << QByteArray("<b>é</b>");
    QTest::newRow("body") << QByteArray("<html><BODY class=x><i>1</i></body></html>")
                          << QByteArray("<html><BODY class=x><i>1</i></body></html>")
                          << QByteArray("<i>1</i>");
    QTest::newRow("bare fragment")
        << QByteArray("<meta charset=utf-8><b>x</b>") << QByteArray("<meta charset=utf-8><b>x</b>")
        << QByteArray("<meta charset=utf-8><b>x</b>");
    // The explicit length 29 keeps the two trailing NULs after the 27-byte document; the document
    // read back drops them.
    QTest::newRow("value ending in NULs")
        << QByteArray("<html><body>n</body></html>\0\0", 29)
        << QByteArray("<html><body>n</body></html>") << QByteArray("n");
}

void TestClipboardBlocks::htmlFormatOffsets() {
    QFETCH(QByteArray, stored);
    QFETCH(QByteArray, document);
    QFETCH(QByteArray, fragment);
    // Each offset is read as the 10 characters after its name. The checks require StartHTML to
    // EndHTML to cover the document, EndHTML to equal the block's size, and the fragment offsets
    // to cut out exactly the expected fragment.
    const QByteArray block = MakeHtmlFormatBlock(stored);
    QVERIFY(block.startsWith("Version:0.9\r\nStartHTML:"));
    auto value = [&](const char* AName) {
        const QByteArray name = QByteArray(AName) + ':';
        const qsizetype at = block.indexOf(name) + name.size();
        return block.mid(at, 10).toInt();
    };
    QCOMPARE(block.mid(value("StartHTML"), value("EndHTML") - value("StartHTML")), document);
    QCOMPARE(value("EndHTML"), block.size());
    QCOMPARE(block.mid(value("StartFragment"), value("EndFragment") - value("StartFragment")),
             fragment);
    QCOMPARE(DocumentOfHtmlFormatBlock(block), document);
}

void TestClipboardBlocks::htmlDocumentOfBlock_data() {
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<QByteArray>("document");
    QTest::newRow("no header") << QByteArray("<p>x</p>") << QByteArray("<p>x</p>");
    QTest::newRow("trailing NULs")
        << MakeHtmlFormatBlock("<p>x</p>") + QByteArray(40, '\0') << QByteArray("<p>x</p>");
    // StartHTML -1 gives no document offsets, so the fragment offsets are used. The header is 89
    // bytes long, so 89 to 97 spans the 8 bytes of <p>y</p>.
    const QByteArray onlyFragment =
        "Version:1.0\r\nStartHTML:-1\r\nEndHTML:-1\r\n"
        "StartFragment:0000000089\r\nEndFragment:0000000097\r\n<p>y</p>";
    QTest::newRow("fragment only") << onlyFragment << QByteArray("<p>y</p>");
    // StartHTML 90 lies past this 63-byte block, so the reader falls back to the markup after the
    // header.
    QTest::newRow("offsets beyond the block, bare markup")
        << QByteArray("Version:0.9\r\nStartHTML:0000000090\r\nEndHTML:0000099999\r\n<p>z</p>")
        << QByteArray("<p>z</p>");
    // EndHTML counted the NUL that ended the value; the block was kept without it.
    QByteArray countedNul = MakeHtmlFormatBlock("<html><body><b>n</b></body></html>");
    // Overwrites the 10 digits after EndHTML: with the block's size plus one, zero-padded.
    countedNul.replace(countedNul.indexOf("EndHTML:") + 8, 10,
                       QByteArray::number(countedNul.size() + 1).rightJustified(10, '0'));
    QTest::newRow("EndHTML counting a NUL that is gone")
        << countedNul << QByteArray("<html><body><b>n</b></body></html>");
    // Offsets that do not fit the block are dropped, and the document is taken from the doctype
    // on, so the declaration before the html tag is kept.
    QTest::newRow("wrong offsets, a doctype before the html")
        << QByteArray("Version:0.9\r\nStartHTML:0000000999\r\nEndHTML:0000001999\r\n"
                      "StartFragment:0000000001\r\nEndFragment:0000000005\r\n"
                      "<!DOCTYPE html>\r\n<html><body>d</body></html>")
        << QByteArray("<!DOCTYPE html>\r\n<html><body>d</body></html>");
    // A StartHTML that points into the header is not used; the markup after the header is
    // returned.
    QTest::newRow("offsets inside the header")
        << QByteArray("Version:0.9\r\nStartHTML:0000000002\r\nEndHTML:0000000060\r\n"
                      "<HTML><body>h</body></HTML>")
        << QByteArray("<HTML><body>h</body></HTML>");
    // With unusable offsets, the span from the start marker through the end marker is returned;
    // the style before it and the tail after it are left out.
    QTest::newRow("wrong offsets, fragment comments")
        << QByteArray("Version:0.9\r\nStartHTML:0000000000\r\nEndHTML:0000000000\r\n"
                      "<style>b{}</style><!--StartFragment--><b>f</b><!--EndFragment--> tail")
        << QByteArray("<!--StartFragment--><b>f</b><!--EndFragment-->");
    // A StartHTML that is not a number, with no markers in the text, leaves the text after the
    // header.
    QTest::newRow("wrong offsets, no markers")
        << QByteArray("Version:0.9\r\nStartHTML:abc\r\nSourceURL:http://example.org/\r\n"
                      "plain <i>x</i>")
        << QByteArray("plain <i>x</i>");
    // The StartHTML inside SourceURL must not be used. The real offsets, 101 to 109, span <p>u</p>
    // right after the 101-byte header.
    QTest::newRow("a header name inside the source address")
        << QByteArray("Version:0.9\r\nSourceURL:http://e.org/?StartHTML:0000000000\r\n"
                      "StartHTML:0000000101\r\nEndHTML:0000000109\r\n<p>u</p>")
        << QByteArray("<p>u</p>");
}

void TestClipboardBlocks::htmlDocumentOfBlock() {
    QFETCH(QByteArray, block);
    QFETCH(QByteArray, document);
    QCOMPARE(DocumentOfHtmlFormatBlock(block), document);
}

void TestClipboardBlocks::htmlDeclaresUtf8_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("utf8");
    // Each row declares a charset other than UTF-8 in a different way. The result must transcode
    // the text and rewrite only the declared name.
    QTest::newRow("meta charset in quotes")
        << QByteArray("<html><head><meta charset=\"iso-8859-1\"></head><body>caf\xe9</body></html>")
        << QByteArray("<html><head><meta charset=\"utf-8\"></head><body>café</body></html>");
    QTest::newRow("meta charset bare, upper case")
        << QByteArray("<META CHARSET=ISO-8859-1><p>caf\xe9")
        << QByteArray("<META CHARSET=utf-8><p>café");
    QTest::newRow("Content-Type meta")
        << QByteArray("<meta http-equiv=\"Content-Type\" content=\"text/html; "
                      "charset=windows-1252\"><p>\x80")
        << QByteArray("<meta http-equiv=\"Content-Type\" content=\"text/html; "
                      "charset=utf-8\"><p>€");
    // UTF-16 text with a byte-order mark is built from raw bytes; the expected result has no mark
    // and declares utf-8.
    const QString utf16 = QChar(0xFEFF) + QStringLiteral("<meta charset=utf-16>é");
    QTest::newRow("UTF-16 with a byte-order mark and a meta")
        << QByteArray(reinterpret_cast<const char*>(utf16.utf16()), utf16.size() * 2)
        << QByteArray("<meta charset=utf-8>é");
    QTest::newRow("UTF-8 declared stays as it is") << QByteArray("<meta charset='UTF-8'><p>é</p>")
                                                   << QByteArray("<meta charset='UTF-8'><p>é</p>");
    QTest::newRow("nothing declared") << QByteArray("<p>é</p>") << QByteArray("<p>é</p>");
    // A charset= that appears only in the body text, with no charset on the meta tag, is left
    // untouched.
    QTest::newRow("charset only in the text") << QByteArray("<meta name=x><p>charset=latin1</p>")
                                              << QByteArray("<meta name=x><p>charset=latin1</p>");
}

void TestClipboardBlocks::htmlDeclaresUtf8() {
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, utf8);
    QCOMPARE(HtmlAsUtf8(value), utf8);
    // A document that is UTF-8 already keeps its text and only changes its declaration.
    QCOMPARE(DeclareUtf8(utf8), utf8);
}

void TestClipboardBlocks::dibRoundTrip_data() {
    QTest::addColumn<bool>("v5");
    QTest::newRow("classic header") << false;
    QTest::newRow("V5 header") << true;
}

void TestClipboardBlocks::dibRoundTrip() {
    QFETCH(bool, v5);
    // Alpha varies only in the V5 rows. With the classic header, the pixels are expected back
    // opaque.
    QImage image(7, 5, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(x * 30, y * 50, 200, v5 ? 128 + x : 255));
    const QByteArray dib = v5 ? MakeDibV5(image) : MakeDib(image);
    // 40 and 124 are the sizes of the Windows BITMAPINFOHEADER and BITMAPV5HEADER.
    QCOMPARE(DibHeaderSize(dib), v5 ? 124u : 40u);
    const QImage back = ImageOfDib(dib);
    QCOMPARE(back.size(), image.size());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            QCOMPARE(back.pixel(x, y), v5 ? image.pixel(x, y) : (image.pixel(x, y) | 0xFF000000));
    // Wrapping the DIB in a BMP file and unwrapping it must give back identical bytes.
    QCOMPARE(DibOfBmpFile(BmpFileOfDib(dib)), dib);
}

void TestClipboardBlocks::bmpFileBecomesPackedDib_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<int>("packedSize");
    const QImage picture = Picture(5, 3);
    // Five pixels at 3 bytes make 15 bytes, padded to 16 per row; at 8 bits, 5 bytes pad to 8.
    // Each picture has three rows.
    const int rows24 = 16 * 3;
    const int rows8 = 8 * 3;
    // No expected packed size includes the gap, so DibOfBmpFile drops it.
    QTest::newRow("24 bits, packed") << BmpFile(picture, false, 0, 0, 0) << picture << 40 + rows24;
    QTest::newRow("24 bits after a gap")
        << BmpFile(picture, false, 0, 0, 84) << picture << 40 + rows24;
    // 300 table entries at 4 bytes each add 1200 bytes, which the packed DIB keeps even at 24
    // bits.
    QTest::newRow("24 bits with a table of 300 colours")
        << BmpFile(picture, false, 300, 300, 0) << picture << 40 + 1200 + rows24;
    QTest::newRow("table of 300 colours and a gap")
        << BmpFile(picture, false, 300, 300, 6) << picture << 40 + 1200 + rows24;
    // At 8 bits, a full table of 256 entries adds 1024 bytes.
    QTest::newRow("8 bits, a full table after a gap")
        << BmpFile(picture, true, 256, 0, 32) << picture << 40 + 1024 + rows8;
    QTest::newRow("V5 header after a gap")
        << BmpFile(picture, false, 0, 0, 10, 124) << picture << 124 + rows24;
}

void TestClipboardBlocks::bmpFileBecomesPackedDib() {
    QFETCH(QByteArray, file);
    QFETCH(QImage, picture);
    QFETCH(int, packedSize);
    QCOMPARE(Rgb(QImage::fromData(file, "BMP")), picture); // the file itself is sound
    // The packed DIB must have exactly the expected size, decode to the picture, and come back
    // unchanged after a rebuild into a BMP file.
    const QByteArray dib = DibOfBmpFile(file);
    QCOMPARE(dib.size(), packedSize);
    QCOMPARE(Rgb(ImageOfDib(dib)), picture);
    const QByteArray rebuilt = BmpFileOfDib(dib);
    QCOMPARE(Rgb(QImage::fromData(rebuilt, "BMP")), picture);
    QCOMPARE(DibOfBmpFile(rebuilt), dib);
}

QTEST_GUILESS_MAIN(TestClipboardBlocks)
#include "test_clipboard_blocks.moc"
