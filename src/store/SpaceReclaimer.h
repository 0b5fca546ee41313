#pragma once

#include <QObject>

class QTimer;
class TSqliteConnection;

// Gives the space of deleted clips back to the file system a little at a time, between the
// user's actions: files kept with incremental auto-vacuum hand back a few pages per step, each
// step a short transaction of its own, until no free page is left. The clip list and every
// command keep working meanwhile; a file without incremental auto-vacuum is left alone.
class TSpaceReclaimer : public QObject {
    Q_OBJECT
public:
    static constexpr int PagesPerStep = 64;
    static constexpr int StepIntervalMs = 20;

    explicit TSpaceReclaimer(TSqliteConnection& AConnection);

    // A file was opened. With incremental auto-vacuum, a delete overwrites what it removes in
    // the pages it writes anyway, and the freed pages are gone once the steps have run (moved
    // over or cut off); without it, every freed page is overwritten at once. Space that a
    // delete left behind (before a crash, say) is given back from now on.
    void FileOpened();
    // Starts stepping when the open file has free pages.
    void Schedule();
    bool IsPending() const;
    // One step; false when there is nothing (more) to give back.
    bool Step();
    // Every step at once (tests and benchmarks).
    void ReclaimAll();

private:
    // HasIncrementalAutoVacuum of the open file, asked once per opening: only a new file
    // changes it.
    bool Incremental();

    TSqliteConnection& FConnection;
    QTimer* FTimer;
    qint64 FOpening = -1;
    bool FIncremental = false;
};

// The number of free pages in the open file; 0 when none is open.
qint64 FreePageCount(TSqliteConnection& AConnection);
// True when the open file hands space back by incremental auto-vacuum.
bool HasIncrementalAutoVacuum(TSqliteConnection& AConnection);
