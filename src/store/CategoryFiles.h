#pragma once

#include <QString>
#include <QStringList>

// Which names can be categories, and which categories a data folder holds. A category is the
// file "<name>.db"; names that differ only in letter case are the same category, so a folder
// never gets a second file for one of them.

// What is wrong with a (trimmed) category name as a file name in the data folder.
enum class TCategoryNameFault {
    None,
    Empty,            // nothing left after trimming
    Separator,        // "/" or "\"
    DotName,          // "." or ".."
    ControlCharacter, // NUL and the other characters below U+0020
    TooLong,          // the file and its journal must fit the file system's name limit
};

TCategoryNameFault CategoryNameFault(const QString& AName);

// Longest name in UTF-8 bytes: "<name>.db-journal" must fit in 255 bytes.
constexpr int MaxCategoryNameBytes = 255 - 11;

// The categories of the folder: the names of its "*.db" files without the extension, in the
// order the file system lists them.
QStringList CategoryNamesIn(const QString& AFolder);

// The name of the folder's category that equals AName ignoring letter case (its own spelling);
// empty when there is none.
QString ExistingCategory(const QString& AFolder, const QString& AName);

// Letter case ignored, as everywhere categories are compared.
bool SameCategory(const QString& A, const QString& B);
