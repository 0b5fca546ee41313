/*
 * Converts between Qt values and the byte blocks of Windows clipboard formats: UTF-16 and Latin-1
 * text ending in NUL, DROPFILES path lists, and CF_HTML documents with their offset header.
 * Writers add the terminators and fill in the headers. Readers stop at the first NUL or the
 * block's end and check offsets against the block before using them. The CF_HTML pair shares the
 * header helpers: AppendHeaderLine writes fixed-width values that HeaderEnd and HeaderValue parse
 * back.
 */
#include "platform/ClipboardBlocks.h"

#include <QtEndian>

#include <cctype>

namespace {

// The comments that enclose the fragment in an "HTML Format" document.
constexpr QByteArrayView StartFragmentComment("<!--StartFragment-->");
constexpr QByteArrayView EndFragmentComment("<!--EndFragment-->");

// The DROPFILES header holds the offset of the path list at byte 0 and the wide-character flag at
// byte 16; all other fields stay zero.
constexpr int DropFilesHeaderSize = 20;

QByteArray Utf16Bytes(const QString& AText) {
    QByteArray bytes;
    bytes.reserve((AText.size() + 1) * 2);
    for (QChar c : AText) {
        char unit[2];
        // QString holds UTF-16 units, so a character outside the BMP goes out as its two surrogate
        // units, each little-endian.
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
    // Stopping while a whole unit remains drops an odd last byte: for the five bytes a, 0, b, 0, x
    // the text is "ab" and AEnd is 4.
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
    // Zero-padding to ten digits fixes every line's length: 123 is written 0000000123.
    AHeader += QByteArray::number(AValue).rightJustified(10, '0');
    AHeader += "\r\n";
}

// Where the header lines of a CF_HTML block end: each is a name of letters, a colon and a
// value, and the first line that is not (the markup) ends the header.
qsizetype HeaderEnd(const QByteArray& ABlock) {
    qsizetype at = 0;
    while (at < ABlock.size()) {
        qsizetype name = at;
        while (name < ABlock.size() && isalpha(uchar(ABlock.at(name))))
            ++name;
        // A header line must begin with at least one letter followed by a colon; anything else
        // ends the header.
        if (name == at || name >= ABlock.size() || ABlock.at(name) != ':')
            break;
        qsizetype lineEnd = name;
        while (lineEnd < ABlock.size() && ABlock.at(lineEnd) != '\r' &&
               ABlock.at(lineEnd) != '\n' && ABlock.at(lineEnd) != '<')
            ++lineEnd;
        // For "Version:0.9<html>" this returns 11, the offset of "<", so the markup never counts
        // as header.
        if (lineEnd < ABlock.size() && ABlock.at(lineEnd) == '<')
            return lineEnd; // the markup starts on the header's last line
        if (lineEnd < ABlock.size() && ABlock.at(lineEnd) == '\r')
            ++lineEnd;
        if (lineEnd < ABlock.size() && ABlock.at(lineEnd) == '\n')
            ++lineEnd;
        at = lineEnd;
    }
    return at;
}

// The value of a "Name:number" header line, or -1.
qsizetype HeaderValue(const QByteArray& AHeader, const QByteArray& AName) {
    qsizetype at = -1;
    do
        at = AHeader.indexOf(AName + ':', at + 1);
    while (at > 0 && AHeader.at(at - 1) != '\n' && AHeader.at(at - 1) != '\r');
    if (at < 0)
        return -1;
    qsizetype i = at + AName.size() + 1;
    qsizetype end = i;
    // Only digits and minus signs are taken: "0000000105\r\n" gives 105, and a line with no digits
    // fails to parse and gives -1.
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
    // Any nonzero flag marks wide paths, which is how PathsOfDropFilesBlock reads it.
    qToLittleEndian<quint32>(0xFFFFFFFFu, block.data() + 16);
    for (const QString& path : APaths) {
        // An empty path would end the list and a NUL would split a path in two.
        if (path.isEmpty() || path.contains(QChar(0)))
            continue;
        block += Utf16Bytes(path);
        AppendUtf16Nul(block);
    }
    // This NUL after the last path's own NUL ends the list; with no paths, the list is this NUL
    // alone.
    AppendUtf16Nul(block);
    return block;
}

QStringList PathsOfDropFilesBlock(const QByteArray& ABlock) {
    QStringList paths;
    if (ABlock.size() < DropFilesHeaderSize)
        return paths;
    const quint32 offset = qFromLittleEndian<quint32>(ABlock.constData());
    const bool wide = qFromLittleEndian<quint32>(ABlock.constData() + 16) != 0;
    // An offset into the header or past the block leaves nothing to read.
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
            // An empty path (end equal to at) is the list end; with no NUL left (-1), a path
            // running to the block's end is dropped.
            if (end <= at)
                break;
            paths.append(QString::fromLatin1(ABlock.mid(at, end - at)));
            at = end + 1;
        }
    }
    return paths;
}

QByteArray MakeHtmlFormatBlock(const QByteArray& AUtf8Document) {
    // A NUL that ends the value is no part of the document: the offsets count what is stored.
    QByteArray document = AUtf8Document;
    while (document.endsWith('\0'))
        document.chop(1);
    qsizetype fragmentStart = 0;
    qsizetype fragmentEnd = document.size();
    const qsizetype startAt = document.indexOf(StartFragmentComment);
    // The end comment is searched for only after the start one, so an end comment before it is not
    // paired.
    const qsizetype endAt = startAt < 0 ? -1 : document.indexOf(EndFragmentComment, startAt);
    if (startAt >= 0 && endAt >= 0) {
        fragmentStart = startAt + StartFragmentComment.size();
        fragmentEnd = endAt;
    } else {
        // QByteArray::toLower changes bytes one for one, so offsets found in the lowered copy hold
        // for the document.
        const QByteArray lower = document.toLower();
        const qsizetype body = lower.indexOf("<body");
        const qsizetype bodyOpenEnd = body < 0 ? -1 : lower.indexOf('>', body);
        // The fragment runs from after the '>' of the opening body tag to the last "</body", so
        // only the body's content.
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
    // The header works out to 105 bytes, so StartHTML is 0000000105 and a 50-byte document gives
    // an EndHTML of 155.
    const qsizetype headerSize = sizing.size();

    QByteArray block;
    block.reserve(headerSize + document.size());
    AppendHeaderLine(block, "Version:0.9\r\nStartHTML:", headerSize);
    AppendHeaderLine(block, "EndHTML:", headerSize + document.size());
    AppendHeaderLine(block, "StartFragment:", headerSize + fragmentStart);
    AppendHeaderLine(block, "EndFragment:", headerSize + fragmentEnd);
    block += document;
    return block;
}

QByteArray DocumentOfHtmlFormatBlock(const QByteArray& ABlock) {
    qsizetype size = ABlock.size();
    while (size > 0 && ABlock.at(size - 1) == '\0')
        --size;
    const QByteArray block = ABlock.left(size);
    if (!block.startsWith("Version:"))
        return block;
    const qsizetype headerEnd = HeaderEnd(block);
    const QByteArray header = block.left(headerEnd);
    // Offsets are trusted only when they point past the header and stay inside the block.
    auto range = [&](const QByteArray& AStartName, const QByteArray& AEndName) {
        const qsizetype start = HeaderValue(header, AStartName);
        const qsizetype end = HeaderValue(header, AEndName);
        // The test start < end also rejects an empty range and the -1 of a missing line.
        const bool inside = start >= headerEnd && start < end && end <= block.size();
        return inside ? block.mid(start, end - start) : QByteArray();
    };
    if (const QByteArray document = range("StartHTML", "EndHTML"); !document.isEmpty())
        return document;
    const QByteArray body = block.mid(headerEnd);
    const QByteArray lower = body.toLower();
    qsizetype documentStart = -1;
    // Takes the earlier of the two starts; searching the lowered copy matches any letter case.
    for (const char* start : {"<!doctype", "<html"}) {
        const qsizetype at = lower.indexOf(start);
        if (at >= 0 && (documentStart < 0 || at < documentStart))
            documentStart = at;
    }
    if (documentStart >= 0)
        return body.mid(documentStart);
    const qsizetype startMarker = body.indexOf(StartFragmentComment);
    // qMax keeps the search from starting at -1 when there is no start comment; the test below
    // fails in that case anyway. The returned range includes both comments.
    const qsizetype endMarker = body.indexOf(EndFragmentComment, qMax<qsizetype>(startMarker, 0));
    if (startMarker >= 0 && endMarker > startMarker)
        return body.mid(startMarker, endMarker + EndFragmentComment.size() - startMarker);
    if (const QByteArray fragment = range("StartFragment", "EndFragment"); !fragment.isEmpty())
        return fragment;
    return body;
}
