#pragma once

#include <QString>

class TSqliteConnection;

// Writes the file's data through to the disk; false when it cannot be opened or flushed.
bool FlushToDisk(const QString& APath);

// Puts the file at AFresh (complete and flushed) in place of the file AConnection has open, in
// one rename, and opens the connection on it again. The fresh file takes the old one's
// permissions. The old file keeps a second name, its path plus AOldSuffix, for a moment, so
// that the rename does not wait for the file system to free its blocks; a thread of its own
// removes it. False when the rename failed: the fresh file is removed and the old file is
// opened again.
bool PutInPlace(TSqliteConnection& AConnection, const QString& AFresh, const QString& AOldSuffix);
