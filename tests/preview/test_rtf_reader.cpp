/*
 * Checks ReadRtfIntoDocument, which fills a QTextDocument from RTF bytes, starting from
 * RtfDefaultFont. Helpers read the result back in several ways: the raw text with paragraph
 * separators turned into LF, the character or block format of the first fragment or block holding
 * a word, the top-level tables and the text of a cell, and twips converted to pixels at a fresh
 * QImage's logical DPI. Data-driven slots cover text decoding and character formats. The other
 * slots check paragraph formats, tables, PNG and JPEG pictures and list markers, from inline RTF
 * or shared fixtures.
 */
#include <QtTest>

#include <QBuffer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextTable>

#include "PreviewFixtures.h"
#include "ui/preview/RtfPreview.h"
#include "ui/preview/RtfReader.h"

namespace {

// The document's text with paragraphs joined by LF; line separators and no-break spaces kept.
QString DocumentText(const QByteArray& ARtf) {
    QTextDocument document;
    // A failed read returns a marker string, so a text row shows the failure in its comparison
    // instead of comparing empty text.
    if (!ReadRtfIntoDocument(ARtf, &document, RtfDefaultFont()))
        return QStringLiteral("<not read>");
    // toRawText keeps U+2028 and U+00A0, which toPlainText would turn into LF and a space. Only
    // paragraph separators are mapped, so a trailing \par shows as a trailing LF.
    return document.toRawText().replace(QChar::ParagraphSeparator, u'\n');
}

// The character format of the first fragment that holds AWord.
QTextCharFormat FormatOf(QTextDocument& ADocument, const QString& AWord) {
    // Returns the first matching fragment in document order. An invalid format means no fragment
    // holds the word, and characterFormat reports that together with the document text.
    for (QTextBlock block = ADocument.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().text().contains(AWord))
                return it.fragment().charFormat();
    return QTextCharFormat();
}

QTextBlockFormat BlockFormatOf(QTextDocument& ADocument, const QString& AWord) {
    // The first block whose text contains AWord decides; when there is none, a default block
    // format comes back.
    for (QTextBlock block = ADocument.begin(); block.isValid(); block = block.next())
        if (block.text().contains(AWord))
            return block.blockFormat();
    return QTextBlockFormat();
}

QList<QTextTable*> Tables(QTextDocument& ADocument) {
    QList<QTextTable*> tables;
    // Only direct children of the root frame are searched, so tables nested inside cells are not
    // listed.
    for (QTextFrame* frame : ADocument.rootFrame()->childFrames())
        if (auto* table = qobject_cast<QTextTable*>(frame))
            tables.append(table);
    return tables;
}

QString CellText(QTextTable* ATable, int ARow, int AColumn) {
    const QTextTableCell cell = ATable->cellAt(ARow, AColumn);
    // The selection runs from the cell's first to its last cursor position, so selectedText is the
    // cell's whole text.
    QTextCursor cursor = cell.firstCursorPosition();
    cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return cursor.selectedText();
}

qreal PixelsOfTwips(int ATwips) {
    // 1440 twips make an inch, so at 96 DPI 1440 twips are 96 pixels and -360 are -24. The
    // expected values assume the reader converts at this same DPI.
    return ATwips * QImage(1, 1, QImage::Format_RGB32).logicalDpiX() / 1440.0;
}

} // namespace

class TestRtfReader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void notRtf_data();
    void notRtf();
    void text_data();
    void text();
    void characterFormat_data();
    void characterFormat();
    void paragraphFormat();
    void officeSuiteTable();
    void tableWithMoreCellsThanBoundaries();
    void officeSuitePicture();
    void jpegPicture();
    void officeSuiteList();
};

void TestRtfReader::notRtf_data() {
    // Bytes that must be refused. None starts with a complete {\rtf header, and "{\rt" stops just
    // short of one.
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("plain text") << QByteArray("just words");
    QTest::newRow("html") << QByteArray("<html><body>x</body></html>");
    QTest::newRow("brace only") << QByteArray("{\\rt");
}

void TestRtfReader::notRtf() {
    QFETCH(QByteArray, bytes);
    QTextDocument document;
    // Stale text goes in first, so the test shows that a refused read still leaves the document
    // empty.
    document.setPlainText(QStringLiteral("stale"));
    QVERIFY(!ReadRtfIntoDocument(bytes, &document, RtfDefaultFont()));
    QVERIFY(document.isEmpty());
}

void TestRtfReader::text_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");
    QTest::newRow("paragraphs") << QByteArray("{\\rtf1 one\\par two\\par}") << "one\ntwo\n";
    // Blanks and line breaks before the opening brace are skipped.
    QTest::newRow("leading blanks before the header") << QByteArray("\r\n {\\rtf1 x}") << "x";
    QTest::newRow("escaped symbols") << QByteArray("{\\rtf1 a\\{b\\}c\\\\d}") << "a{b}c\\d";
    QTest::newRow("tab, line, no-break space")
        << QByteArray("{\\rtf1 a\\tab b\\line c\\~d}") << QString::fromUtf8("a\tb\u2028c\u00A0d");
    QTest::newRow("typographic words")
        << QByteArray("{\\rtf1 \\ldblquote x\\rdblquote\\emdash y\\bullet}")
        << QString::fromUtf8("\u201Cx\u201D\u2014y\u2022");
    QTest::newRow("unicode, one fallback")
        << QByteArray("{\\rtf1 \\u1055?\\u1088?}") << QString::fromUtf8("Пр");
    QTest::newRow("unicode, negative value")
        << QByteArray("{\\rtf1 \\u-3913?}") << QString(QChar(0xF0B7));
    QTest::newRow("unicode, two fallbacks")
        << QByteArray("{\\rtf1\\uc2 \\u1055\\'3f\\'3fz}") << QString::fromUtf8("Пz");
    QTest::newRow("unicode, no fallback")
        << QByteArray("{\\rtf1\\uc0 \\u1055 z}") << QString::fromUtf8("Пz");
    QTest::newRow("fallback count is per group")
        << QByteArray("{\\rtf1 {\\uc3 \\u1055 abc}\\u1088?x}") << QString::fromUtf8("Прx");
    QTest::newRow("surrogate pair")
        << QByteArray("{\\rtf1 \\u-10179?\\u-8704?}") << QString::fromUtf8("\U0001F600");
    QTest::newRow("western code page")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1252 caf\\'e9}") << QString::fromUtf8("café");
    QTest::newRow("cyrillic code page")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0}") << QString::fromUtf8("Пр");
    QTest::newRow("font charset overrides the document's")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset204 Arial "
                      "Cyr;}}\\f1 \\'cf\\f0 \\'e9}")
        << QString::fromUtf8("Пé");
    QTest::newRow("double-byte code page")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset128 MS Gothic;}}\\f0 \\'82\\'a0}")
        << QString::fromUtf8("あ");
    QTest::newRow("symbol font bullet")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset2 Symbol;}}{\\f0 \\'b7}x}")
        << QString::fromUtf8("•x");
    QTest::newRow("unknown starred destination skipped")
        << QByteArray("{\\rtf1 {\\*\\unknownthing secret {\\b nested}}shown}") << "shown";
    QTest::newRow("document parts that are never shown")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red1\\green2\\blue3;}"
                      "{\\stylesheet{\\s0 Normal;}}{\\info{\\title t}}{\\header h}{\\footer f}"
                      "body}")
        << "body";
    QTest::newRow("field result shown, instruction not")
        << QByteArray("{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt link}}}")
        << "link";
    QTest::newRow("list text shown")
        << QByteArray("{\\rtf1 {\\listtext 1.\\tab}item\\par{\\pntext\\f0 2.\\tab}next}")
        << "1.\titem\n2.\tnext";
    QTest::newRow("hidden text") << QByteArray("{\\rtf1 a{\\v hidden}b}") << "ab";
    QTest::newRow("binary data skipped")
        << QByteArray("{\\rtf1 {\\*\\blob\\bin5 }}{\\}}after}") << "after";
    QTest::newRow("picture fallback skipped")
        << QByteArray("{\\rtf1 {\\nonshppict{\\pict\\wmetafile8 0102}}x}") << "x";
    QTest::newRow("line breaks in the source ignored") << QByteArray("{\\rtf1 a\r\nb\nc}") << "abc";
}

void TestRtfReader::text() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    QCOMPARE(DocumentText(rtf), expected);
}

void TestRtfReader::characterFormat_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<bool>("underline");
    QTest::addColumn<bool>("strike");
    QTest::addColumn<qreal>("points");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QColor>("background");

    const QByteArray head =
        "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;\\red255\\green255\\blue0;}";
    // An invalid QColor marks a row where that brush property must be absent altogether.
    const QColor none;
    const QColor red(255, 0, 0);
    const QColor yellow(255, 255, 0);
    QTest::newRow("plain") << head + "plain}"
                           << "plain" << false << false << false << false << 10.0 << none << none;
    QTest::newRow("bold in a group")
        << head + "{\\b strong}weak}"
        << "strong" << true << false << false << false << 10.0 << none << none;
    QTest::newRow("group end restores")
        << head + "{\\b strong}weak}"
        << "weak" << false << false << false << false << 10.0 << none << none;
    QTest::newRow("bold off by b0")
        << head + "\\b x\\b0 thin}"
        << "thin" << false << false << false << false << 10.0 << none << none;
    QTest::newRow("italic, underline, strike")
        << head + "\\i\\ul\\strike all}"
        << "all" << false << true << true << true << 10.0 << none << none;
    QTest::newRow("ulnone") << head + "\\ul a\\ulnone clear}"
                            << "clear" << false << false << false << false << 10.0 << none << none;
    QTest::newRow("underline colour is no underline")
        << head + "\\ulc1 coloured}"
        << "coloured" << false << false << false << false << 10.0 << none << none;
    QTest::newRow("size") << head + "\\fs36 big}"
                          << "big" << false << false << false << false << 18.0 << none << none;
    QTest::newRow("absurd size clamped")
        << head + "\\fs99999999 huge}"
        << "huge" << false << false << false << false << 1638.0 << none << none;
    QTest::newRow("plain resets") << head + "\\b\\fs40\\cf1 x\\plain reset}"
                                  << "reset" << false << false << false << false << 10.0 << none
                                  << none;
    QTest::newRow("text colour") << head + "\\cf1 red}"
                                 << "red" << false << false << false << false << 10.0 << red
                                 << none;
    QTest::newRow("automatic colour")
        << head + "\\cf0 auto}"
        << "auto" << false << false << false << false << 10.0 << none << none;
    QTest::newRow("colour beyond the table")
        << head + "\\cf99 far}"
        << "far" << false << false << false << false << 10.0 << none << none;
    QTest::newRow("highlight") << head + "\\highlight2 marked}"
                               << "marked" << false << false << false << false << 10.0 << none
                               << yellow;
    QTest::newRow("character background")
        << head + "\\cb1 shaded}"
        << "shaded" << false << false << false << false << 10.0 << none << red;
}

void TestRtfReader::characterFormat() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, word);
    QTextDocument document;
    QVERIFY(ReadRtfIntoDocument(rtf, &document, RtfDefaultFont()));
    const QTextCharFormat format = FormatOf(document, word);
    QVERIFY2(format.isValid(), qPrintable(document.toPlainText()));
    // Any weight at or above QFont::Bold counts as bold.
    QTEST(format.fontWeight() >= QFont::Bold, "bold");
    QTEST(format.fontItalic(), "italic");
    QTEST(format.fontUnderline(), "underline");
    QTEST(format.fontStrikeOut(), "strike");
    QTEST(format.fontPointSize(), "points");
    QFETCH(QColor, color);
    QFETCH(QColor, background);
    // Requiring the brush property only when a colour is expected tells an unset automatic colour
    // apart from an explicit one.
    QCOMPARE(format.hasProperty(QTextFormat::ForegroundBrush), color.isValid());
    if (color.isValid())
        QCOMPARE(format.foreground().color(), color);
    QCOMPARE(format.hasProperty(QTextFormat::BackgroundBrush), background.isValid());
    if (background.isValid())
        QCOMPARE(format.background().color(), background);
}

void TestRtfReader::paragraphFormat() {
    QTextDocument document;
    QVERIFY(ReadRtfIntoDocument("{\\rtf1{\\fonttbl{\\f0\\fswiss Courier New;}}"
                                "\\qc centred\\par\\pard\\qr right\\par\\pard\\qj just\\par"
                                "\\pard\\li1440\\ri720\\fi-360\\sb240\\sa480 indented\\par"
                                "\\pard after pard\\par{\\f0 mono}}",
                                &document, RtfDefaultFont()));
    // \pard ends each earlier alignment, so every paragraph is checked with only its own control
    // word in effect.
    QCOMPARE(BlockFormatOf(document, "centred").alignment(), Qt::AlignHCenter);
    QCOMPARE(BlockFormatOf(document, "right").alignment(), Qt::AlignRight);
    QCOMPARE(BlockFormatOf(document, "just").alignment(), Qt::AlignJustify);
    const QTextBlockFormat indented = BlockFormatOf(document, "indented");
    // Margins, indent and spacing are given in twips and compared in pixels. \fi-360 gives a
    // negative first-line indent of -24 pixels at 96 DPI.
    QCOMPARE(indented.leftMargin(), PixelsOfTwips(1440));
    QCOMPARE(indented.rightMargin(), PixelsOfTwips(720));
    QCOMPARE(indented.textIndent(), PixelsOfTwips(-360));
    QCOMPARE(indented.topMargin(), PixelsOfTwips(240));
    QCOMPARE(indented.bottomMargin(), PixelsOfTwips(480));
    // \pard resets alignment and indents to left-aligned with no margin.
    const QTextBlockFormat reset = BlockFormatOf(document, "after pard");
    QCOMPARE(reset.alignment(), Qt::AlignLeft);
    QCOMPARE(reset.leftMargin(), 0.0);
    // The name in the font table becomes the fragment's only font family.
    QCOMPARE(FormatOf(document, "mono").fontFamilies().toStringList(), QStringList{"Courier New"});
}

void TestRtfReader::officeSuiteTable() {
    QTextDocument document;
    QVERIFY(ReadRtfIntoDocument(Fixture("table.rtf"), &document, RtfDefaultFont()));
    const QList<QTextTable*> tables = Tables(document);
    QCOMPARE(tables.size(), 1);
    QTextTable* table = tables.first();
    QCOMPARE(table->rows(), 3);
    QCOMPARE(table->columns(), 3);
    // The cells are listed in row-major order, so index i is row i / 3, column i % 3.
    const QStringList expected = {"Apples", "12",    "green", "Pears", "7",
                                  "yellow", "Plums", "30",    "purple"};
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(CellText(table, i / 3, i % 3), expected.at(i));
    QVERIFY(table->format().border() > 0);
    // The paragraphs around the table are outside it.
    QVERIFY(document.toPlainText().startsWith("Stock before the table."));
    QVERIFY(document.toPlainText().trimmed().endsWith("Text after the table."));
    // The paragraph after \row must lie outside any table cell.
    QTextCursor after = document.find("Text after the table.");
    QVERIFY(!after.isNull());
    QVERIFY(!after.currentTable());
}

void TestRtfReader::tableWithMoreCellsThanBoundaries() {
    QTextDocument document;
    // The first row has two cells but only one huge boundary, and the second has one cell. The
    // table is still expected to grow to two columns, so the extra cell b gets a place.
    QVERIFY(ReadRtfIntoDocument("{\\rtf1\\trowd\\cellx99999999\\intbl a\\cell b\\cell\\row"
                                "\\trowd\\cellx1000\\intbl c\\cell\\row\\pard tail}",
                                &document, RtfDefaultFont()));
    const QList<QTextTable*> tables = Tables(document);
    QCOMPARE(tables.size(), 1);
    QCOMPARE(tables.first()->rows(), 2);
    QCOMPARE(tables.first()->columns(), 2);
    QCOMPARE(CellText(tables.first(), 0, 1), "b");
    QCOMPARE(CellText(tables.first(), 1, 0), "c");
}

void TestRtfReader::officeSuitePicture() {
    QTextDocument document;
    QVERIFY(ReadRtfIntoDocument(Fixture("picture.rtf"), &document, RtfDefaultFont()));
    QList<QTextImageFormat> images;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                images.append(it.fragment().charFormat().toImageFormat());
    // The PNG is read; the metafile fallback beside it is not.
    QCOMPARE(images.size(), 1);
    // The display size is 900 x 450 twips converted to pixels, while the stored image keeps its
    // own 60 x 30 pixels.
    QCOMPARE(images.first().width(), PixelsOfTwips(900));
    QCOMPARE(images.first().height(), PixelsOfTwips(450));
    // The picture is stored as a document resource under the name held in its image format.
    const QImage image =
        document.resource(QTextDocument::ImageResource, QUrl(images.first().name()))
            .value<QImage>();
    QCOMPARE(image.size(), QSize(60, 30));
    QCOMPARE(QColor(image.pixel(10, 10)), QColor(0, 0, 255));
}

void TestRtfReader::jpegPicture() {
    QImage source(40, 20, QImage::Format_RGB32);
    source.fill(QColor(0, 160, 0));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(source.save(&buffer, "JPEG"));
    QTextDocument document;
    // The JPEG goes in as hex, the way RTF pictures carry their bytes, with the width scaled by
    // 200% and the height by 50%.
    QVERIFY(ReadRtfIntoDocument("{\\rtf1 x{\\pict\\jpegblip\\picscalex200\\picscaley50 " +
                                    jpeg.toHex() + "}y}",
                                &document, RtfDefaultFont()));
    // The picture sits between x and y as one object replacement character.
    QCOMPARE(document.toPlainText(), QString("x") + QChar::ObjectReplacementCharacter + "y");
    QTextCursor cursor(&document);
    // Position 2 lies just after the picture, and a cursor's charFormat is that of the character
    // before it.
    cursor.setPosition(2);
    const QTextImageFormat format = cursor.charFormat().toImageFormat();
    QVERIFY(format.isValid());
    // 40 x 20 scaled by 200% and 50% gives 80 x 10.
    QCOMPARE(format.width(), 80.0);
    QCOMPARE(format.height(), 10.0);
}

void TestRtfReader::officeSuiteList() {
    // Bullet and numbered items keep their marker text, followed by a tab, before the item's
    // words.
    const QString text = DocumentText(Fixture("list.rtf"));
    QVERIFY2(text.contains(QString::fromUtf8("•\tBread")), qPrintable(text));
    QVERIFY2(text.contains("1.\tFirst step"), qPrintable(text));
    QVERIFY2(text.contains("2.\tSecond step"), qPrintable(text));
}

QTEST_MAIN(TestRtfReader)
#include "test_rtf_reader.moc"
