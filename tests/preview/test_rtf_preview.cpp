/*
 * Checks the RTF preview renderer by drawing fixtures and hand-built RTF into pictures and
 * measuring their pixels. Helpers sort pixels into dark, red or blue, count them inside a
 * rectangle, and split a picture into bands of rows holding dark pixels, one band per drawn line
 * of text. Some slots compare exact outputs: the clamped width, the content height, the Base64
 * line layout and the HTML wrapper around a PNG data URL. Others check counts and ranges read from
 * the drawn picture. Each slot named with a _data suffix feeds rows to its paired slot, so the
 * column names and types of a pair must stay in step.
 */
#include <QtTest>

#include <QBuffer>

#include "PreviewFixtures.h"
#include "ui/preview/RtfPreview.h"

namespace {

// Dark means a gray value below half of 255. Since qGray weighs green most and blue least, pure
// red (gray 87) and pure blue (gray 39) are dark too.
bool IsDark(QRgb APixel) {
    return qGray(APixel) < 128;
}

// The bounds are loose so that anti-aliased edges of red glyphs still count, not only pure (255,
// 0, 0).
bool IsRed(QRgb APixel) {
    return qRed(APixel) > 180 && qGreen(APixel) < 90 && qBlue(APixel) < 90;
}

// Only near-pure blue counts, such as the (0, 0, 255) fills in the picture tests; pixels blended
// with the white page fall outside these bounds.
bool IsBlue(QRgb APixel) {
    return qBlue(APixel) > 200 && qRed(APixel) < 40 && qGreen(APixel) < 40;
}

// Both edges of AArea are inclusive, because QRect::right() and bottom() are the last column and
// row. Callers keep AArea inside the picture.
template <typename TPredicate>
int CountPixels(const QImage& AImage, QRect AArea, TPredicate APredicate) {
    int count = 0;
    for (int y = AArea.top(); y <= AArea.bottom(); ++y)
        for (int x = AArea.left(); x <= AArea.right(); ++x)
            if (APredicate(AImage.pixel(x, y)))
                ++count;
    return count;
}

// Returns as soon as one pixel of row AY is dark, so a light row costs a scan of the full width.
bool RowHasDark(const QImage& AImage, int AY) {
    for (int x = 0; x < AImage.width(); ++x)
        if (IsDark(AImage.pixel(x, AY)))
            return true;
    return false;
}

// Runs of rows holding dark pixels: one per line of text in the fixtures of plain lines.
QList<QPair<int, int>> TextBands(const QImage& AImage) {
    QList<QPair<int, int>> bands;
    int start = -1;
    // The loop runs one row past the end, and that row counts as not dark, so a band reaching the
    // last row is still closed and appended. Each pair is (first row, number of rows): dark rows 5
    // to 7 give (5, 3).
    for (int y = 0; y <= AImage.height(); ++y) {
        // The short-circuit keeps RowHasDark from reading row height(), which lies outside the
        // picture.
        const bool dark = y < AImage.height() && RowHasDark(AImage, y);
        if (dark && start < 0)
            start = y;
        if (!dark && start >= 0) {
            bands.append({start, y - start});
            start = -1;
        }
    }
    return bands;
}

// The picture behind a data URL.
QImage DecodeDataUrl(const QString& AUrl) {
    const QString prefix = QStringLiteral("data:image/png;base64,");
    // Any other prefix, including another image type, gives a null picture, which then fails the
    // caller's comparison.
    if (!AUrl.startsWith(prefix))
        return QImage();
    // fromBase64 in its default mode skips characters outside the alphabet, so the CRLF breaks
    // inside the URL do not stop the whole picture from decoding.
    return QImage::fromData(QByteArray::fromBase64(AUrl.mid(prefix.size()).toLatin1()), "PNG");
}

// The pane width used by the fixture tests lies inside the 200 to 1600 range, so widthIsClamped's
// rows show it is kept as is.
constexpr int FixtureWidth = 600;

} // namespace

// Each private slot is one test. A slot ending in _data supplies the rows for the slot of the same
// name without the suffix.
class TestRtfPreview : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void widthIsClamped_data();
    void widthIsClamped();
    void contentHeight_data();
    void contentHeight();
    void dataUrlLines_data();
    void dataUrlLines();
    void previewHtml();
    void previewHtmlWithoutPicture_data();
    void previewHtmlWithoutPicture();
    void fixturesDrawWithMargins_data();
    void fixturesDrawWithMargins();
    void boldIsDarker();
    void colouredWordInItsColour();
    void pictureAndTableDrawn();
    void pagesNeverCutALine();
    void pictureTallerThanAPageContinues();
    void longDocumentStopsAtStripLimit();
    void malformedInput_data();
    void malformedInput();
};

// The rows show RenderRtfPicture keeping the width between 200 and 1600. Anything below, negative
// widths included, becomes 200, anything above becomes 1600, and both bounds themselves pass
// unchanged.
void TestRtfPreview::widthIsClamped_data() {
    QTest::addColumn<int>("paneWidth");
    QTest::addColumn<int>("pictureWidth");
    QTest::newRow("150 gives 200") << 150 << 200;
    QTest::newRow("negative gives 200") << -40 << 200;
    QTest::newRow("200") << 200 << 200;
    QTest::newRow("777") << 777 << 777;
    QTest::newRow("1600") << 1600 << 1600;
    QTest::newRow("2000 gives 1600") << 2000 << 1600;
}

void TestRtfPreview::widthIsClamped() {
    QFETCH(int, paneWidth);
    QFETCH(int, pictureWidth);
    // bold.rtf serves only as some text to draw; only the width is compared exactly.
    const QImage picture = RenderRtfPicture(Fixture("bold.rtf"), paneWidth);
    QCOMPARE(picture.width(), pictureWidth);
    // The page is the pane's width: the text wraps inside it, so narrow panes grow taller.
    QVERIFY(picture.height() > 0);
}

void TestRtfPreview::contentHeight_data() {
    // Expected is one more than the lowest row holding any pixel that is not pure white, or 0 when
    // there is none.
    QTest::addColumn<QImage>("image");
    QTest::addColumn<int>("expected");
    QImage white(20, 10, QImage::Format_RGB32);
    white.fill(Qt::white);
    QTest::newRow("all white") << white << 0;
    QImage middle = white;
    middle.setPixel(7, 3, qRgb(0, 0, 0));
    // A dark pixel in row 3 gives 4, the number of rows down to and including it.
    QTest::newRow("dark pixel in row 3") << middle << 4;
    QImage bottom = white;
    bottom.setPixel(19, 9, qRgb(255, 255, 254));
    // Even (255, 255, 254), one step off white, counts as content. The match is against exact
    // white, not a darkness threshold.
    QTest::newRow("near white in the last row") << bottom << 10;
    QImage twoRows = middle;
    twoRows.setPixel(0, 6, qRgb(255, 0, 255));
    // Rows 3 and 6 both hold colour, and 7 shows that the lowest one decides.
    QTest::newRow("lowest row decides") << twoRows << 7;
    QImage alpha(5, 5, QImage::Format_ARGB32);
    alpha.fill(qRgba(255, 255, 255, 255));
    // A fully transparent white pixel still counts as white, so only red, green and blue are
    // compared.
    alpha.setPixel(2, 4, qRgba(255, 255, 255, 0));
    QTest::newRow("alpha byte ignored") << alpha << 0;
    // A null picture has no rows, so its height is 0.
    QTest::newRow("empty picture") << QImage() << 0;
    QImage onePixel(1, 1, QImage::Format_RGB32);
    onePixel.fill(Qt::black);
    QTest::newRow("one black pixel") << onePixel << 1;
}

void TestRtfPreview::contentHeight() {
    QFETCH(QImage, image);
    QFETCH(int, expected);
    QCOMPARE(ContentHeight(image), expected);
}

void TestRtfPreview::dataUrlLines_data() {
    QTest::addColumn<QSize>("size");
    // A 1 x 1 picture gives the shortest URL, and a 97 x 61 one gives Base64 that runs over many
    // lines.
    QTest::newRow("one line of Base64") << QSize(1, 1);
    QTest::newRow("many lines") << QSize(97, 61);
}

void TestRtfPreview::dataUrlLines() {
    QFETCH(QSize, size);
    QImage image(size, QImage::Format_RGB32);
    // Every channel stays in 0 to 255: at most 96 * 2 = 192 and 60 * 3 = 180, and the blue product
    // keeps only its low byte. The varied pixels make the pixel-by-pixel round trip meaningful.
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x * 2, y * 3, (x * y) & 0xFF));
    const QString url = BitmapToPngDataUrl(image);
    const QString prefix = QStringLiteral("data:image/png;base64,");
    QVERIFY(url.startsWith(prefix));
    // After the prefix, the data is split on CRLF. Every line but the last must be exactly 76
    // characters, the last one 1 to 76, and no lone CR or LF may remain.
    const QStringList lines = url.mid(prefix.size()).split(QStringLiteral("\r\n"));
    for (int i = 0; i < lines.size(); ++i) {
        if (i + 1 < lines.size())
            QCOMPARE(lines.at(i).size(), 76);
        else
            QVERIFY(lines.at(i).size() >= 1 && lines.at(i).size() <= 76);
        QVERIFY(!lines.at(i).contains(u'\n') && !lines.at(i).contains(u'\r'));
    }
    const QImage decoded = DecodeDataUrl(url);
    // The PNG round trip must be lossless. The decoded picture may come back in another pixel
    // format, hence the conversion before comparing.
    QCOMPARE(decoded.convertToFormat(QImage::Format_RGB32), image);
    // A null picture gives an empty string, not a prefix followed by no data.
    QCOMPARE(BitmapToPngDataUrl(QImage()), QString());
}

void TestRtfPreview::previewHtml() {
    // The text argument is "ignored" and appears nowhere in the expected HTML: when a picture is
    // drawn, the output is fixed text wrapped around the data URL.
    const QString html = RtfToPreviewHtml(Fixture("color.rtf"), QStringLiteral("ignored"), 640);
    const QString head = QStringLiteral(
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>html,body{margin:0;padding:0;"
        "background:#fff;}img{display:block;max-width:100%;height:auto;image-rendering:auto;}"
        "</style></head><body><img alt=\"RTF Preview\" src=\"");
    const QString tail = QStringLiteral("\" style=\"width:100%;\"></body></html>");
    // Fixed lengths catch any edit to the expected head or tail text, which the slicing below
    // depends on.
    QCOMPARE(head.size(), 218);
    QCOMPARE(tail.size(), 36);
    QVERIFY(html.startsWith(head));
    QVERIFY(html.endsWith(tail));
    // The URL is whatever lies between the head and the tail.
    const QString url = html.mid(head.size(), html.size() - head.size() - tail.size());
    const QImage picture = DecodeDataUrl(url);
    QCOMPARE(picture.width(), 640);
    QVERIFY(picture.height() > 0);
    // The HTML must embed the very picture RenderRtfPicture draws at the same width.
    QCOMPARE(picture.convertToFormat(QImage::Format_RGB32),
             RenderRtfPicture(Fixture("color.rtf"), 640));
}

void TestRtfPreview::previewHtmlWithoutPicture_data() {
    QTest::addColumn<QByteArray>("bytes");
    // Every row here yields no drawn text: no bytes, bytes that are not RTF, a font table alone,
    // or only hidden text.
    QTest::newRow("no bytes") << QByteArray();
    QTest::newRow("not RTF") << QByteArray("plain words, not RTF");
    QTest::newRow("RTF without text") << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}}");
    QTest::newRow("only hidden text") << QByteArray("{\\rtf1 {\\v invisible}}");
}

void TestRtfPreview::previewHtmlWithoutPicture() {
    QFETCH(QByteArray, bytes);
    // Empty, so the pane shows the plain text instead.
    QCOMPARE(RtfToPreviewHtml(bytes, QStringLiteral("plain <text>"), 500), QString());
    // Whatever empties the HTML also leaves the picture null, so both entry points agree.
    QVERIFY(RenderRtfPicture(bytes, 500).isNull());
}

void TestRtfPreview::fixturesDrawWithMargins_data() {
    QTest::addColumn<QString>("fixture");
    // Fixtures of every kind (bold, colour, table, list, picture, Cyrillic and multi-page) must
    // all keep the margins.
    for (const char* name : {"bold.rtf", "color.rtf", "table.rtf", "list.rtf", "picture.rtf",
                             "cyrillic.rtf", "pages.rtf"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestRtfPreview::fixturesDrawWithMargins() {
    QFETCH(QString, fixture);
    const QImage picture = RenderRtfPicture(Fixture(fixture), FixtureWidth);
    QVERIFY(!picture.isNull());
    QCOMPARE(picture.width(), FixtureWidth);
    // The inner area starts 12 pixels in and leaves 12 at each side. The margin checks below use
    // 12 rows at the top and 11 columns at each side.
    const QRect inside(12, 12, FixtureWidth - 24, picture.height() - 12);
    QVERIFY(CountPixels(picture, inside, IsDark) > 50);
    // Nothing in the margins left, right and above the text.
    QCOMPARE(CountPixels(picture, QRect(0, 0, FixtureWidth, 12), IsDark), 0);
    QCOMPARE(CountPixels(picture, QRect(0, 0, 11, picture.height()), IsDark), 0);
    QCOMPARE(CountPixels(picture, QRect(FixtureWidth - 11, 0, 11, picture.height()), IsDark), 0);
    // The bottom row is the last one drawn on.
    QCOMPARE(ContentHeight(picture), picture.height());
}

void TestRtfPreview::boldIsDarker() {
    // The same sentence twice: regular, then bold.
    const QImage picture = RenderRtfPicture(Fixture("bold.rtf"), FixtureWidth);
    // bold.rtf must draw exactly two bands, one per sentence, so text wrapping onto a third line
    // fails here before any pixels are compared.
    const QList<QPair<int, int>> bands = TextBands(picture);
    QCOMPARE(bands.size(), 2);
    auto darkIn = [&](const QPair<int, int>& ABand) {
        return CountPixels(picture, QRect(0, ABand.first, FixtureWidth, ABand.second), IsDark);
    };
    const int regular = darkIn(bands.at(0));
    const int bold = darkIn(bands.at(1));
    // The bold line needs over 30% more dark pixels than the regular one, computed in integers: a
    // regular count of 1000 needs bold above 1300.
    QVERIFY2(bold > regular * 13 / 10,
             qPrintable(QStringLiteral("%1 vs %2").arg(bold).arg(regular)));
}

void TestRtfPreview::colouredWordInItsColour() {
    const QImage coloured = RenderRtfPicture(Fixture("color.rtf"), FixtureWidth);
    const QRect all = coloured.rect();
    // Over 40 red pixels show the coloured word in red, and the dark count shows the rest of the
    // text in black.
    QVERIFY(CountPixels(coloured, all, IsRed) > 40);
    QVERIFY(CountPixels(coloured, all, IsDark) > 40); // the other words stay black
    const QImage black = RenderRtfPicture(Fixture("bold.rtf"), FixtureWidth);
    // bold.rtf sets no colour, so not a single pixel may pass as red.
    QCOMPARE(CountPixels(black, black.rect(), IsRed), 0);
}

void TestRtfPreview::pictureAndTableDrawn() {
    const QImage withPicture = RenderRtfPicture(Fixture("picture.rtf"), FixtureWidth);
    // The 60 x 30 blue picture, drawn at its intended size.
    const int blue = CountPixels(withPicture, withPicture.rect(), IsBlue);
    // scale is the logical DPI over 96, and the expected area grows with its square. 60 x 30 =
    // 1800 pixels at 96 DPI, or 4050 at 144 DPI, with up to 200 pixels allowed either way.
    const qreal scale = QImage(1, 1, QImage::Format_RGB32).logicalDpiX() / 96.0;
    QVERIFY2(qAbs(blue - 1800 * scale * scale) < 200, qPrintable(QString::number(blue)));

    // A 3 x 3 table with borders draws four long horizontal rules.
    const QImage table = RenderRtfPicture(Fixture("table.rtf"), FixtureWidth);
    // A row counts as ruled when it holds at least 100 consecutive pixels with gray below 200. A
    // rule several rows thick is counted once, because only a change from unruled to ruled adds
    // one. Three rows of cells sharing borders give four rules.
    int rules = 0;
    bool previousRuled = false;
    for (int y = 0; y < table.height(); ++y) {
        int run = 0;
        int longest = 0;
        for (int x = 0; x < table.width(); ++x) {
            run = qGray(table.pixel(x, y)) < 200 ? run + 1 : 0;
            longest = qMax(longest, run);
        }
        const bool ruled = longest >= 100;
        if (ruled && !previousRuled)
            ++rules;
        previousRuled = ruled;
    }
    QCOMPARE(rules, 4);
}

void TestRtfPreview::pagesNeverCutALine() {
    // 120 paragraphs "Hg line NNNN ...", more than three pages.
    const QImage picture = RenderRtfPicture(Fixture("pages.rtf"), FixtureWidth);
    // More than 3 * 1200 rows means over three pages. The upper bound is the 12000-row cap.
    QVERIFY(picture.height() > 3 * 1200);
    QVERIFY(picture.height() < 12000);
    const QList<QPair<int, int>> bands = TextBands(picture);
    // 120 bands, one per paragraph, shows that no line was dropped or merged with another.
    QCOMPARE(bands.size(), 120);
    // A line cut at a page end would leave two shorter bands.
    for (const auto& band : bands)
        QVERIFY2(
            qAbs(band.second - bands.first().second) <= 1,
            qPrintable(QStringLiteral("band at %1 is %2 rows").arg(band.first).arg(band.second)));
}

void TestRtfPreview::pictureTallerThanAPageContinues() {
    // A solid blue picture 3000 rows tall, saved as PNG and embedded as hex in a \pict group.
    QImage tall(50, 3000, QImage::Format_RGB32);
    tall.fill(QColor(0, 0, 255));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(tall.save(&buffer, "PNG"));
    const QImage picture =
        RenderRtfPicture("{\\rtf1 {\\pict\\pngblip " + png.toHex() + "}}", FixtureWidth);
    // Cut where each page ends, continued on the next: every row of it is drawn once.
    int blueRows = 0;
    for (int y = 0; y < picture.height(); ++y)
        if (IsBlue(picture.pixel(30, y)))
            ++blueRows;
    // Exactly 3000 blue rows means no row was repeated or lost where the picture was cut.
    QCOMPARE(blueRows, 3000);
    // Beyond the picture itself, fewer than 3 * 24 = 72 rows may go to margins and page breaks.
    QVERIFY(picture.height() < 3000 + 3 * 24);
}

void TestRtfPreview::longDocumentStopsAtStripLimit() {
    // 400 paragraphs: more than 12000 rows would hold.
    const QImage picture = RenderRtfPicture(Fixture("long.rtf"), FixtureWidth);
    // The picture stops at the 12000-row cap but fills more than 12000 - 1200 = 10800 rows, so it
    // ends within one page of the limit.
    QVERIFY(picture.height() <= 12000);
    QVERIFY(picture.height() > 12000 - 1200);
    const QList<QPair<int, int>> bands = TextBands(picture);
    // Between 250 and 400 bands: many lines are drawn, but not all 400 paragraphs fit.
    QVERIFY(bands.size() > 250);
    QVERIFY(bands.size() < 400);
    // Equal band heights, within one row, show the last line drawn before the cap was not cut
    // short.
    for (const auto& band : bands)
        QVERIFY(qAbs(band.second - bands.first().second) <= 1);
    // A wider page holds the same lines in fewer rows: still bounded.
    QVERIFY(RenderRtfPicture(Fixture("long.rtf"), 2000).height() <= 12000);
}

void TestRtfPreview::malformedInput_data() {
    QTest::addColumn<QByteArray>("rtf");
    // drawsText says whether a picture must come out. Every row must return without crashing, and
    // a drawn picture must keep the width and the 12000-row cap.
    QTest::addColumn<bool>("drawsText");
    const QByteArray table = Fixture("table.rtf");
    QTest::newRow("unclosed groups") << QByteArray("{\\rtf1 {\\b bold {\\i more") << true;
    QTest::newRow("closing braces too many") << QByteArray("{\\rtf1 a}}}}} b}") << true;
    // The first two thirds of a real table fixture, cut off partway through.
    QTest::newRow("truncated office document") << table.left(table.size() * 2 / 3) << true;
    QTest::newRow("truncated hex escape") << QByteArray("{\\rtf1 text\\'4") << true;
    QTest::newRow("backslash at the end") << QByteArray("{\\rtf1 text\\") << true;
    QTest::newRow("absurd font size") << QByteArray("{\\rtf1\\fs99999999 Huge}") << true;
    QTest::newRow("absurd negative numbers")
        << QByteArray("{\\rtf1\\fs-5\\li-99999999\\fi-99999999\\sb-7 x\\u-99999999?y}") << true;
    QTest::newRow("number of many digits")
        << QByteArray("{\\rtf1\\fs" + QByteArray(5000, '9') + " z}") << true;
    QTest::newRow("huge cell boundaries")
        << QByteArray("{\\rtf1\\trowd\\cellx99999999\\cellx-5\\intbl a\\cell b\\cell\\row}")
        << true;
    QTest::newRow("cells without a row")
        << QByteArray("{\\rtf1\\cell\\cell\\intbl x\\cell\\row\\row\\row y}") << true;
    QTest::newRow("many cells") << QByteArray("{\\rtf1\\trowd\\intbl " +
                                              QByteArray("c\\cell ").repeated(500) + "\\row}")
                                << true;
    // 200000 nested groups that close, and 100000 that never close, must still draw their text.
    QTest::newRow("deep nesting") << QByteArray("{\\rtf1 " + QByteArray(200000, '{') + "deep" +
                                                QByteArray(200000, '}') + "}")
                                  << true;
    QTest::newRow("deep nesting never closed")
        << QByteArray("{\\rtf1 " + QByteArray("{\\b ").repeated(100000) + "x") << true;
    QTest::newRow("binary length beyond the data")
        << QByteArray("{\\rtf1 a{\\*\\x\\bin99999999 ") << true;
    QTest::newRow("negative binary length") << QByteArray("{\\rtf1 a{\\pict\\bin-5 }b}") << true;
    QTest::newRow("truncated picture")
        << QByteArray("{\\rtf1 a{\\pict\\pngblip 89504e470d0a1a0a0000000d4948}b}") << true;
    QTest::newRow("picture of odd hex length")
        << QByteArray("{\\rtf1 a{\\pict\\pngblip\\picwgoal99999999 123}b}") << true;
    QTest::newRow("unicode skip larger than the text")
        << QByteArray("{\\rtf1 a{\\uc99999999\\u1055 bcdef}g}") << true;
    QTest::newRow("control word of many letters")
        << QByteArray("{\\rtf1 \\" + QByteArray(100000, 'a') + " w}") << true;
    // The explicit length of 11 keeps the NUL byte and the text after it in the array.
    QTest::newRow("nul bytes") << QByteArray("{\\rtf1 a\0b}", 11) << true;
    // Only these two rows draw nothing: a bare header, and text lying wholly inside a starred
    // destination.
    QTest::newRow("header only") << QByteArray("{\\rtf") << false;
    QTest::newRow("everything skipped") << QByteArray("{\\rtf1{\\*\\x text}}") << false;
}

void TestRtfPreview::malformedInput() {
    QFETCH(QByteArray, rtf);
    QFETCH(bool, drawsText);
    const QImage picture = RenderRtfPicture(rtf, 400);
    QCOMPARE(!picture.isNull(), drawsText);
    if (drawsText) {
        QCOMPARE(picture.width(), 400);
        QVERIFY(picture.height() <= 12000);
    }
    // The HTML must be empty exactly when no picture is drawn.
    QCOMPARE(RtfToPreviewHtml(rtf, QStringLiteral("text"), 400).isEmpty(), !drawsText);
}

QTEST_MAIN(TestRtfPreview)
#include "test_rtf_preview.moc"
