/*
 * Reads and rewrites settings.ini line by line. Each read or write loads the whole file,
 * SplitLines cuts it into text and line-end pairs after setting aside any byte-order mark, and
 * FindKey locates the key within its section. A write changes, inserts or appends only the lines
 * concerned, joins the rest back unchanged, and stores the result through QSaveFile, so a failed
 * write leaves the previous file in place.
 */
#include "store/IniFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

const QByteArray Utf8ByteOrderMark("\xEF\xBB\xBF");

// A line's text for finding sections and keys; bytes that are not UTF-8 never match a name.
QString LineText(const QByteArray& ALine) {
    return QString::fromUtf8(ALine);
}

// "[name]" -> name; empty when the line is no section header.
QString SectionName(const QString& ALine) {
    const QString t = ALine.trimmed();
    // Needs both brackets; "[]" or "[ ]" yields an empty name, which FindKey treats as no header
    // at all.
    if (t.size() >= 2 && t.startsWith(u'[') && t.endsWith(u']'))
        return t.mid(1, t.size() - 2).trimmed();
    return QString();
}

bool IsComment(const QString& ALine) {
    const QString t = ALine.trimmed();
    return t.startsWith(u';') || t.startsWith(u'#');
}

// A value written by another program in a single-byte encoding is read as Latin-1 rather than
// as replacement characters.
QString DecodeValue(const QByteArray& AValue) {
    // Decoding the whole value at once and checking the error flag falls back to Latin-1 on any
    // invalid sequence: a lone byte 0xE9 reads as "é".
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(AValue);
    return utf8.hasError() ? QString::fromLatin1(AValue) : text;
}

} // namespace

TIniFile::TIniFile(const QString& APath) : FPath(APath) {}

bool TIniFile::Exists() const {
    return QFile::exists(FPath);
}

QByteArray TIniFile::ReadContent() const {
    QFile file(FPath);
    // A missing or unreadable file reads as empty content, so reads return their defaults and a
    // write builds the file from nothing.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

std::vector<TIniFile::TLine> TIniFile::SplitLines(const QByteArray& AContent,
                                                  QByteArray& AByteOrderMark) {
    std::vector<TLine> lines;
    qsizetype start = 0;
    AByteOrderMark.clear();
    if (AContent.startsWith(Utf8ByteOrderMark)) {
        AByteOrderMark = Utf8ByteOrderMark;
        start = Utf8ByteOrderMark.size();
    }
    // A final LF leaves no empty last line, since the loop stops once start reaches the end:
    // "a\r\nb" gives {"a","\r\n"} and {"b",""}.
    while (start < AContent.size()) {
        const qsizetype lf = AContent.indexOf('\n', start);
        if (lf < 0) {
            lines.push_back({AContent.mid(start), QByteArray()});
            break;
        }
        // lf > start keeps the lookback inside this line, so an empty line never takes the
        // previous line's CR.
        const bool crlf = lf > start && AContent.at(lf - 1) == '\r';
        const qsizetype textEnd = crlf ? lf - 1 : lf;
        lines.push_back(
            {AContent.mid(start, textEnd - start), crlf ? QByteArray("\r\n") : QByteArray("\n")});
        start = lf + 1;
    }
    return lines;
}

int TIniFile::FindKey(const std::vector<TLine>& ALines, const QString& ASection,
                      const QString& AKey, int& ASectionEnd) {
    ASectionEnd = -1;
    bool inSection = false;
    for (int i = 0; i < int(ALines.size()); ++i) {
        const QString line = LineText(ALines[size_t(i)].Text);
        const QString section = SectionName(line);
        if (!section.isEmpty()) {
            // The next header ends the section; a later section with the same name is never
            // searched.
            if (inSection)
                return -1;
            inSection = section.compare(ASection, Qt::CaseInsensitive) == 0;
            if (inSection)
                ASectionEnd = i + 1;
            continue;
        }
        if (!inSection || IsComment(line))
            continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        // Set only on key lines, so new keys go right after the last key rather than after
        // trailing blanks or comments.
        ASectionEnd = i + 1;
        if (line.left(eq).trimmed().compare(AKey, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString TIniFile::ReadString(const QString& ASection, const QString& AKey,
                             const QString& ADefault) const {
    QByteArray byteOrderMark;
    const std::vector<TLine> lines = SplitLines(ReadContent(), byteOrderMark);
    int sectionEnd = -1;
    const int index = FindKey(lines, ASection, AKey, sectionEnd);
    if (index < 0)
        return ADefault;
    const QByteArray& line = lines[size_t(index)].Text;
    // Only the first '=' splits, so a value may itself contain '='.
    return DecodeValue(line.mid(line.indexOf('=') + 1)).trimmed();
}

int TIniFile::ReadInteger(const QString& ASection, const QString& AKey, int ADefault) const {
    bool ok = false;
    // An empty, missing or partly numeric value ("12abc") fails the conversion and gives the
    // default.
    const int value = ReadString(ASection, AKey, QString()).toInt(&ok, 10);
    return ok ? value : ADefault;
}

bool TIniFile::ReadBool(const QString& ASection, const QString& AKey, bool ADefault) const {
    // Passing the default as 1 or 0 makes a missing key return ADefault as it was.
    return ReadInteger(ASection, AKey, ADefault ? 1 : 0) != 0;
}

bool TIniFile::WriteString(const QString& ASection, const QString& AKey, const QString& AValue) {
    QByteArray byteOrderMark;
    std::vector<TLine> lines = SplitLines(ReadContent(), byteOrderMark);
    // New lines end as the file's lines do: CR LF as soon as one line ends so.
    QByteArray lineEnd("\n");
    for (const TLine& line : lines)
        if (line.End == "\r\n")
            lineEnd = line.End;
    // A line added after a last line without an end gives that line one first.
    const auto endLastLine = [&] {
        if (!lines.empty() && lines.back().End.isEmpty())
            lines.back().End = lineEnd;
    };
    // Replacing an existing line also replaces the key's spelling and any spaces around '=' with
    // the caller's.
    const QByteArray entry = (AKey + u'=' + AValue).toUtf8();
    int sectionEnd = -1;
    const int index = FindKey(lines, ASection, AKey, sectionEnd);
    if (index >= 0) {
        lines[size_t(index)].Text = entry;
    } else if (sectionEnd >= 0) {
        if (sectionEnd == int(lines.size()))
            endLastLine();
        lines.insert(lines.begin() + sectionEnd, TLine{entry, lineEnd});
    } else {
        endLastLine();
        // A blank line separates the new section from any non-blank line before it.
        if (!lines.empty() && !LineText(lines.back().Text).trimmed().isEmpty())
            lines.push_back({QByteArray(), lineEnd});
        lines.push_back({(u'[' + ASection + u']').toUtf8(), lineEnd});
        lines.push_back({entry, lineEnd});
    }
    QByteArray content = byteOrderMark;
    for (const TLine& line : lines)
        content += line.Text + line.End;
    QSaveFile file(FPath);
    // Nothing reaches FPath unless commit succeeds.
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(content);
    return file.commit();
}

bool TIniFile::WriteInteger(const QString& ASection, const QString& AKey, int AValue) {
    return WriteString(ASection, AKey, QString::number(AValue));
}

bool TIniFile::WriteBool(const QString& ASection, const QString& AKey, bool AValue) {
    return WriteString(ASection, AKey, AValue ? QStringLiteral("1") : QStringLiteral("0"));
}
