#pragma once

#include <QString>

class TdmData;
class TSqliteConnection;
class TStoreError;

// What kept a category file from serving as usual.
enum class TStoreProblem {
    None,
    Damaged,        // not a database, or a damaged or truncated one
    NoAccess,       // the file may not be read
    ReadOnlyFile,   // the file may be read but not written
    ReadOnlyFolder, // the folder (or the whole file system) takes no writes
    DiskFull,
    InUse, // another program holds the file locked
    Other,
};

// The problem an error of the store stands for, from SQLite's code and the system's errno.
TStoreProblem ProblemOf(const TStoreError& AError);

// How a category file was opened.
struct TCategoryOpening {
    enum class TState {
        Writable, // the file serves as usual
        ReadOnly, // the file is read as it is, but new clips cannot be stored in it (now)
        Salvaged, // the file could not be opened: the rows that could be read are shown from a
                  // copy in memory that takes no writes; the file is left as it is
        Replaced, // a damaged default file was renamed aside to KeptAs, unchanged, and a new file
                  // took its place with the rows that could be read
    };
    TState State = TState::Writable;
    TStoreProblem Problem = TStoreProblem::None;
    QString Path;      // the category file
    QString KeptAs;    // Replaced: where the damaged file is now
    QString ErrorText; // SQLite's own text of the problem
    int RowsRead = 0;  // Salvaged, Replaced: the rows that could be read

    // New clips can be stored in the connection left open.
    bool TakesClips() const { return State == TState::Writable || State == TState::Replaced; }
};

// Opens a category file into AData as well as it can be used, and never writes to a file it
// could not read:
// - a file that opens, reads and takes a trial write (rolled back, so the file is unchanged) is
//   Writable; one that opens and reads but refuses writes (read-only file or folder, full disk)
//   is ReadOnly, and its rows are listed from the file itself;
// - a damaged file, when AReplaceDamaged, is renamed aside with the date (and its journal with
//   it) and a new file takes its place with the rows that could be read (Replaced);
// - otherwise the rows that could be read are copied into memory (Salvaged).
TCategoryOpening OpenCategoryFile(TdmData& AData, const QString& APath, bool AReplaceDamaged);

// Copies every row of `items` that can still be read from the file at ASourcePath, which is
// opened read-only, into ATarget's `items` (the columns both have); returns how many.
int CopyReadableRows(const QString& ASourcePath, TSqliteConnection& ATarget);

// A trial write, rolled back: raises when the file or its folder takes no writes now.
void ProbeWrite(TSqliteConnection& AConnection);

// The name a damaged file is kept under: "Default Category (damaged 2026-03-01).db", with a
// number added when that name is taken.
QString AsideName(const QString& APath);
