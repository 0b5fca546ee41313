/*
 * Flushes files to disk and swaps a finished file in place of the one an open connection uses,
 * closing and reopening that connection around the rename.
 */
#include "store/FileSwap.h"

#include "store/SqliteDb.h"

#include <QFile>

#include <cstdio>
#include <thread>

#include <unistd.h>

bool FlushToDisk(const QString& APath) {
    QFile file(APath);
    return file.open(QIODevice::ReadWrite) && ::fsync(file.handle()) == 0;
}

bool PutInPlace(TSqliteConnection& AConnection, const QString& AFresh, const QString& AOldSuffix) {
    const QString path = AConnection.Path();
    QFile::setPermissions(AFresh, QFile::permissions(path));
    AConnection.Close();
    const QString old = path + AOldSuffix;
    QFile::remove(old);
    const bool linked =
        ::link(QFile::encodeName(path).constData(), QFile::encodeName(old).constData()) == 0;
    const bool replaced = std::rename(QFile::encodeName(AFresh).constData(),
                                      QFile::encodeName(path).constData()) == 0;
    if (!replaced)
        QFile::remove(AFresh);
    if (linked)
        std::thread([old] { QFile::remove(old); }).detach();
    // Reopens on the same path either way: the fresh file after a successful rename, or the
    // untouched old file when it failed.
    AConnection.Open(path);
    return replaced;
}
