/*
 * Finds the program's data folder under the system's generic data location and creates it when
 * missing; the settings file's path is built inside it.
 */
#include "store/DataFolder.h"

#include <QDir>
#include <QStandardPaths>

QString EnsureFolder(const QString& APath) {
    if (!QDir(APath).exists())
        QDir().mkpath(APath); // a failure surfaces when the folder is used
    return APath;
}

QString GetDataFolder() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // With no system location, the path stays relative to the current directory.
    const QString folder =
        base.isEmpty() ? QStringLiteral("Stashwell") : base + QStringLiteral("/Stashwell");
    return EnsureFolder(folder);
}

QString SettingsFilePath() {
    return GetDataFolder() + QStringLiteral("/settings.ini");
}
