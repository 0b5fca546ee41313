/*
 * Checks category names and maps them to the "<name>.db" files of a data folder, comparing names
 * without regard to letter case.
 */
#include "store/CategoryFiles.h"

#include <QDir>

TCategoryNameFault CategoryNameFault(const QString& AName) {
    if (AName.isEmpty())
        return TCategoryNameFault::Empty;
    if (AName.contains(u'/') || AName.contains(u'\\'))
        return TCategoryNameFault::Separator;
    if (AName == QStringLiteral(".") || AName == QStringLiteral(".."))
        return TCategoryNameFault::DotName;
    // Checks each UTF-16 unit below U+0020, NUL included.
    for (QChar c : AName)
        if (c.unicode() < 0x20)
            return TCategoryNameFault::ControlCharacter;
    // The limit counts UTF-8 bytes, not characters: 122 two-byte letters make 244 bytes and pass,
    // while 123 make 246 and are TooLong.
    if (AName.toUtf8().size() > MaxCategoryNameBytes)
        return TCategoryNameFault::TooLong;
    return TCategoryNameFault::None;
}

QStringList CategoryNamesIn(const QString& AFolder) {
    QStringList names;
    const QFileInfoList files =
        QDir(AFolder).entryInfoList({QStringLiteral("*.db")}, QDir::Files, QDir::Unsorted);
    // completeBaseName strips only the last suffix, so "a.b.db" gives "a.b".
    for (const QFileInfo& file : files)
        names.append(file.completeBaseName());
    return names;
}

bool SameCategory(const QString& A, const QString& B) {
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

QString ExistingCategory(const QString& AFolder, const QString& AName) {
    // The exact spelling costs a single file check; the folder is listed only when that fails.
    if (QFileInfo(AFolder + u'/' + AName + QStringLiteral(".db")).isFile())
        return AName;
    for (const QString& name : CategoryNamesIn(AFolder))
        if (SameCategory(name, AName))
            return name;
    return {};
}
