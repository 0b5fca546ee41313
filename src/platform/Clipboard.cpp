/*
 * Keeps one process-wide list of registered format names and gives each the id 0xC000 plus its
 * position, so a name keeps its id for the whole run and ids map back to names.
 */
#include "platform/Clipboard.h"

#include <QStringList>

namespace {

// Registered formats take ids from this value on, as the system does.
constexpr TClipFormat FirstRegisteredFormat = 0xC000;

QStringList& RegisteredNames() {
    static QStringList names;
    return names;
}

} // namespace

TClipFormat TClipboard::RegisterFormat(const QString& AName) {
    if (AName.isEmpty())
        return 0;
    QStringList& names = RegisteredNames();
    for (qsizetype i = 0; i < names.size(); ++i)
        if (names.at(i).compare(AName, Qt::CaseInsensitive) == 0)
            return FirstRegisteredFormat + TClipFormat(i);
    names.append(AName);
    return FirstRegisteredFormat + TClipFormat(names.size() - 1);
}

QString TClipboard::RegisteredFormatName(TClipFormat AFormat) {
    const QStringList& names = RegisteredNames();
    if (AFormat < FirstRegisteredFormat ||
        AFormat - FirstRegisteredFormat >= TClipFormat(names.size()))
        return QString();
    return names.at(qsizetype(AFormat - FirstRegisteredFormat));
}
