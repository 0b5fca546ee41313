/*
 * Table-driven checks of the free functions behind the preview pane's text: the info line, the
 * choice of plain text among a clip's columns, reading values from the clipboard HTML header,
 * cutting out the HTML document, wrapping fragments in a page, escaping text as HTML, and turning
 * preview paths into file URLs. Each _data slot adds named rows, and its twin fetches them, calls
 * one function and compares its exact result. No widgets are created, so QTEST_GUILESS_MAIN is
 * enough.
 */
#include <QtTest>

#include "capture/CapturedClip.h"
#include "platform/ClipboardBlocks.h"
#include "ui/preview/PreviewText.h"

class TestPreviewText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void infoLine_data();
    void infoLine();
    void clipPlainText_data();
    void clipPlainText();
    void cfHtmlHeaderValue_data();
    void cfHtmlHeaderValue();
    void extractCfHtml_data();
    void extractCfHtml();
    void wrapHtmlDocument_data();
    void wrapHtmlDocument();
    void htmlEscape_data();
    void htmlEscape();
    void previewFileUrl_data();
    void previewFileUrl();
};

// Each row gives a clip's kind, text, files, creation time and picture size, and the exact info
// line expected. An empty creation time leaves the trailing time field out.
void TestPreviewText::infoLine_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("files");
    QTest::addColumn<QString>("createdAt");
    QTest::addColumn<QSize>("imageSize");
    QTest::addColumn<QString>("expected");

    const QString time = QStringLiteral("2024-05-01T13:45:10");
    QTest::newRow("a CR LF b") << int(ckText) << "a\r\nb"
                               << "" << time << QSize()
                               << QString::fromUtf8(
                                      "Text • 4 chars • 2 line(s) • 2024-05-01T13:45:10");
    // A trailing line break counts as a further line. "a\r\nb\r\n" is 6 chars over 3 lines, while
    // empty text has 0 lines.
    QTest::newRow("trailing line break")
        << int(ckText) << "a\r\nb\r\n"
        << ""
        << "" << QSize() << QString::fromUtf8("Text • 6 chars • 3 line(s)");
    QTest::newRow("empty text") << int(ckText) << ""
                                << ""
                                << "" << QSize() << QString::fromUtf8("Text • 0 chars • 0 line(s)");
    // Lengths are UTF-16 units: the emoji is a surrogate pair, 2 units, plus 1 for é, giving 3.
    QTest::newRow("lengths in UTF-16 units")
        << int(ckText) << QString::fromUtf8("\U0001F600é") << ""
        << "" << QSize() << QString::fromUtf8("Text • 3 chars • 1 line(s)");
    QTest::newRow("unknown kind reads as text")
        << 9 << "xyz"
        << ""
        << "" << QSize() << QString::fromUtf8("Text • 3 chars • 1 line(s)");
    // Blank lines are skipped when items are counted, so four lines give 3 items.
    QTest::newRow("three files and a blank line")
        << int(ckFiles) << ""
        << "/home/u/a.txt\r\n/home/u/b.txt\r\n\r\n/home/u/c d.txt\r\n"
        << time << QSize() << QString::fromUtf8("Files • 3 item(s) • 2024-05-01T13:45:10");
    // Lines holding only whitespace count as blank too.
    QTest::newRow("blank file list") << int(ckFiles) << ""
                                     << " \r\n\r\n"
                                     << "" << QSize() << QString::fromUtf8("Files • 0 item(s)");
    // The picture size is passed to the function separately, not taken from the row.
    QTest::newRow("picture") << int(ckImage) << ""
                             << ""
                             << "" << QSize(640, 480) << QString::fromUtf8("Image • 640×480 px");
    QTest::newRow("html") << int(ckHtml) << "one\ntwo"
                          << "" << time << QSize()
                          << QString::fromUtf8("HTML • 7 chars • 2 line(s) • 2024-05-01T13:45:10");
    QTest::newRow("rtf") << int(ckRtf) << "word"
                         << ""
                         << "" << QSize() << QString::fromUtf8("RTF • 4 chars • 1 line(s)");
}

void TestPreviewText::infoLine() {
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(QString, files);
    QFETCH(QString, createdAt);
    QFETCH(QSize, imageSize);
    QFETCH(QString, expected);
    TClipRow row;
    row.kind = kind;
    row.text = text;
    row.files = files;
    row.created_at = createdAt;
    QCOMPARE(PreviewInfoLine(row, imageSize), expected);
}

// The first non-empty column wins, in the order text, files, html, rtf.
void TestPreviewText::clipPlainText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("files");
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("rtf");
    QTest::addColumn<QString>("expected");
    QTest::newRow("text first") << "t"
                                << "f"
                                << "h"
                                << "r"
                                << "t";
    QTest::newRow("then files") << ""
                                << "f"
                                << "h"
                                << "r"
                                << "f";
    QTest::newRow("then html") << ""
                               << ""
                               << "h"
                               << "r"
                               << "h";
    QTest::newRow("then rtf") << ""
                              << ""
                              << ""
                              << "r"
                              << "r";
    QTest::newRow("none") << ""
                          << ""
                          << ""
                          << ""
                          << "";
    // Only an empty column is skipped; a blank text is still the clip's text.
    QTest::newRow("blank text wins") << " "
                                     << "f"
                                     << ""
                                     << ""
                                     << " ";
}

void TestPreviewText::clipPlainText() {
    QFETCH(QString, text);
    QFETCH(QString, files);
    QFETCH(QString, html);
    QFETCH(QString, rtf);
    QFETCH(QString, expected);
    TClipRow row;
    row.text = text;
    row.files = files;
    row.html = html;
    row.rtf = rtf;
    QCOMPARE(ClipPlainText(row), expected);
}

// Reads a number after a key in the clipboard HTML header. -1 means the key or its digits were not
// found.
void TestPreviewText::cfHtmlHeaderValue_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::addColumn<qint64>("expected");
    const QString header = QStringLiteral(
        "Version:0.9\r\nStartHTML:000000105\r\nEndHTML:000000300\r\nStartFragment:140\r\n");
    QTest::newRow("zero padded") << header << "StartHTML" << qint64(105);
    QTest::newRow("second key") << header << "EndHTML" << qint64(300);
    QTest::newRow("unpadded") << header << "StartFragment" << qint64(140);
    QTest::newRow("missing key") << header << "EndFragment" << qint64(-1);
    QTest::newRow("key is case-sensitive") << header << "starthtml" << qint64(-1);
    // Without the colon the key does not match.
    QTest::newRow("key needs its colon") << "StartHTML 12"
                                         << "StartHTML" << qint64(-1);
    QTest::newRow("no digits") << "StartHTML:\r\n"
                               << "StartHTML" << qint64(-1);
    // After the colon, characters that are not digits are skipped, and the minus sign is dropped
    // with them, so "-x42" reads as 42.
    QTest::newRow("non-digits skipped") << "StartHTML: -x42;"
                                        << "StartHTML" << qint64(42);
    // At most ten digits are read: "123456789012" gives 1234567890.
    QTest::newRow("at most ten digits") << "StartHTML:123456789012"
                                        << "StartHTML" << qint64(1234567890);
    // The search for digits continues past line ends.
    QTest::newRow("digits far after the key") << "StartHTML:\r\nabc 7"
                                              << "StartHTML" << qint64(7);
}

void TestPreviewText::cfHtmlHeaderValue() {
    QFETCH(QString, text);
    QFETCH(QString, key);
    QFETCH(qint64, expected);
    QCOMPARE(CfHtmlHeaderValue(text, key), expected);
}

// Each row gives clipboard bytes and the document text that ExtractCfHtml must return.
void TestPreviewText::extractCfHtml_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    const QByteArray document = "<html><body>caf\xC3\xA9 \xE2\x80\x94 ok</body></html>";
    QTest::newRow("offsets in bytes, UTF-8 document")
        << MakeHtmlFormatBlock(document) << QString::fromUtf8(document);

    // StartHTML 105 and EndHTML 300: bytes 105 to 299 are the document.
    QByteArray fixed = "Version:0.9\r\nStartHTML:000000105\r\nEndHTML:000000300\r\n";
    // Spaces pad the header up to byte 105, so the document starts exactly at StartHTML.
    fixed += QByteArray(105 - fixed.size(), ' ');
    // The paragraph is 3 + 188 + 4 = 195 bytes, filling bytes 105 to 299 exactly. The comment
    // after it lies beyond EndHTML and must be cut off.
    const QByteArray inside = "<p>" + QByteArray(195 - 7, 'x') + "</p>";
    fixed += inside + "<!-- after -->";
    QTest::newRow("header offsets 105 and 300") << fixed << QString::fromLatin1(inside);

    QByteArray beyond = MakeHtmlFormatBlock("<b>short</b>");
    // Changing the zero padding makes EndHTML point past the data. The whole block is then
    // returned as text.
    beyond.replace("EndHTML:00000", "EndHTML:99999");
    QTest::newRow("EndHTML beyond the data") << beyond << QString::fromUtf8(beyond);

    QByteArray reversed = "Version:0.9\r\nStartHTML:0000000060\r\nEndHTML:0000000010\r\n<b>x</b>";
    // An EndHTML smaller than StartHTML also returns everything. Data with no header, and empty
    // data, are decoded as they are.
    QTest::newRow("EndHTML before StartHTML") << reversed << QString::fromUtf8(reversed);
    QTest::newRow("no header") << QByteArray("<b>plain \xC3\xA9</b>")
                               << QString::fromUtf8("<b>plain é</b>");
    QTest::newRow("empty") << QByteArray() << QString();
}

void TestPreviewText::extractCfHtml() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QCOMPARE(ExtractCfHtml(bytes), expected);
}

// Fragments are trimmed and wrapped in a minimal UTF-8 page. Input containing an html element, in
// any case and anywhere, is only trimmed. Blank input becomes empty.
void TestPreviewText::wrapHtmlDocument_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("expected");
    const QString head =
        QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>");
    QTest::newRow("fragment") << "<b>bold</b>" << head + "<b>bold</b></body></html>";
    QTest::newRow("fragment trimmed") << "\r\n  <i>x</i>\t\n" << head + "<i>x</i></body></html>";
    QTest::newRow("document kept") << " <HTML><body>y</body></HTML> "
                                   << "<HTML><body>y</body></HTML>";
    QTest::newRow("html element anywhere") << "<!-- c --><html lang=\"en\">z</html>"
                                           << "<!-- c --><html lang=\"en\">z</html>";
    QTest::newRow("blank") << " \r\n "
                           << "";
}

void TestPreviewText::wrapHtmlDocument() {
    QFETCH(QString, html);
    QFETCH(QString, expected);
    QCOMPARE(WrapHtmlDocument(html), expected);
}

// Markup characters and double quotes become entities, and an existing entity is escaped again.
void TestPreviewText::htmlEscape_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("markup") << "<a href=\"x\">&</a>"
                            << "&lt;a href=&quot;x&quot;&gt;&amp;&lt;/a&gt;";
    QTest::newRow("entity escaped again") << "&lt;"
                                          << "&amp;lt;";
    QTest::newRow("CR LF") << "a\r\nb"
                           << "a<br>b";
    // A lone CR is dropped, while LF and LF CR each become a single break.
    QTest::newRow("lone CR dropped") << "a\rb"
                                     << "ab";
    QTest::newRow("lone LF") << "a\nb"
                             << "a<br>b";
    QTest::newRow("LF CR") << "a\n\rb"
                           << "a<br>b";
    // Apostrophes are left as they are.
    QTest::newRow("apostrophe kept") << "it's"
                                     << "it's";
}

void TestPreviewText::htmlEscape() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(HtmlEscape(text), expected);
}

// Each character that is reserved in URLs is percent-encoded in the file URL. A literal "%41"
// becomes "%2541", so it cannot turn into another character.
void TestPreviewText::previewFileUrl_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("encoded");
    QTest::newRow("spaces") << "/tmp/my files/p.html"
                            << "file:///tmp/my%20files/p.html";
    QTest::newRow("hash") << "/tmp/a#b/p.html"
                          << "file:///tmp/a%23b/p.html";
    QTest::newRow("percent") << "/tmp/100%41/p.html"
                             << "file:///tmp/100%2541/p.html";
    QTest::newRow("question mark") << "/tmp/why?/p.html"
                                   << "file:///tmp/why%3F/p.html";
}

void TestPreviewText::previewFileUrl() {
    QFETCH(QString, path);
    QFETCH(QString, encoded);
    const QUrl url = PreviewFileUrl(path);
    QCOMPARE(QString::fromLatin1(url.toEncoded()), encoded);
    // Converting the URL back must give the original path.
    QCOMPARE(url.toLocalFile(), path);
}

QTEST_GUILESS_MAIN(TestPreviewText)
#include "test_preview_text.moc"
