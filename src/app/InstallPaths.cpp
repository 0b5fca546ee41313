/*
 * Finds the program's pieces from the folder of the running executable. Data files and helper
 * programs are each looked for beside the program first, then in a folder relative to it given at
 * build time. A helper falls back to the build folder.
 */
#include "app/InstallPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString ApplicationId() {
    return QStringLiteral(STASHWELL_APP_ID);
}

QStringList DataFileLocations(const QString& AProgramFolder, const QString& AName) {
    const QDir Program(AProgramFolder);
    return {
        QDir::cleanPath(Program.filePath(AName)),
        QDir::cleanPath(Program.filePath(QStringLiteral(STASHWELL_DATA_RELDIR) + u'/' + AName))};
}

QString FindDataFile(const QString& AName) {
    for (const QString& Path : DataFileLocations(QCoreApplication::applicationDirPath(), AName))
        if (QFileInfo(Path).isFile())
            return Path;
    return QString();
}

QString HelperProgramPath(const QString& AName) {
    const QDir program(QCoreApplication::applicationDirPath());
    for (const QString& path :
         {program.filePath(AName), QDir::cleanPath(program.filePath(
                                       QStringLiteral(STASHWELL_HELPER_RELDIR) + u'/' + AName))})
        if (QFileInfo(path).isExecutable())
            return path;
    // Returned without checking that it exists, so a caller may still get a path that cannot be
    // started.
    return QStringLiteral(STASHWELL_HELPER_BUILD_DIR) + u'/' + AName;
}
