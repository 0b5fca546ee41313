#include "store/IniFile.h"

#include <QFile>
#include <QSaveFile>

namespace {

// "[name]" -> name; empty when the line is no section header.
QString SectionName(const QString& ALine) {
    const QString t = ALine.trimmed();
    if (t.size() >= 2 && t.startsWith(u'[') && t.endsWith(u']'))
        return t.mid(1, t.size() - 2).trimmed();
    return QString();
}

bool IsComment(const QString& ALine) {
    const QString t = ALine.trimmed();
    return t.startsWith(u';') || t.startsWith(u'#');
}

} // namespace

TIniFile::TIniFile(const QString& APath) : FPath(APath) {}

bool TIniFile::Exists() const {
    return QFile::exists(FPath);
}

QStringList TIniFile::ReadLines(QString* ALineBreak, bool* AByteOrderMark) const {
    if (ALineBreak)
        *ALineBreak = QStringLiteral("\n");
    if (AByteOrderMark)
        *AByteOrderMark = false;
    QFile file(FPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes.remove(0, 3);
        if (AByteOrderMark)
            *AByteOrderMark = true;
    }
    QString content = QString::fromUtf8(bytes);
    if (ALineBreak && content.contains(QStringLiteral("\r\n")))
        *ALineBreak = QStringLiteral("\r\n");
    content.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = content.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

int TIniFile::FindKey(const QStringList& ALines, const QString& ASection, const QString& AKey,
                      int& ASectionEnd) {
    ASectionEnd = -1;
    bool inSection = false;
    for (int i = 0; i < ALines.size(); ++i) {
        const QString& line = ALines.at(i);
        const QString section = SectionName(line);
        if (!section.isEmpty()) {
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
        ASectionEnd = i + 1;
        if (line.left(eq).trimmed().compare(AKey, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString TIniFile::ReadString(const QString& ASection, const QString& AKey,
                             const QString& ADefault) const {
    const QStringList lines = ReadLines();
    int sectionEnd = -1;
    const int index = FindKey(lines, ASection, AKey, sectionEnd);
    if (index < 0)
        return ADefault;
    const QString& line = lines.at(index);
    return line.mid(line.indexOf(u'=') + 1).trimmed();
}

int TIniFile::ReadInteger(const QString& ASection, const QString& AKey, int ADefault) const {
    bool ok = false;
    const int value = ReadString(ASection, AKey, QString()).toInt(&ok, 10);
    return ok ? value : ADefault;
}

bool TIniFile::ReadBool(const QString& ASection, const QString& AKey, bool ADefault) const {
    return ReadInteger(ASection, AKey, ADefault ? 1 : 0) != 0;
}

bool TIniFile::WriteString(const QString& ASection, const QString& AKey, const QString& AValue) {
    QString lineBreak;
    bool byteOrderMark = false;
    QStringList lines = ReadLines(&lineBreak, &byteOrderMark);
    const QString entry = AKey + u'=' + AValue;
    int sectionEnd = -1;
    const int index = FindKey(lines, ASection, AKey, sectionEnd);
    if (index >= 0) {
        lines[index] = entry;
    } else if (sectionEnd >= 0) {
        lines.insert(sectionEnd, entry);
    } else {
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines.append(QString());
        lines.append(u'[' + ASection + u']');
        lines.append(entry);
    }
    QSaveFile file(FPath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write((QString(byteOrderMark ? QStringLiteral("\uFEFF") : QString()) +
                lines.join(lineBreak) + lineBreak)
                   .toUtf8());
    return file.commit();
}

bool TIniFile::WriteInteger(const QString& ASection, const QString& AKey, int AValue) {
    return WriteString(ASection, AKey, QString::number(AValue));
}

bool TIniFile::WriteBool(const QString& ASection, const QString& AKey, bool AValue) {
    return WriteString(ASection, AKey, AValue ? QStringLiteral("1") : QStringLiteral("0"));
}
