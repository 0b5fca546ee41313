// The captured-clip record and the texts derived from it: kind precedence, the search text of
// raw format bytes, line splitting, summaries and the signature that recognises a repeat.
#include "capture/CapturedClip.h"

#include <QTest>

// Registers the clip type with Qt's meta-type system, so that QTest::addColumn and QFETCH can
// carry whole clips in the data rows of the signature tests.
Q_DECLARE_METATYPE(TCapturedClip)

namespace {

// A clip as clipboard reading fills it: every non-empty format sets its flag.
TCapturedClip MakeClip(const QString& AText, const QByteArray& AHtml = {},
                       const QByteArray& ARtf = {}, const QString& AFiles = {},
                       const QByteArray& APng = {}, const QByteArray& ARaw = {},
                       const QString& ARawFormat = {}) {
    TCapturedClip clip;
    clip.Text = AText;
    clip.HtmlBytes = AHtml;
    // Html and Rtf hold the search text made from the bytes, as clipboard reading would store it;
    // the "html bytes not search text" row shows that signature sizes come from HtmlBytes, not
    // from this text.
    clip.Html = BytesToSearchText(AHtml);
    clip.RtfBytes = ARtf;
    clip.Rtf = BytesToSearchText(ARtf);
    clip.FilesText = AFiles;
    clip.PngBytes = APng;
    clip.ImageRawBytes = ARaw;
    clip.ImageRawFormat = ARawFormat;
    clip.HasText = !AText.isEmpty();
    clip.HasHtml = !AHtml.isEmpty();
    clip.HasRtf = !ARtf.isEmpty();
    // The image flag follows the PNG bytes alone; raw picture bytes without a PNG leave HasImage
    // false.
    clip.HasImage = !APng.isEmpty();
    // IsBlank rather than isEmpty, so a file list made only of spaces and line breaks does not
    // count as files.
    clip.HasFiles = !IsBlank(AFiles);
    // Kind is set last because KindByPrecedence reads the flags set just above.
    clip.Kind = KindByPrecedence(clip);
    return clip;
}

// The part of a signature made of format sizes, before the content hashes.
QString SizePart(const QString& ASignature) {
    // A signature holds the format sizes first and the content hashes after "|#". For example,
    // "|TXT:5|#…" gives "|TXT:5". A string without "|#", such as an empty signature, is returned
    // whole.
    const qsizetype hashes = ASignature.indexOf(QStringLiteral("|#"));
    return hashes < 0 ? ASignature : ASignature.left(hashes);
}

} // namespace

// Each test slot is paired with a _data slot whose rows QTest runs one at a time, fetching the
// row's columns with QFETCH.
class TestCapturedClip : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void kindPrecedence_data();
    void kindPrecedence();
    void trimmingStopsAtSpace_data();
    void trimmingStopsAtSpace();
    void searchText_data();
    void searchText();
    void searchTextKeepsOneCharacterPerByte();
    void splitNonEmptyLines_data();
    void splitNonEmptyLines();
    void splitFileList_data();
    void splitFileList();
    void firstNonBlank_data();
    void firstNonBlank();
    void summary_data();
    void summary();
    void signatureSizePart_data();
    void signatureSizePart();
    void signatureTellsContentApart_data();
    void signatureTellsContentApart();
    void signatureOfEmptyCapture();
};

// The rows give the precedence files > image > html > rtf > text. The text flag only decides the
// kind when no other flag is set.
void TestCapturedClip::kindPrecedence_data() {
    QTest::addColumn<bool>("text");
    QTest::addColumn<bool>("html");
    QTest::addColumn<bool>("rtf");
    QTest::addColumn<bool>("image");
    QTest::addColumn<bool>("files");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("hasAny");

    // With no flag set the kind still comes out as ckText, so only HasAny tells an empty capture
    // from a text one.
    QTest::newRow("nothing") << false << false << false << false << false << int(ckText) << false;
    QTest::newRow("text alone") << true << false << false << false << false << int(ckText) << true;
    QTest::newRow("rtf with text") << true << false << true << false << false << int(ckRtf) << true;
    QTest::newRow("html over rtf") << true << true << true << false << false << int(ckHtml) << true;
    QTest::newRow("image over html")
        << true << true << false << true << false << int(ckImage) << true;
    QTest::newRow("files over image")
        << false << false << false << true << true << int(ckFiles) << true;
    QTest::newRow("files over everything")
        << true << true << true << true << true << int(ckFiles) << true;
    QTest::newRow("image alone") << false << false << false << true << false << int(ckImage)
                                 << true;
    QTest::newRow("rtf alone") << false << false << true << false << false << int(ckRtf) << true;
}

// Only the flags are set on a default clip and every content field stays empty, so the kind and
// HasAny are shown to depend on the flags alone.
void TestCapturedClip::kindPrecedence() {
    QFETCH(bool, text);
    QFETCH(bool, html);
    QFETCH(bool, rtf);
    QFETCH(bool, image);
    QFETCH(bool, files);
    QFETCH(int, kind);
    QFETCH(bool, hasAny);

    TCapturedClip clip;
    clip.HasText = text;
    clip.HasHtml = html;
    clip.HasRtf = rtf;
    clip.HasImage = image;
    clip.HasFiles = files;
    QCOMPARE(KindByPrecedence(clip), kind);
    QCOMPARE(clip.HasAny(), hasAny);
}

// Every row fits one rule: characters up to U+0020 are cut from both ends, and IsBlank is true
// exactly when that cut leaves nothing.
void TestCapturedClip::trimmingStopsAtSpace_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("trimmed");
    QTest::addColumn<bool>("blank");

    QTest::newRow("empty") << QString() << QString() << true;
    QTest::newRow("spaces") << QStringLiteral("   ") << QString() << true;
    // Control characters 0x01..0x1F fall at or below U+0020, so they trim away like spaces.
    QTest::newRow("control characters") << QStringLiteral("\t\r\n\x01\x1f") << QString() << true;
    QTest::newRow("both ends") << QStringLiteral("\t a b \r\n") << QStringLiteral("a b") << false;
    // U+00A0 and U+3000 are above U+0020, so they are content, not blanks.
    QTest::newRow("no-break space kept")
        << QStringLiteral("\u00a0x\u00a0") << QStringLiteral("\u00a0x\u00a0") << false;
    QTest::newRow("ideographic space kept")
        << QStringLiteral(" \u3000 ") << QStringLiteral("\u3000") << false;
    // DEL is above U+0020, so trimming keeps it, although the search text of raw bytes turns the
    // byte 0x7F into a space.
    QTest::newRow("DEL kept") << QStringLiteral("\x7f") << QStringLiteral("\x7f") << false;
}

void TestCapturedClip::trimmingStopsAtSpace() {
    QFETCH(QString, input);
    QFETCH(QString, trimmed);
    QFETCH(bool, blank);
    QCOMPARE(TrimClipText(input), trimmed);
    QCOMPARE(IsBlank(input), blank);
}

// BytesToSearchText maps each byte to one character. Printable ASCII, tab, CR and LF are kept, and
// every other byte becomes a space. The result is trimmed, and only the first 4096 bytes are read.
void TestCapturedClip::searchText_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("ascii markup") << QByteArray("<b>bold</b>") << QStringLiteral("<b>bold</b>");
    QTest::newRow("tab CR LF stay inside")
        << QByteArray("a\tb\r\nc\rd\ne") << QStringLiteral("a\tb\r\nc\rd\ne");
    // The é is two bytes, 0xC3 and 0xA9. Each becomes a space, and the space already in the input
    // makes a third.
    QTest::newRow("utf-8 e acute is two spaces")
        << QByteArray("caf\xc3\xa9 ok") << QStringLiteral("caf   ok");
    // The literal is split after "\x7f" so that the hex escape stops before the "b". The explicit
    // length of 5 keeps all five bytes.
    QTest::newRow("control bytes and DEL become spaces") << QByteArray("a\x01\x1f\x7f"
                                                                       "b",
                                                                       5)
                                                         << QStringLiteral("a   b");
    // The explicit length of 3 keeps the NUL, which would otherwise end the literal, and NUL
    // becomes a space like any other control byte.
    QTest::newRow("NUL inside") << QByteArray("a\0b", 3) << QStringLiteral("a b");
    // The 11 bytes are 2 high bytes, the 7 characters of "{\rtf1}", and then 0x80 and NUL. Both
    // ends turn into spaces and are trimmed away.
    QTest::newRow("high bytes at the ends are trimmed")
        << QByteArray("\xff\xfe{\\rtf1}\x80\x00", 11) << QStringLiteral("{\\rtf1}");
    // All three bytes are above 0x7F, so they become three spaces, which trim to an empty string.
    QTest::newRow("only non-ascii") << QByteArray("\xe2\x82\xac") << QString();
    QTest::newRow("cf_html header lines")
        << QByteArray("Version:0.9\r\nStartHTML:0000000105\r\n<html>")
        << QStringLiteral("Version:0.9\r\nStartHTML:0000000105\r\n<html>");
    // Only the first 4096 bytes count: what follows is never seen.
    QTest::newRow("window of 4096 bytes")
        << (QByteArray(4096, 'a') + QByteArray("TAIL")) << QString(4096, u'a');
    // 10000 bytes give 4096 characters, the size of the window.
    QTest::newRow("10000 bytes") << QByteArray(10000, 'x') << QString(4096, u'x');
    // The input is 4090 'a', 10 spaces and a "b", 4101 bytes in all. The window stops after 6 of
    // the spaces, so the "b" is never seen, and trimming leaves the 4090 'a'.
    QTest::newRow("cut inside the window end is trimmed")
        << (QByteArray(4090, 'a') + QByteArray(10, ' ') + QByteArray("b")) << QString(4090, u'a');
}

void TestCapturedClip::searchText() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QCOMPARE(BytesToSearchText(bytes), expected);
}

// The input is 257 bytes, every value 0..255 followed by "!". The 33 bytes 0x00..0x20 at the start
// are trimmed, which leaves 224 characters.
void TestCapturedClip::searchTextKeepsOneCharacterPerByte() {
    // A multi-byte character is never merged into one character: positions stay byte offsets.
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    bytes.append('!');
    const QString text = BytesToSearchText(bytes);
    // Bytes up to 0x20 at the start are trimmed away; the final "!" follows 129 spaces (DEL and
    // 0x80..0xFF).
    QCOMPARE(text.size(), 257 - 0x21);
    QCOMPARE(text.left(3), QStringLiteral("!\"#"));
    QCOMPARE(text.right(1), QStringLiteral("!"));
    // The last 130 characters are the 129 spaces followed by "!", so this takes the 129 spaces
    // just before the final character.
    QCOMPARE(text.mid(text.size() - 130, 129), QString(129, u' '));
}

// SplitNonEmptyLines breaks at CR LF, a lone CR or a lone LF, trims each piece, and drops the
// pieces that are then empty.
void TestCapturedClip::splitNonEmptyLines_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("empty") << QString() << QStringList();
    QTest::newRow("one line") << QStringLiteral("  one  ") << QStringList{"one"};
    QTest::newRow("CR LF") << QStringLiteral("a\r\nb\r\n") << QStringList{"a", "b"};
    QTest::newRow("lone CR") << QStringLiteral("a\rb") << QStringList{"a", "b"};
    QTest::newRow("lone LF") << QStringLiteral("a\nb") << QStringList{"a", "b"};
    // LF followed by CR is not a pair, so it makes two breaks with an empty line between them, and
    // that line is dropped.
    QTest::newRow("LF CR is two breaks") << QStringLiteral("a\n\rb") << QStringList{"a", "b"};
    QTest::newRow("mixed with blank lines")
        << QStringLiteral("\r\n  first \r\n\t\r\n\rsecond\n\n third\t")
        << QStringList{"first", "second", "third"};
    QTest::newRow("only blanks") << QStringLiteral(" \r\n\t\n \r") << QStringList();
    QTest::newRow("paths") << QStringLiteral("/home/u/a.txt\r\n/home/u/b c.txt\r\n")
                           << QStringList{"/home/u/a.txt", "/home/u/b c.txt"};
}

void TestCapturedClip::splitNonEmptyLines() {
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QCOMPARE(SplitNonEmptyLines(text), lines);
}

// Unlike SplitNonEmptyLines, SplitFileList keeps a name exactly as written, with spaces and
// control characters at its ends; only the lines that are blank are dropped.
void TestCapturedClip::splitFileList_data() {
    QTest::addColumn<QString>("files");
    QTest::addColumn<QStringList>("paths");
    QTest::newRow("CR LF, LF and blank lines")
        << QStringLiteral("/a\r\n\r\n \t\r\n/b\n") << QStringList{"/a", "/b"};
    QTest::newRow("spaces at the ends are part of a name")
        << QStringLiteral("/tmp/x \r\n /tmp/y\r\n") << QStringList{"/tmp/x ", " /tmp/y"};
    QTest::newRow("control characters are part of a name")
        << QStringLiteral("/tmp/\x01\x02\r\n/\x1b\t\r\n")
        << QStringList{"/tmp/\x01\x02", "/\x1b\t"};
}

void TestCapturedClip::splitFileList() {
    QFETCH(QString, files);
    QFETCH(QStringList, paths);
    QCOMPARE(SplitFileList(files), paths);
}

// FirstNonBlank returns the first string that is not blank, trimmed at its ends only.
void TestCapturedClip::firstNonBlank_data() {
    QTest::addColumn<QStringList>("strings");
    QTest::addColumn<QString>("expected");

    QTest::newRow("none") << QStringList() << QString();
    QTest::newRow("all blank") << QStringList{"", " ", "\r\n"} << QString();
    QTest::newRow("first wins") << QStringList{" a ", "b"} << QStringLiteral("a");
    QTest::newRow("blank skipped") << QStringList{"\t", "  b\r\n"} << QStringLiteral("b");
    QTest::newRow("inner line breaks stay")
        << QStringList{"\r\nx\r\ny\r\n"} << QStringLiteral("x\r\ny");
}

void TestCapturedClip::firstNonBlank() {
    QFETCH(QStringList, strings);
    QFETCH(QString, expected);
    QCOMPARE(FirstNonBlank(strings), expected);
}

// ClipSummary chooses its text by kind. Text kinds show the trimmed text cut to 200 characters,
// with CR LF then turned into a space, or "[Empty]" when blank. Html and rtf prefer the text and
// fall back to their own content. Images show "[Image]", file lists show a name or a count, and
// any other kind shows "[Unknown]".
void TestCapturedClip::summary_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("rtf");
    QTest::addColumn<QString>("files");
    QTest::addColumn<QString>("summary");

    const QString none;
    const QString first10 = QStringLiteral("0123456789");
    const QString longText = first10 + QStringLiteral("\r\n") + QString(488, u'z');
    // The cut to 200 comes before the CR LF is replaced: 10 + 1 + 188 characters.
    const QString longSummary = first10 + u' ' + QString(188, u'z');
    const QString header = QStringLiteral("Version:0.9\r\nStartHTML:0000000105\r\nEndHTML:"
                                          "0000000400\r\n") +
                           QString(300, u'h');
    // The expected summary is built the same way as the rule under test: cut to 200 first, then
    // replace CR LF. The header lines are shorter than 200, so some 'h' characters remain.
    QString headerSummary = header.left(200);
    headerSummary.replace(QStringLiteral("\r\n"), QStringLiteral(" "));

    // Surrounding spaces and the final CR LF are trimmed before anything else.
    QTest::newRow("text") << int(ckText) << QStringLiteral("  hello\r\n") << none << none << none
                          << QStringLiteral("hello");
    QTest::newRow("text of three spaces") << int(ckText) << QStringLiteral("   ") << none << none
                                          << none << QStringLiteral("[Empty]");
    QTest::newRow("text ignores html") << int(ckText) << QString() << QStringLiteral("<p>x</p>")
                                       << none << none << QStringLiteral("[Empty]");
    QTest::newRow("cut before replacing CR LF")
        << int(ckText) << longText << none << none << none << longSummary;
    QTest::newRow("lone LF stays")
        << int(ckText) << QStringLiteral("a\nb") << none << none << none << QStringLiteral("a\nb");
    QTest::newRow("CR LF inside becomes space") << int(ckText) << QStringLiteral("a\r\nb\r\nc")
                                                << none << none << none << QStringLiteral("a b c");
    // These two rows sit on the 200-character limit: 200 are kept whole and 201 lose the last one.
    QTest::newRow("exactly 200 kept")
        << int(ckText) << QString(200, u'q') << none << none << none << QString(200, u'q');
    QTest::newRow("201 cut") << int(ckText) << QString(201, u'q') << none << none << none
                             << QString(200, u'q');
    QTest::newRow("html prefers text")
        << int(ckHtml) << QStringLiteral("plain") << QStringLiteral("Version:0.9") << none << none
        << QStringLiteral("plain");
    // With blank text, the html kind falls back to the html content and keeps the same
    // cut-then-replace order.
    QTest::newRow("html with blank text shows header")
        << int(ckHtml) << QStringLiteral(" \r\n") << header << none << none << headerSummary;
    QTest::newRow("rtf prefers text")
        << int(ckRtf) << QStringLiteral("plain") << none << QStringLiteral("{\\rtf1 x}") << none
        << QStringLiteral("plain");
    // The rtf kind shows its rtf, not the html that is also present.
    QTest::newRow("rtf with empty text")
        << int(ckRtf) << QString() << QStringLiteral("<html>") << QStringLiteral("{\\rtf1 x}")
        << none << QStringLiteral("{\\rtf1 x}");
    QTest::newRow("image") << int(ckImage) << QStringLiteral("ignored") << none << none << none
                           << QStringLiteral("[Image]");
    QTest::newRow("one windows path")
        << int(ckFiles) << none << none << none << QStringLiteral("C:\\Data\\report.txt\r\n")
        << QStringLiteral("[Files] report.txt");
    QTest::newRow("one unix path")
        << int(ckFiles) << none << none << none << QStringLiteral("  /home/u/My File.txt \r\n")
        << QStringLiteral("[Files] My File.txt");
    // The colon after a drive letter also separates the name, as a slash or backslash does.
    QTest::newRow("drive only") << int(ckFiles) << none << none << none
                                << QStringLiteral("C:report.txt")
                                << QStringLiteral("[Files] report.txt");
    // A path ending in a slash has an empty last name, and the summary is "[Files]" with nothing
    // after it.
    QTest::newRow("folder with trailing slash is empty name")
        << int(ckFiles) << none << none << none << QStringLiteral("/home/u/dir/\r\n")
        << QStringLiteral("[Files]");
    // The blank line is not a path, so three of the four lines are counted.
    QTest::newRow("three paths") << int(ckFiles) << none << none << none
                                 << QStringLiteral("/a/1.txt\r\n/a/2.txt\r\n\r\n/a/3.txt\r\n")
                                 << QStringLiteral("[Files] 3 item(s)");
    // Under the files kind the text is ignored, and a list with no names gives a count of 0.
    QTest::newRow("no paths") << int(ckFiles) << QStringLiteral("text") << none << none
                              << QStringLiteral(" \r\n") << QStringLiteral("[Files] 0 item(s)");
    // Kinds 0, 6 and -1 all fall outside the known kinds and give "[Unknown]".
    QTest::newRow("kind 0") << 0 << QStringLiteral("text") << none << none << none
                            << QStringLiteral("[Unknown]");
    QTest::newRow("kind 6") << 6 << QStringLiteral("text") << none << none << none
                            << QStringLiteral("[Unknown]");
    QTest::newRow("kind -1") << -1 << none << none << none << none << QStringLiteral("[Unknown]");
}

void TestCapturedClip::summary() {
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(QString, html);
    QFETCH(QString, rtf);
    QFETCH(QString, files);
    QFETCH(QString, summary);
    QCOMPARE(ClipSummary(kind, text, html, rtf, files), summary);
}

// The size part lists "FILES:n", then "|TXT:n", "|HTML:n", "|RTF:n" and "|IMG:png:raw:format",
// each only when its flag is set. A signature without files therefore starts with "|".
void TestCapturedClip::signatureSizePart_data() {
    QTest::addColumn<TCapturedClip>("clip");
    QTest::addColumn<QString>("sizes");

    QTest::newRow("text hello") << MakeClip(QStringLiteral("hello")) << QStringLiteral("|TXT:5");
    // The emoji is a surrogate pair of two UTF-16 units, and é is one, which makes 3.
    QTest::newRow("text counts UTF-16 units")
        << MakeClip(QStringLiteral("\U0001F600é")) << QStringLiteral("|TXT:3");
    // The 19-character path plus "x" makes 20, and the CR LF brings the whole list text to 22.
    QTest::newRow("one file of 20 characters")
        << MakeClip({}, {}, {},
                    QStringLiteral("/home/user/file.txt") + u'x' + QStringLiteral("\r\n"))
        << QStringLiteral("FILES:22");
    QTest::newRow("picture as CF_DIBV5")
        << MakeClip({}, {}, {}, {}, QByteArray(1500, 'p'), QByteArray(40000, 'd'),
                    QStringLiteral("CF_DIBV5"))
        << QStringLiteral("|IMG:1500:40000:CF_DIBV5");
    QTest::newRow("every format in order")
        << MakeClip(QStringLiteral("abc"), QByteArray(10, 'h'), QByteArray(7, 'r'),
                    QStringLiteral("/a\r\n"), QByteArray(4, 'p'), QByteArray(4, 'p'),
                    QStringLiteral("PNG"))
        << QStringLiteral("FILES:4|TXT:3|HTML:10|RTF:7|IMG:4:4:PNG");
    // The html bytes are 5 long. Their search text is "caf" once the two high bytes are spaced and
    // trimmed, so the 5 shows that the raw bytes are measured.
    QTest::newRow("html bytes not search text")
        << MakeClip(QString(), QByteArray("caf\xc3\xa9")) << QStringLiteral("|HTML:5");
}

// The second check shows that more than the sizes follows: the content hashes.
void TestCapturedClip::signatureSizePart() {
    QFETCH(TCapturedClip, clip);
    QFETCH(QString, sizes);
    const QString signature = ClipSignature(clip);
    QCOMPARE(SizePart(signature), sizes);
    QVERIFY2(signature.size() > sizes.size(), "the content hashes follow the sizes");
}

// Within each pair the sizes match, so only the content can decide whether the signatures are
// equal.
void TestCapturedClip::signatureTellsContentApart_data() {
    QTest::addColumn<TCapturedClip>("first");
    QTest::addColumn<TCapturedClip>("second");
    QTest::addColumn<bool>("same");

    const QByteArray png(1500, 'p');
    const QByteArray raw(40000, 'd');
    QByteArray otherPng = png;
    // One byte in the middle of the PNG differs, and the length stays the same.
    otherPng[700] = 'q';
    QByteArray otherRaw = raw;
    // Index 39999 is the last raw byte, so the hash must cover the raw picture to its end.
    otherRaw[39999] = 'e';
    const QString dib = QStringLiteral("CF_DIBV5");

    QTest::newRow("same text twice")
        << MakeClip(QStringLiteral("abc")) << MakeClip(QStringLiteral("abc")) << true;
    QTest::newRow("abc then xyz") << MakeClip(QStringLiteral("abc"))
                                  << MakeClip(QStringLiteral("xyz")) << false;
    QTest::newRow("same text, html of same size differs")
        << MakeClip(QStringLiteral("t"), QByteArray("<b>a</b>"))
        << MakeClip(QStringLiteral("t"), QByteArray("<i>a</i>")) << false;
    QTest::newRow("rtf of same size differs")
        << MakeClip(QString(), {}, QByteArray("{\\rtf1 a}"))
        << MakeClip(QString(), {}, QByteArray("{\\rtf1 b}")) << false;
    QTest::newRow("file list of same length differs")
        << MakeClip({}, {}, {}, QStringLiteral("/a/1.txt\r\n"))
        << MakeClip({}, {}, {}, QStringLiteral("/a/2.txt\r\n")) << false;
    QTest::newRow("png differs") << MakeClip({}, {}, {}, {}, png, raw, dib)
                                 << MakeClip({}, {}, {}, {}, otherPng, raw, dib) << false;
    QTest::newRow("raw picture differs") << MakeClip({}, {}, {}, {}, png, raw, dib)
                                         << MakeClip({}, {}, {}, {}, png, otherRaw, dib) << false;
    QTest::newRow("same picture twice") << MakeClip({}, {}, {}, {}, png, raw, dib)
                                        << MakeClip({}, {}, {}, {}, png, raw, dib) << true;
    // A browser-style copy, with text, html and a picture whose raw bytes are the PNG itself, must
    // give the same signature each time.
    QTest::newRow("same browser copy twice")
        << MakeClip(QStringLiteral("x"), QByteArray("<p>x</p>"), {}, {}, png, png,
                    QStringLiteral("PNG"))
        << MakeClip(QStringLiteral("x"), QByteArray("<p>x</p>"), {}, {}, png, png,
                    QStringLiteral("PNG"))
        << true;
}

// The first comparison checks that each row's pair really does share its size part, so that the
// second comparison tests the hashes.
void TestCapturedClip::signatureTellsContentApart() {
    QFETCH(TCapturedClip, first);
    QFETCH(TCapturedClip, second);
    QFETCH(bool, same);
    // The sizes alone cannot tell these apart; the content must.
    QCOMPARE(SizePart(ClipSignature(first)), SizePart(ClipSignature(second)));
    QCOMPARE(ClipSignature(first) == ClipSignature(second), same);
}

// A default clip has no flags and gets an empty signature.
void TestCapturedClip::signatureOfEmptyCapture() {
    TCapturedClip clip;
    QCOMPARE(ClipSignature(clip), QString());
    // Content without any flag is still an empty capture.
    clip.Text = QStringLiteral("stale");
    clip.PngBytes = QByteArray("png");
    // HasAny reads the flags, not the content fields, and the signature follows it.
    QVERIFY(!clip.HasAny());
    QCOMPARE(ClipSignature(clip), QString());
}

// Runs every test slot under a core application, with no GUI.
QTEST_GUILESS_MAIN(TestCapturedClip)
#include "test_captured_clip.moc"
