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

void TSpaceReclaimer::FileOpened() {
    FTimer->stop();
    FConnection.Execute(HasIncrementalAutoVacuum(FConnection)
                            ? QStringLiteral("PRAGMA secure_delete=FAST")
                            : QStringLiteral("PRAGMA secure_delete=ON"));
    Schedule();
}

void TSpaceReclaimer::Schedule() {
    if (!QCoreApplication::instance())
        return;
    if (HasIncrementalAutoVacuum(FConnection) && FreePageCount(FConnection) > 0)
        FTimer->start();
}

bool TSpaceReclaimer::IsPending() const {
    return FTimer->isActive();
}

bool TSpaceReclaimer::Step() {
    if (!HasIncrementalAutoVacuum(FConnection) || FreePageCount(FConnection) == 0)
        return false;
    FConnection.Execute(QStringLiteral("PRAGMA incremental_vacuum(%1)").arg(PagesPerStep));
    return FreePageCount(FConnection) > 0;
}

void TSpaceReclaimer::ReclaimAll() {
    FTimer->stop();
    while (Step()) {
    }
}
