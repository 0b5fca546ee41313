/*
 * Classifies RTF control words by exact lookup in fixed tables. With these, the reader can tell
 * from the word alone whether a destination is dropped, is read as text, stands for one character,
 * turns underline on or names a border style. Each table is a function-local static that is built
 * on the first call and only read after that, so callers need no setup and no particular order of
 * calls.
 */
#include "ui/preview/RtfControlWords.h"

#include <QHash>
#include <QSet>

bool IsSkippedDestination(const QByteArray& AWord) {
    static const QSet<QByteArray> words = {
        "stylesheet",   "info",      "header",     "headerl",   "headerr",
        "headerf",      "footer",    "footerl",    "footerr",   "footerf",
        "footnote",     "ftnsep",    "ftnsepc",    "ftncn",     "aftnsep",
        "aftnsepc",     "aftncn",    "fldinst",    "listtable", "listoverridetable",
        "revtbl",       "rsidtbl",   "xmlnstbl",   "themedata", "colorschememapping",
        "latentstyles", "datastore", "nonshppict", "pnseclvl",  "filetbl",
        "template",     "comment",   "private",    "docvar",    "annotation",
        "atnid",        "atnauthor", "xe",         "tc",        "tcn",
        "txe",          "rxe",       "bkmkstart",  "bkmkend",   "objdata",
        "generator",    "userprops", "pgdsctbl",   "mmathPr",   "falt",
        "panose"};
    // The words are stored without backslash or parameter, so callers pass the bare word; matching
    // is exact and case-sensitive.
    return words.contains(AWord);
}

bool IsTextDestination(const QByteArray& AWord) {
    static const QSet<QByteArray> words = {"shppict", "fldrslt", "field",  "listtext",
                                           "pntext",  "shprslt", "result", "ud"};
    return words.contains(AWord);
}

QChar SpecialCharacter(const QByteArray& AWord) {
    static const QHash<QByteArray, char16_t> chars = {
        {"emdash", 0x2014},  {"endash", 0x2013},    {"bullet", 0x2022},    {"lquote", 0x2018},
        {"rquote", 0x2019},  {"ldblquote", 0x201C}, {"rdblquote", 0x201D}, {"emspace", 0x2003},
        {"enspace", 0x2002}, {"qmspace", 0x2005},   {"zwj", 0x200D},       {"zwnj", 0x200C},
        {"ltrmark", 0x200E}, {"rtlmark", 0x200F},   {"zwbo", 0x200B}};
    const auto it = chars.constFind(AWord);
    // A default-constructed QChar is null, which lets the caller tell "not a special word" apart
    // from a found character by testing isNull().
    return it == chars.constEnd() ? QChar() : QChar(*it);
}

bool IsUnderlineOn(const QByteArray& AWord) {
    static const QSet<QByteArray> words = {
        "ul",         "uld",       "uldash",     "uldashd", "uldashdd", "uldb",
        "ulhwave",    "ulldash",   "ulth",       "ulthd",   "ulthdash", "ulthdashd",
        "ulthdashdd", "ulthldash", "ululdbwave", "ulw",     "ulwave"};
    return words.contains(AWord);
}

bool IsBorderStyle(const QByteArray& AWord) {
    static const QSet<QByteArray> notStyles = {"brdrw",   "brdrcf",  "brdrnone", "brdrnil",
                                               "brdrtbl", "brdrt",   "brdrb",    "brdrl",
                                               "brdrr",   "brdrbtw", "brdrbar"};
    // Any word starting with "brdr" counts unless it is listed. For example, "brdrs" and "brdrdb"
    // return true, while "brdrw" (a width) and "brdrt" (a side) return false; a bare "brdr" also
    // returns true.
    return AWord.startsWith("brdr") && !notStyles.contains(AWord);
}
