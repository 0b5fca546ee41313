#include "store/SpaceReclaimer.h"

#include "store/SqliteDb.h"

#include <QCoreApplication>
#include <QTimer>

qint64 FreePageCount(TSqliteConnection& AConnection) {
    if (!AConnection.IsOpen())
        return 0;
    TSqliteStatement stmt(AConnection, QStringLiteral("PRAGMA freelist_count"));
    return stmt.Step() ? stmt.Int(0) : 0;
}

bool HasIncrementalAutoVacuum(TSqliteConnection& AConnection) {
    if (!AConnection.IsOpen())
        return false;
    TSqliteStatement stmt(AConnection, QStringLiteral("PRAGMA auto_vacuum"));
    return stmt.Step() && stmt.Int(0) == 2;
}

TSpaceReclaimer::TSpaceReclaimer(TSqliteConnection& AConnection)
    : FConnection(AConnection), FTimer(new QTimer(this)) {
    FTimer->setInterval(StepIntervalMs);
    connect(FTimer, &QTimer::timeout, this, [this] {
        bool more = false;
        try {
            more = Step();
        } catch (const std::exception&) {
            // a busy or read-only file: the next delete or open schedules it again
        }
        if (!more)
            FTimer->stop();
    });
}

bool TSpaceReclaimer::Incremental() {
    if (FOpening != FConnection.Opening()) {
        FIncremental = HasIncrementalAutoVacuum(FConnection);
        FOpening = FConnection.Opening();
    }
    return FIncremental;
}

// The connection opens with secure_delete=ON; with incremental auto-vacuum the freed pages are
// gone once the steps have run, so a delete need only overwrite what it writes anyway.
void TSpaceReclaimer::FileOpened() {
    FTimer->stop();
    if (Incremental())
        FConnection.Execute(QStringLiteral("PRAGMA secure_delete=FAST"));
    Schedule();
}

void TSpaceReclaimer::Schedule() {
    if (!QCoreApplication::instance())
        return;
    if (Incremental() && FreePageCount(FConnection) > 0)
        FTimer->start();
}

bool TSpaceReclaimer::IsPending() const {
    return FTimer->isActive();
}

bool TSpaceReclaimer::Step() {
    if (!Incremental() || FreePageCount(FConnection) == 0)
        return false;
    FConnection.Execute(QStringLiteral("PRAGMA incremental_vacuum(%1)").arg(PagesPerStep));
    return FreePageCount(FConnection) > 0;
}

void TSpaceReclaimer::ReclaimAll() {
    FTimer->stop();
    while (Step()) {
    }
}
