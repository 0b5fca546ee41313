/*
 * Lets raw values set through SetRaw take precedence over QMimeData's own store: formats merges
 * both lists, hasFormat checks either, and retrieveData hands back a raw value unchanged before
 * falling back to QMimeData.
 */
#include "platform/x11/X11ClipboardMimeData.h"

QStringList TX11ClipboardMimeData::formats() const {
    QStringList all = QMimeData::formats();
    for (auto it = FRaw.cbegin(); it != FRaw.cend(); ++it)
        if (!all.contains(it.key()))
            all.append(it.key());
    return all;
}

bool TX11ClipboardMimeData::hasFormat(const QString& AFormat) const {
    return FRaw.contains(AFormat) || QMimeData::hasFormat(AFormat);
}

QVariant TX11ClipboardMimeData::retrieveData(const QString& AFormat, QMetaType AType) const {
    const auto raw = FRaw.constFind(AFormat);
    if (raw != FRaw.cend())
        return raw.value();
    return QMimeData::retrieveData(AFormat, AType);
}

// Asks for text/plain directly, so a content holding only URLs does not count as text.
bool HasOwnText(const QMimeData& AContent) {
    return AContent.hasFormat(QStringLiteral("text/plain"));
}
