/*
 * Parses the translation file into one text column per language. The bytes are split into lines,
 * and the first line gives the language count. The remaining lines are dealt out in turn to the
 * languages. A translation whose format placeholders disagree with the English text is then
 * blanked.
 */
#include "i18n/TranslationFile.h"

QStringList SplitTextLines(const QByteArray& AContents) {
    QString text = QString::fromUtf8(AContents);
    // Only a leading U+FEFF is removed; a UTF-8 byte-order mark decodes to that character.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QStringList lines;
    QString line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            lines.append(line);
            line.clear();
            // CR followed by LF is a single line end. "a\r\nb" gives two lines, while "a\r\rb"
            // gives three, the middle one empty.
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
        } else {
            line += c;
        }
    }
    if (!line.isEmpty())
        lines.append(line); // a last line without a line end
    return lines;
}

QStringList PlaceholdersOf(const QString& AText) {
    QStringList placeholders;
    // The loop stops one character short of the end, so a trailing lone "%" is ignored. "%12s"
    // gives "%12" because digits run as far as they go. "%é" gives nothing, since only ASCII
    // letters count.
    for (qsizetype i = 0; i + 1 < AText.size(); ++i) {
        if (AText.at(i) != u'%')
            continue;
        const QChar next = AText.at(i + 1);
        if (next == u'%') {
            ++i;
        } else if (next.isDigit()) {
            qsizetype end = i + 1;
            while (end < AText.size() && AText.at(end).isDigit())
                ++end;
            placeholders.append(AText.mid(i, end - i));
            i = end - 1;
        } else if (next.isLetter() && next.unicode() < 128) {
            placeholders.append(AText.mid(i, 2));
            ++i;
        }
    }
    return placeholders;
}

std::optional<TTranslationTable> ParseTranslationFile(const QByteArray& AContents) {
    const QStringList lines = SplitTextLines(AContents);
    if (lines.isEmpty())
        return std::nullopt;
    bool isNumber = false;
    const int languages = lines.first().trimmed().toInt(&isNumber);
    if (!isNumber || languages < 1)
        return std::nullopt;
    // Integer division drops an incomplete last group: 2 languages and 7 lines after the count
    // give 3 rows, leaving the seventh line unused.
    const qsizetype rows = (lines.size() - 1) / languages;
    if (rows < 2) // the names and the codes are needed
        return std::nullopt;
    TTranslationTable table(languages);
    for (int k = 0; k < languages; ++k) {
        table[k].reserve(rows);
        for (qsizetype row = 0; row < rows; ++row)
            table[k].append(lines.at(1 + row * languages + k));
    }
    // A translation is a format text where the English one is: its placeholders must be the
    // same, in the same order, or the row is shown in English.
    for (qsizetype row = 2; row < rows; ++row) {
        // Starting at row 2 leaves the names and codes unchecked. A language whose placeholder
        // list differs loses only that row.
        const QStringList english = PlaceholdersOf(table[0].at(row));
        for (int k = 1; k < languages; ++k)
            if (PlaceholdersOf(table[k].at(row)) != english)
                table[k][row].clear();
    }
    return table;
}
