#include "platform/ClipboardBlocks.h"

#include <QtEndian>

#include <cctype>

namespace {

constexpr int DropFilesHeaderSize = 20;

QByteArray Utf16Bytes(const QString& AText) {
    QByteArray bytes;
    bytes.reserve((AText.size() + 1) * 2);
    for (QChar c : AText) {
        char unit[2];
        qToLittleEndian<quint16>(c.unicode(), unit);
        bytes.append(unit, 2);
    }
    return bytes;
}

void AppendUtf16Nul(QByteArray& ABytes) {
    ABytes.append(2, '\0');
}

// The UTF-16 units from AOffset up to (not including) the first NUL unit, or to the end.
QString Utf16UpToNul(const QByteArray& ABlock, qsizetype AOffset, qsizetype* AEnd = nullptr) {
    QString text;
    qsizetype i = AOffset;
    for (; i + 1 < ABlock.size(); i += 2) {
        const quint16 unit = qFromLittleEndian<quint16>(ABlock.constData() + i);
        if (unit == 0)
            break;
        text.append(QChar(unit));
    }
    if (AEnd)
        *AEnd = i;
    return text;
}

void AppendHeaderLine(QByteArray& AHeader, const char* AName, qsizetype AValue) {
    AHeader += AName;
    AHeader += QByteArray::number(AValue).rightJustified(10, '0');
    AHeader += "\r\n";
}

// The value of a "Name:number" header line, or -1.
qsizetype HeaderValue(const QByteArray& AHeader, const QByteArray& AName) {
    const qsizetype at = AHeader.indexOf(AName + ':');
    if (at < 0)
        return -1;
    qsizetype i = at + AName.size() + 1;
    qsizetype end = i;
    while (end < AHeader.size() && (AHeader.at(end) == '-' || isdigit(uchar(AHeader.at(end)))))
        ++end;
    bool ok = false;
    const qsizetype value = AHeader.mid(i, end - i).toLongLong(&ok);
    return ok ? value : -1;
}

} // namespace

QByteArray MakeUnicodeTextBlock(const QString& AText) {
    QByteArray block = Utf16Bytes(AText);
    AppendUtf16Nul(block);
    return block;
}

QString TextOfUnicodeTextBlock(const QByteArray& ABlock) {
    return Utf16UpToNul(ABlock, 0);
}

QByteArray MakeAnsiTextBlock(const QString& AText) {
    QByteArray block;
    block.reserve(AText.size() + 1);
    for (QChar c : AText)
        block.append(c.unicode() <= 0xFF ? char(c.unicode()) : '?');
    block.append('\0');
    return block;
}

QString TextOfAnsiTextBlock(const QByteArray& ABlock) {
    const qsizetype nul = ABlock.indexOf('\0');
    return QString::fromLatin1(nul < 0 ? ABlock : ABlock.left(nul));
}

QByteArray MakeDropFilesBlock(const QStringList& APaths) {
    QByteArray block(DropFilesHeaderSize, '\0');
    qToLittleEndian<quint32>(DropFilesHeaderSize, block.data());
    qToLittleEndian<quint32>(0xFFFFFFFFu, block.data() + 16);
    for (const QString& path : APaths) {
        block += Utf16Bytes(path);
        AppendUtf16Nul(block);
    }
    AppendUtf16Nul(block);
    return block;
}

QStringList PathsOfDropFilesBlock(const QByteArray& ABlock) {
    QStringList paths;
    if (ABlock.size() < DropFilesHeaderSize)
        return paths;
    const quint32 offset = qFromLittleEndian<quint32>(ABlock.constData());
    const bool wide = qFromLittleEndian<quint32>(ABlock.constData() + 16) != 0;
    if (offset < DropFilesHeaderSize || offset >= quint32(ABlock.size()))
        return paths;
    qsizetype at = offset;
    while (at < ABlock.size()) {
        if (wide) {
            qsizetype end = 0;
            const QString path = Utf16UpToNul(ABlock, at, &end);
            if (path.isEmpty() || end + 1 >= ABlock.size()) // list end, or no terminating NUL
                break;
            paths.append(path);
            at = end + 2;
        } else {
            const qsizetype end = ABlock.indexOf('\0', at);
            if (end <= at)
                break;
            paths.append(QString::fromLatin1(ABlock.mid(at, end - at)));
            at = end + 1;
        }
    }
    return paths;
}

QByteArray MakeHtmlFormatBlock(const QByteArray& AUtf8Document) {
    static const QByteArray startMarker = "<!--StartFragment-->";
    static const QByteArray endMarker = "<!--EndFragment-->";
    qsizetype fragmentStart = 0;
    qsizetype fragmentEnd = AUtf8Document.size();
    const qsizetype startAt = AUtf8Document.indexOf(startMarker);
    const qsizetype endAt = startAt < 0 ? -1 : AUtf8Document.indexOf(endMarker, startAt);
    if (startAt >= 0 && endAt >= 0) {
        fragmentStart = startAt + startMarker.size();
        fragmentEnd = endAt;
    } else {
        const QByteArray lower = AUtf8Document.toLower();
        const qsizetype body = lower.indexOf("<body");
        const qsizetype bodyOpenEnd = body < 0 ? -1 : lower.indexOf('>', body);
        const qsizetype bodyClose = lower.lastIndexOf("</body");
        if (bodyOpenEnd >= 0 && bodyClose > bodyOpenEnd) {
            fragmentStart = bodyOpenEnd + 1;
            fragmentEnd = bodyClose;
        }
    }

    // Every offset has ten digits, so the header's length is known before the numbers are.
    QByteArray sizing;
    AppendHeaderLine(sizing, "Version:0.9\r\nStartHTML:", 0);
    AppendHeaderLine(sizing, "EndHTML:", 0);
    AppendHeaderLine(sizing, "StartFragment:", 0);
    AppendHeaderLine(sizing, "EndFragment:", 0);
    const qsizetype headerSize = sizing.size();

    QByteArray block;
    block.reserve(headerSize + AUtf8Document.size());
    AppendHeaderLine(block, "Version:0.9\r\nStartHTML:", headerSize);
    AppendHeaderLine(block, "EndHTML:", headerSize + AUtf8Document.size());
    AppendHeaderLine(block, "StartFragment:", headerSize + fragmentStart);
    AppendHeaderLine(block, "EndFragment:", headerSize + fragmentEnd);
    block += AUtf8Document;
    return block;
}

QByteArray DocumentOfHtmlFormatBlock(const QByteArray& ABlock) {
    QByteArray block = ABlock;
    while (block.endsWith('\0'))
        block.chop(1);
    if (!block.startsWith("Version:"))
        return block;
    const qsizetype headerEnd = qMin<qsizetype>(block.size(), 512);
    const QByteArray header = block.left(headerEnd);
    auto inside = [&](qsizetype AStart, qsizetype AEnd) {
        return AStart >= 0 && AStart <= AEnd && AEnd <= block.size();
    };
    const qsizetype startHtml = HeaderValue(header, "StartHTML");
    const qsizetype endHtml = HeaderValue(header, "EndHTML");
    if (inside(startHtml, endHtml) && startHtml > 0)
        return block.mid(startHtml, endHtml - startHtml);
    const qsizetype startFragment = HeaderValue(header, "StartFragment");
    const qsizetype endFragment = HeaderValue(header, "EndFragment");
    if (inside(startFragment, endFragment) && startFragment > 0)
        return block.mid(startFragment, endFragment - startFragment);
    return block;
}
