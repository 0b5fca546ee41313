#pragma once

// The size of the picture an RTF preview page carries in its data URL; an empty size when the
// page has none.
#include <QByteArray>
#include <QImage>
#include <QSize>

inline QSize RtfPictureSize(const QByteArray& APage) {
    const QByteArray start("src=\"data:image/png;base64,");
    const qsizetype from = APage.indexOf(start);
    if (from < 0)
        return {};
    const qsizetype to = APage.indexOf('"', from + start.size());
    if (to < 0)
        return {};
    // the Base64 text is broken into lines, which decoding skips
    const QByteArray png =
        QByteArray::fromBase64(APage.mid(from + start.size(), to - from - start.size()));
    return QImage::fromData(png, "PNG").size();
}
