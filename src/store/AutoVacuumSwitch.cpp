/*
 * Converts the open SQLite file to incremental auto-vacuum in the background. FileOpened decides
 * whether the file needs it. Start copies the file with the backup API on a worker thread into
 * "<path>.converting", then switches the copy to incremental mode and vacuums it. CopyFinished,
 * queued back to this object's thread, either puts the copy in place or discards it and starts
 * again. Start sets FWorker and FCopy together; CopyFinished and Stop clear them.
 */
#include "store/AutoVacuumSwitch.h"

#include "store/FileSwap.h"
#include "store/SpaceReclaimer.h"
#include "store/SqliteDb.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <chrono>

namespace {

QString CopyPath(const QString& APath) {
    return APath + QStringLiteral(".converting");
}

} // namespace

TAutoVacuumSwitch::TAutoVacuumSwitch(TSqliteConnection& AConnection) : FConnection(AConnection) {}

TAutoVacuumSwitch::~TAutoVacuumSwitch() {
    // Joining the worker keeps its lambda, which uses this, from outliving the object.
    Stop();
}

void TAutoVacuumSwitch::Stop() {
    if (FWorker) {
        FWorker->join();
        FWorker.reset();
        // Removes the copy a stopped worker may have left; nothing is removed when no worker ran.
        QFile::remove(CopyPath(FPath));
    }
    FCopy.reset();
}

void TAutoVacuumSwitch::FileOpened() {
    // The same file with a worker running keeps the work going. Any other file stops it and
    // restarts the attempt count.
    if (FWorker && FConnection.Path() == FPath)
        return; // already at work on this file
    Stop();
    FAttempts = 0;
    FPath = FConnection.Path();
    // Nothing is done without an application object to deliver the queued CopyFinished, for a file
    // already in incremental mode, for an unwritable file, or for one with no pages.
    if (!QCoreApplication::instance() || !FConnection.IsOpen() ||
        HasIncrementalAutoVacuum(FConnection) || !QFileInfo(FPath).isWritable())
        return;
    TSqliteStatement pages(FConnection, QStringLiteral("PRAGMA page_count"));
    if (pages.Step() && pages.Int(0) > 0)
        Start();
}

void TAutoVacuumSwitch::Start() {
    ++FAttempts;
    auto copy = std::make_shared<TCopy>();
    FCopy = copy;
    const QString path = FPath;
    // The copy and the path are captured by value, so the worker never reads FPath or FCopy while
    // the interface thread changes them.
    FWorker = std::make_unique<std::thread>([this, copy, path] {
        try {
            copy->Source = std::make_unique<TSqliteConnection>();
            copy->Source->Open(path);
            const QString target = CopyPath(path);
            QFile::remove(target);
            TSqliteConnection destination;
            destination.Open(target);
            // Read before the copy starts, so that a clip stored at any time during or after
            // the copy moves it on and keeps this copy from replacing the file.
            copy->DataVersion = copy->Source->DataVersion();
            sqlite3_backup* backup =
                sqlite3_backup_init(destination.Handle(), "main", copy->Source->Handle(), "main");
            if (!backup)
                destination.Raise();
            int rc = SQLITE_OK;
            // Small steps: each holds the file for reading only briefly.
            while ((rc = sqlite3_backup_step(backup, 64)) == SQLITE_OK || rc == SQLITE_BUSY ||
                   rc == SQLITE_LOCKED)
                if (rc != SQLITE_OK)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            sqlite3_backup_finish(backup);
            if (rc != SQLITE_DONE)
                throw TStoreError(QString::fromUtf8(sqlite3_errstr(rc)), rc);
            // Setting auto_vacuum on a file that already has tables takes effect only through the
            // VACUUM that follows.
            destination.Execute(QStringLiteral("PRAGMA auto_vacuum=INCREMENTAL"));
            destination.Execute(QStringLiteral("VACUUM"));
            destination.Close();
            copy->Ok = FlushToDisk(target);
        } catch (const std::exception&) {
            copy->Ok = false;
        }
        // Runs CopyFinished on this object's thread once the worker has finished its work.
        QMetaObject::invokeMethod(this, &TAutoVacuumSwitch::CopyFinished, Qt::QueuedConnection);
    });
}

void TAutoVacuumSwitch::CopyFinished() {
    // After Stop has joined the worker, a queued call that still arrives does nothing.
    if (!FWorker)
        return;
    FWorker->join();
    FWorker.reset();
    std::shared_ptr<TCopy> copy = std::move(FCopy);
    const QString target = CopyPath(FPath);
    // Still the same file, still without auto-vacuum, and nobody wrote to it since the copy.
    bool current = false;
    try {
        // The source connection's data version changes whenever another connection commits to the
        // file, so a changed version means the copy is stale. Any exception simply counts as not
        // current.
        current = copy->Ok && FConnection.IsOpen() && FConnection.Path() == FPath &&
                  !HasIncrementalAutoVacuum(FConnection) &&
                  copy->Source->DataVersion() == copy->DataVersion;
    } catch (const std::exception&) {
    }
    copy->Source.reset();
    if (!current) {
        QFile::remove(target);
        // Only a copy that itself succeeded is made again. Start counts attempts, so FileOpened's
        // first one and the retries add up to at most MaxAttempts.
        if (copy->Ok && FConnection.Path() == FPath && FAttempts < MaxAttempts &&
            !HasIncrementalAutoVacuum(FConnection))
            Start();
        return;
    }
    PutInPlace(FConnection, target, QStringLiteral(".converted"));
    Q_EMIT Switched();
}
