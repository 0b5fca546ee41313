#include "platform/ClipboardBlocks.h"
#include "platform/ClipboardDib.h"

#include <QTest>
#include <QtEndian>

class TestClipboardBlocks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dropFilesRoundTrip_data();
    void dropFilesRoundTrip();
    void malformedDropFilesStayInsideTheBlock_data();
    void malformedDropFilesStayInsideTheBlock();
    void ansiDropFiles();
    void htmlFormatOffsets_data();
    void htmlFormatOffsets();
    void htmlDocumentOfBlock_data();
    void htmlDocumentOfBlock();
    void dibRoundTrip_data();
    void dibRoundTrip();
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
    qsizetype units = 1;
    for (const QString& path : paths)
        units += path.size() + 1;
    QCOMPARE(block.size(), 20 + 2 * units);
    QCOMPARE(qFromLittleEndian<quint32>(block.constData()), 20u);
    QCOMPARE(qFromLittleEndian<quint32>(block.constData() + 16), 0xFFFFFFFFu);
    QCOMPARE(PathsOfDropFilesBlock(block), paths);
}

void TestClipboardBlocks::malformedDropFilesStayInsideTheBlock_data() {
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<QStringList>("paths");
    const QByteArray good = MakeDropFilesBlock({QStringLiteral("/a"), QStringLiteral("/bc")});
    QByteArray offsetOutside = good;
    qToLittleEndian<quint32>(5000, offsetOutside.data());
    QByteArray offsetInHeader = good;
    qToLittleEndian<quint32>(4, offsetInHeader.data());
    QTest::newRow("shorter than the header") << good.left(12) << QStringList();
    QTest::newRow("offset beyond the end") << offsetOutside << QStringList();
    QTest::newRow("offset inside the header") << offsetInHeader << QStringList();
    QTest::newRow("last path without its NUL")
        << good.left(20 + 6 + 4) << QStringList{QStringLiteral("/a")};
    QTest::newRow("odd size") << good.left(good.size() - 1)
                              << QStringList{QStringLiteral("/a"), QStringLiteral("/bc")};
}

void TestClipboardBlocks::malformedDropFilesStayInsideTheBlock() {
    QFETCH(QByteArray, block);
    QFETCH(QStringList, paths);
    QCOMPARE(PathsOfDropFilesBlock(block), paths);
}

void TestClipboardBlocks::ansiDropFiles() {
    QByteArray block(20, '\0');
    qToLittleEndian<quint32>(20, block.data());
    block += QByteArray("C:\\caf\xe9.txt\0D:\\x\0\0", 18);
    QCOMPARE(PathsOfDropFilesBlock(block),
             (QStringList{QStringLiteral("C:\\café.txt"), QStringLiteral("D:\\x")}));
}

void TestClipboardBlocks::htmlFormatOffsets_data() {
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QByteArray>("fragment");
    QTest::newRow("markers") << QByteArray(
                                    "<html><body><!--StartFragment--><b>é</b><!--EndFragment-->"
                                    "</body></html>")
                             << QByteArray("<b>é</b>");
    QTest::newRow("body") << QByteArray("<html><BODY class=x><i>1</i></body></html>")
                          << QByteArray("<i>1</i>");
    QTest::newRow("bare fragment")
        << QByteArray("<meta charset=utf-8><b>x</b>") << QByteArray("<meta charset=utf-8><b>x</b>");
}

void TestClipboardBlocks::htmlFormatOffsets() {
    QFETCH(QByteArray, document);
    QFETCH(QByteArray, fragment);
    const QByteArray block = MakeHtmlFormatBlock(document);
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
    const QByteArray onlyFragment =
        "Version:1.0\r\nStartHTML:-1\r\nEndHTML:-1\r\n"
        "StartFragment:0000000089\r\nEndFragment:0000000097\r\n<p>y</p>";
    QTest::newRow("fragment only") << onlyFragment << QByteArray("<p>y</p>");
    QTest::newRow("offsets beyond the block")
        << QByteArray("Version:0.9\r\nStartHTML:0000000090\r\nEndHTML:0000099999\r\n<p>z</p>")
        << QByteArray("Version:0.9\r\nStartHTML:0000000090\r\nEndHTML:0000099999\r\n<p>z</p>");
}

void TestClipboardBlocks::htmlDocumentOfBlock() {
    QFETCH(QByteArray, block);
    QFETCH(QByteArray, document);
    QCOMPARE(DocumentOfHtmlFormatBlock(block), document);
}

void TestClipboardBlocks::dibRoundTrip_data() {
    QTest::addColumn<bool>("v5");
    QTest::newRow("classic header") << false;
    QTest::newRow("V5 header") << true;
}

void TestClipboardBlocks::dibRoundTrip() {
    QFETCH(bool, v5);
    QImage image(7, 5, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(x * 30, y * 50, 200, v5 ? 128 + x : 255));
    const QByteArray dib = v5 ? MakeDibV5(image) : MakeDib(image);
    QCOMPARE(DibHeaderSize(dib), v5 ? 124u : 40u);
    const QImage back = ImageOfDib(dib);
    QCOMPARE(back.size(), image.size());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            QCOMPARE(back.pixel(x, y), v5 ? image.pixel(x, y) : (image.pixel(x, y) | 0xFF000000));
    QCOMPARE(DibOfBmpFile(BmpFileOfDib(dib)), dib);
}

QTEST_GUILESS_MAIN(TestClipboardBlocks)
#include "test_clipboard_blocks.moc"
