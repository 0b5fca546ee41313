#include "ui/preview/RtfFormats.h"

#include <QImage>

#include <algorithm>

int ClampTwips(int AValue) {
    return qBound(-RtfLimits::MaxTwips, AValue, RtfLimits::MaxTwips);
}

TRtfLengths::TRtfLengths() {
    const QImage probe(1, 1, QImage::Format_RGB32);
    FPixelsPerTwip = probe.logicalDpiX() / 1440.0;
}

QTextCharFormat RtfCharFormat(const TRtfCharState& AChar, const QString& AFamily,
                              const QColor& AForeground, const QColor& ABackground) {
    QTextCharFormat format;
    if (!AFamily.isEmpty())
        format.setFontFamilies({AFamily});
    format.setFontPointSize(AChar.HalfPoints / 2.0);
    if (AChar.Bold)
        format.setFontWeight(QFont::Bold);
    format.setFontItalic(AChar.Italic);
    format.setFontUnderline(AChar.Underline);
    format.setFontStrikeOut(AChar.Strike);
    if (AForeground.isValid())
        format.setForeground(AForeground);
    if (ABackground.isValid())
        format.setBackground(ABackground);
    if (AChar.Script > 0)
        format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (AChar.Script < 0)
        format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    return format;
}

QTextBlockFormat RtfBlockFormat(const TRtfParaState& APara, const TRtfLengths& ALengths) {
    QTextBlockFormat format;
    format.setAlignment(APara.Align);
    const qreal left = qMax<qreal>(0, ALengths.Pixels(APara.LeftTwips));
    format.setLeftMargin(left);
    format.setRightMargin(qMax<qreal>(0, ALengths.Pixels(APara.RightTwips)));
    // A hanging first line may reach back to the page's edge, not beyond it.
    format.setTextIndent(qMax<qreal>(-left, ALengths.Pixels(APara.FirstTwips)));
    format.setTopMargin(ALengths.Pixels(APara.BeforeTwips));
    format.setBottomMargin(ALengths.Pixels(APara.AfterTwips));
    // RTF measures tab stops from the text's left edge, Qt from where the line starts; the
    // stops are placed for the first line, which is where list bullets and numbers stand.
    const int lineStart = APara.LeftTwips + qMax(-APara.LeftTwips, APara.FirstTwips);
    QList<int> stops;
    for (int twips : APara.TabTwips)
        if (twips > lineStart)
            stops.append(twips - lineStart);
    if (APara.FirstTwips < 0 && APara.LeftTwips > lineStart)
        stops.append(APara.LeftTwips - lineStart); // a hanging indent is a tab stop too
    std::sort(stops.begin(), stops.end());
    QList<QTextOption::Tab> tabs;
    for (int twips : stops)
        tabs.append(QTextOption::Tab(ALengths.Pixels(twips), QTextOption::LeftTab));
    if (!tabs.isEmpty())
        format.setTabPositions(tabs);
    return format;
}
