/*
 * Turns RTF bytes into one image and wraps that image in an HTML page as a PNG data URL.
 * RenderRtfPicture lays the document out at a clamped width and collects the vertical extent of
 * every line. From these it derives the heights where a page may end, then draws page after page,
 * crops each page's white bottom rows and stacks the pages into one strip. Each page is at most
 * PageHeight tall and the strip's total is capped by StripHeight, so the last page may be shorter.
 */
#include "ui/preview/RtfPreview.h"

#include "capture/PngEncoder.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <vector>

#include "ui/preview/PreviewText.h"
#include "ui/preview/RtfReader.h"

using namespace RtfPreviewLimits;

namespace {

constexpr int Base64LineLength = 76;
// A page whose remaining height is this small or smaller takes no more text.
constexpr int MinPageHeight = 2 * Margin;

// The picture fills the view's width and keeps its aspect ratio; the data URL goes between this
// head and PictureTail.
const QString PictureHead = QStringLiteral(
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>html,body{margin:0;padding:0;"
    "background:#fff;}img{display:block;max-width:100%;height:auto;image-rendering:auto;}"
    "</style></head><body><img alt=\"RTF Preview\" src=\"");
const QString PictureTail = QStringLiteral("\" style=\"width:100%;\"></body></html>");

struct TLineSpan {
    qreal Top;
    qreal Bottom;
};

// Vertical extents of every laid-out line, table cells included, sorted by their tops.
std::vector<TLineSpan> LineSpans(QTextDocument& ADocument) {
    std::vector<TLineSpan> spans;
    QAbstractTextDocumentLayout* layout = ADocument.documentLayout();
    for (QTextBlock block = ADocument.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* textLayout = block.layout();
        if (!textLayout)
            continue;
        const qreal blockTop = layout->blockBoundingRect(block).top();
        for (int i = 0; i < textLayout->lineCount(); ++i) {
            const QTextLine line = textLayout->lineAt(i);
            const qreal top = blockTop + line.y();
            // A line's y is relative to its block, so the block's top from the document layout is
            // added to get document coordinates.
            spans.push_back({top, top + line.height()});
        }
    }
    std::sort(spans.begin(), spans.end(),
              [](const TLineSpan& a, const TLineSpan& b) { return a.Top < b.Top; });
    return spans;
}

// Where a page may end: at the top of a line that no other line overlaps (lines of a table
// row's cells lie side by side), and at the end of the document.
std::vector<qreal> PageBreaks(const std::vector<TLineSpan>& ASpans, qreal ADocumentEnd) {
    std::vector<qreal> breaks;
    qreal lowestBottom = 0;
    for (const TLineSpan& span : ASpans) {
        // A top that is not above any earlier bottom (allowing 0.5 px) is clear of every line
        // before it. For example, with one cell holding a line from 0 to 40 and the next cell
        // holding lines at 0–20 and 20–40, the line at 20 is no break but the next row at 40 is. A
        // top of 0 is skipped because a page ending there would be empty.
        if (span.Top >= lowestBottom - 0.5 && span.Top > 0)
            breaks.push_back(span.Top);
        lowestBottom = qMax(lowestBottom, span.Bottom);
    }
    breaks.push_back(ADocumentEnd);
    return breaks;
}

// The end of a page that starts at ATop and has AHeight for text: the last break that fits.
// When none fits, a full page cuts through the line that is taller than it; a shorter page
// (the strip's last) ends the picture, returning ATop.
qreal PageEnd(const std::vector<qreal>& ABreaks, qreal ATop, qreal AHeight, bool AFullPage) {
    const qreal limit = ATop + AHeight;
    // upper_bound finds the first break beyond the limit, so the break before it is the last one
    // that fits. For example, breaks at 300, 700 and 1100, with top 0 and height 1176, give 1100.
    // Breaks at or before ATop are rejected because they would give an empty page.
    auto it = std::upper_bound(ABreaks.begin(), ABreaks.end(), limit + 0.01);
    if (it != ABreaks.begin()) {
        const qreal end = *(it - 1);
        if (end > ATop + 0.01)
            return end;
    }
    return AFullPage ? limit : ATop;
}

QImage DrawPage(QTextDocument& ADocument, int AWidth, int AHeight, qreal ATop, qreal AEnd) {
    QImage page(AWidth, AHeight, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.setRenderHint(QPainter::Antialiasing);
    // The margin shifts the text right and down, and subtracting ATop scrolls the document so that
    // ATop lands at the page's top margin. The clip stops lines below AEnd, which belong to the
    // next page, from being drawn.
    painter.translate(Margin, Margin - ATop);
    const QRectF clip(-Margin, ATop, AWidth, AEnd - ATop);
    painter.setClipRect(clip);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = clip;
    context.palette.setColor(QPalette::Text, Qt::black);
    ADocument.documentLayout()->draw(&painter, context);
    return page;
}

} // namespace

int RtfPictureWidth(int APaneWidth) {
    return qBound(MinWidth, APaneWidth, MaxWidth);
}

QFont RtfDefaultFont() {
    QFont font;
    font.setFamilies(
        {QStringLiteral("Segoe UI"), QStringLiteral("Noto Sans"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(10);
    return font;
}

QImage RenderRtfPicture(const QByteArray& ARtfBytes, int APaneWidth) {
    if (ARtfBytes.isEmpty())
        return QImage();
    const int width = RtfPictureWidth(APaneWidth);
    QTextDocument document;
    document.setDocumentMargin(0);
    // Pictures are shrunk to the document's textWidth while they are read, so the width is set
    // before reading.
    document.setTextWidth(width - 2 * Margin);
    if (!ReadRtfIntoDocument(ARtfBytes, &document, RtfDefaultFont()))
        return QImage();
    document.setTextWidth(width - 2 * Margin);
    const qreal documentEnd = document.size().height();
    const std::vector<qreal> breaks = PageBreaks(LineSpans(document), documentEnd);

    std::vector<QImage> pages;
    int used = 0;
    qreal top = 0;
    while (top < documentEnd - 0.01) {
        // Pages are full height until the strip runs short. For example, with 11000 rows used, the
        // next page is 1000 high and counts as not full.
        const int pageHeight = qMin(PageHeight, StripHeight - used);
        if (pageHeight <= MinPageHeight)
            break;
        // The text height leaves out the top and bottom margins. A page that is not full and
        // cannot fit its next line ends the picture instead of cutting through that line.
        const qreal end = PageEnd(breaks, top, pageHeight - 2 * Margin, pageHeight == PageHeight);
        if (end <= top)
            break;
        QImage page = DrawPage(document, width, pageHeight, top, end);
        const int pageUsed = ContentHeight(page);
        if (pageUsed == 0)
            break; // a page of nothing but white ends the picture
        pages.push_back(page.copy(0, 0, width, pageUsed));
        used += pageUsed;
        top = end;
    }
    if (used == 0)
        return QImage();
    QImage strip(width, used, QImage::Format_RGB32);
    QPainter painter(&strip);
    int y = 0;
    for (const QImage& page : pages) {
        painter.drawImage(0, y, page);
        y += page.height();
    }
    return strip;
}

QString RtfToPreviewHtml(const QByteArray& ARtfBytes, const QString& APlainText, int AWidth) {
    const QImage picture = RenderRtfPicture(ARtfBytes, AWidth);
    if (picture.isNull())
        return QString();
    const QString url = BitmapToPngDataUrl(picture);
    if (!url.isEmpty())
        return PictureHead + url + PictureTail;
    if (APlainText.isEmpty())
        return QString();
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body><pre>") +
           HtmlEscape(APlainText) + QStringLiteral("</pre></body></html>");
}

int ContentHeight(const QImage& AImage) {
    if (AImage.width() < 1 || AImage.height() < 1)
        return 0;
    const QImage image =
        AImage.format() == QImage::Format_RGB32 || AImage.format() == QImage::Format_ARGB32
            ? AImage
            : AImage.convertToFormat(QImage::Format_ARGB32);
    for (int y = image.height() - 1; y >= 0; --y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        // Masking off the alpha byte compares only RGB with white. Scanning from the bottom
        // returns at the first row that holds any non-white pixel; for example, it returns 41 when
        // row 40 is the lowest such row.
        for (int x = 0; x < image.width(); ++x)
            if ((row[x] & 0x00FFFFFF) != 0x00FFFFFF)
                return y + 1;
    }
    return 0;
}

QString BitmapToPngDataUrl(const QImage& AImage) {
    if (AImage.width() < 1 || AImage.height() < 1)
        return QString();
    const QByteArray png = EncodePng(AImage);
    if (png.isEmpty())
        return QString();
    const QByteArray base64 = png.toBase64();
    QString url = QStringLiteral("data:image/png;base64,");
    // Reserves room for the Base64 text plus two characters for each line break.
    url.reserve(url.size() + base64.size() + base64.size() / Base64LineLength * 2);
    for (qsizetype at = 0; at < base64.size(); at += Base64LineLength) {
        if (at > 0)
            url += QStringLiteral("\r\n");
        url += QString::fromLatin1(base64.mid(at, Base64LineLength));
    }
    return url;
}
