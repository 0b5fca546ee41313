#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <optional>

// The translation table: one entry per language in the file's order, each a list of texts of
// the same length. Row 0 is the language's display name, row 1 its code, the rows after that
// the interface texts; row r of every language translates row r of the first one, English.
using TTranslationTable = QList<QStringList>;

// Reads the contents of transl.dt: UTF-8 (a byte-order mark is skipped), lines ending with
// CR LF, LF or CR; the first line is the number of languages N, then groups of N lines, the k-th
// line of a group being that row in language k. Lines after the last complete group are
// ignored. Nothing (no table) when the first line is not a whole number, N is below 1, or the
// file ends before the codes. A translation whose placeholders differ from the English text's
// is emptied, so that row shows the English text.
std::optional<TTranslationTable> ParseTranslationFile(const QByteArray& AContents);

// The lines of a UTF-8 text (transl.dt, the update server's pages), the line ends being CR LF,
// LF or CR; a byte-order mark is skipped, and an end after the last line adds no empty line.
QStringList SplitTextLines(const QByteArray& AContents);

// The placeholders of a format text in their order ("%s", "%d", "%1", ...); "%%" is a
// percent sign, not a placeholder.
QStringList PlaceholdersOf(const QString& AText);
