/*
 * Gathers one picture's kind, goal size, scale and data while the reader is inside a "\pict"
 * group. Finish then decodes PNG or JPEG bytes, works out their size in pixels and adds them as a
 * numbered document resource. Start must come before the words and data of each picture, because
 * Finish uses everything gathered since the last Start.
 */
#include "ui/preview/RtfPictures.h"

#include <QImage>
#include <QTextDocument>
#include <QUrl>

#include "ui/preview/RtfTokenizer.h"

namespace {

constexpr int MaxPictureSide = 12000;

} // namespace

void TRtfPictureReader::ReadWord(const QByteArray& AWord, bool AHasParam, int AParam) {
    using RtfLimits::MaxTwips;
    if (AWord == "pngblip")
        FPicture.Kind = "PNG";
    else if (AWord == "jpegblip")
        FPicture.Kind = "JPEG";
    else if (AWord == "emfblip" || AWord == "wmetafile" || AWord == "dibitmap" ||
             AWord == "wbitmap" || AWord == "macpict" || AWord == "pmmetafile")
        FPicture.Kind.clear();
    else if (AWord == "picwgoal")
        FPicture.GoalWidth = qBound(0, AParam, MaxTwips);
    else if (AWord == "pichgoal")
        FPicture.GoalHeight = qBound(0, AParam, MaxTwips);
    else if (AWord == "picscalex" && AHasParam)
        FPicture.ScaleX = qBound(1, AParam, 1000);
    else if (AWord == "picscaley" && AHasParam)
        FPicture.ScaleY = qBound(1, AParam, 1000);
}

void TRtfPictureReader::AppendHex(uchar AByte) {
    if (IsRtfHexDigit(char(AByte)))
        FPicture.Hex.append(char(AByte));
}

std::optional<QTextImageFormat> TRtfPictureReader::Finish(QTextDocument* ADocument,
                                                          const TRtfLengths& ALengths) {
    if (FPicture.Kind.isEmpty())
        return std::nullopt;
    // Data given after "\bin" is used in preference to hex digits. An odd trailing hex digit is
    // dropped because fromHex needs pairs of digits.
    QByteArray bytes = FPicture.Binary;
    if (bytes.isEmpty()) {
        QByteArray hex = FPicture.Hex;
        if (hex.size() % 2 != 0)
            hex.chop(1);
        bytes = QByteArray::fromHex(hex);
    }
    QImage image = QImage::fromData(bytes, FPicture.Kind.constData());
    if (image.isNull())
        return std::nullopt;
    qreal width = FPicture.GoalWidth > 0 ? ALengths.Pixels(FPicture.GoalWidth) : image.width();
    qreal height = FPicture.GoalHeight > 0 ? ALengths.Pixels(FPicture.GoalHeight) : image.height();
    // Scales are percentages. For example, a goal width of 1440 twips at 96 DPI gives 96 px, and
    // "\picscalex50" halves that to 48.
    width = width * FPicture.ScaleX / 100;
    height = height * FPicture.ScaleY / 100;
    // A picture wider than the page is shrunk to it, keeping its proportions.
    const qreal available = ADocument->textWidth();
    // The shrink keeps proportions: a picture of 800x400 on a page 600 wide becomes 600x300.
    if (available > 0 && width > available) {
        height = height * available / width;
        width = available;
    }
    width = qBound<qreal>(1, width, MaxPictureSide);
    height = qBound<qreal>(1, height, MaxPictureSide);
    // The pre-increment makes the first name "rtfpicture:1" and keeps every name from this reader
    // distinct.
    const QUrl name(QStringLiteral("rtfpicture:%1").arg(++FPictureCount));
    ADocument->addResource(QTextDocument::ImageResource, name, image);
    QTextImageFormat format;
    format.setName(name.toString());
    format.setWidth(width);
    format.setHeight(height);
    return format;
}
