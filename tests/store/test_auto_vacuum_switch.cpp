// The background switch of an older file to incremental auto-vacuum never puts a copy in place
// of the file that lacks a clip stored while the copy was made, however the store's write and
// the copy's reads interleave. A file layer in front of SQLite's own stores a clip at the one
// moment that is hard to meet by chance: right after the copy's last read of the file.
#include "StoreTestSupport.h"
#include "store/uData.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <thread>

using namespace StoreTest;

namespace {

// A file layer that passes every call on to the default one, and calls a function once when,
// on a thread other than the installing one, the file named was read to its end and then let go.
class TWatchedFiles {
public:
    static void Install(const QString& APath, std::function<void()> AAfterLastRead) {
        FWatched = APath.toUtf8();
        FAfterLastRead = std::move(AAfterLastRead);
        FLastPageRead = false;
        FDone = false;
        FInstaller = std::this_thread::get_id();
        FReal = sqlite3_vfs_find(nullptr);
        FShim = *FReal;
        FShim.zName = "watched";
        FShim.szOsFile = int(sizeof(TFile)) + FReal->szOsFile;
        FShim.xOpen = &Open;
        sqlite3_vfs_register(&FShim, 1);
    }
    static void Remove() {
        sqlite3_vfs_unregister(&FShim);
        sqlite3_vfs_register(FReal, 1);
    }
    static bool Done() { return FDone; }

private:
    struct TFile {
        sqlite3_file Base;
        sqlite3_file* Real;
        bool Watched;
    };
    static bool Watched(sqlite3_file* AFile) {
        return reinterpret_cast<TFile*>(AFile)->Watched && std::this_thread::get_id() != FInstaller;
    }
    static sqlite3_file* Real(sqlite3_file* AFile) { return reinterpret_cast<TFile*>(AFile)->Real; }

    static int Open(sqlite3_vfs*, const char* AName, sqlite3_file* AFile, int AFlags,
                    int* AOutFlags) {
        auto* file = reinterpret_cast<TFile*>(AFile);
        file->Real = reinterpret_cast<sqlite3_file*>(file + 1);
        file->Watched = AName && FWatched == AName;
        const int rc = FReal->xOpen(FReal, AName, file->Real, AFlags, AOutFlags);
        file->Base.pMethods = file->Real->pMethods ? &Methods : nullptr;
        return rc;
    }
    static int Read(sqlite3_file* AFile, void* ABuffer, int AAmount, sqlite3_int64 AOffset) {
        sqlite3_file* real = Real(AFile);
        sqlite3_int64 size = 0;
        if (Watched(AFile) && AAmount >= 512 &&
            real->pMethods->xFileSize(real, &size) == SQLITE_OK && AOffset + AAmount >= size)
            FLastPageRead = true;
        return real->pMethods->xRead(real, ABuffer, AAmount, AOffset);
    }
    static int Unlock(sqlite3_file* AFile, int ALock) {
        sqlite3_file* real = Real(AFile);
        const int rc = real->pMethods->xUnlock(real, ALock);
        if (Watched(AFile) && ALock == SQLITE_LOCK_NONE && FLastPageRead.exchange(false) &&
            !FDone.exchange(true))
            FAfterLastRead();
        return rc;
    }
    static int Close(sqlite3_file* AFile) {
        sqlite3_file* real = Real(AFile);
        return real->pMethods->xClose(real);
    }
    static int Write(sqlite3_file* F, const void* B, int N, sqlite3_int64 O) {
        return Real(F)->pMethods->xWrite(Real(F), B, N, O);
    }
    static int Truncate(sqlite3_file* F, sqlite3_int64 S) {
        return Real(F)->pMethods->xTruncate(Real(F), S);
    }
    static int Sync(sqlite3_file* F, int X) { return Real(F)->pMethods->xSync(Real(F), X); }
    static int FileSize(sqlite3_file* F, sqlite3_int64* S) {
        return Real(F)->pMethods->xFileSize(Real(F), S);
    }
    static int Lock(sqlite3_file* F, int L) { return Real(F)->pMethods->xLock(Real(F), L); }
    static int CheckReservedLock(sqlite3_file* F, int* R) {
        return Real(F)->pMethods->xCheckReservedLock(Real(F), R);
    }
    static int FileControl(sqlite3_file* F, int O, void* A) {
        return Real(F)->pMethods->xFileControl(Real(F), O, A);
    }
    static int SectorSize(sqlite3_file* F) { return Real(F)->pMethods->xSectorSize(Real(F)); }
    static int DeviceCharacteristics(sqlite3_file* F) {
        return Real(F)->pMethods->xDeviceCharacteristics(Real(F));
    }

    // Version 1: no shared memory (the store keeps a rollback journal) and no memory mapping.
    static inline const sqlite3_io_methods Methods = {
        .iVersion = 1,
        .xClose = &Close,
        .xRead = &Read,
        .xWrite = &Write,
        .xTruncate = &Truncate,
        .xSync = &Sync,
        .xFileSize = &FileSize,
        .xLock = &Lock,
        .xUnlock = &Unlock,
        .xCheckReservedLock = &CheckReservedLock,
        .xFileControl = &FileControl,
        .xSectorSize = &SectorSize,
        .xDeviceCharacteristics = &DeviceCharacteristics,
        .xShmMap = nullptr,
        .xShmLock = nullptr,
        .xShmBarrier = nullptr,
        .xShmUnmap = nullptr,
        .xFetch = nullptr,
        .xUnfetch = nullptr,
    };
    static inline sqlite3_vfs* FReal = nullptr;
    static inline sqlite3_vfs FShim{};
    static inline QByteArray FWatched;
    static inline std::function<void()> FAfterLastRead;
    static inline std::atomic<bool> FLastPageRead{false};
    static inline std::atomic<bool> FDone{false};
    static inline std::thread::id FInstaller;
};

} // namespace

class TestAutoVacuumSwitch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void clipStoredRightAfterTheCopyIsKept();
};

void TestAutoVacuumSwitch::clipStoredRightAfterTheCopyIsKept() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("older.db"));
    {
        TSqliteConnection older;
        older.Open(path);
        older.Execute(QStringLiteral("PRAGMA auto_vacuum=NONE"));
        older.Execute(QStringLiteral("VACUUM"));
        TdmData data;
        data.OpenDatabase(path);
        for (int i = 0; i < 30; ++i)
            data.AddText(QStringLiteral("clip %1 ").arg(i) + QString(2000, u'x'), QString(), false);
    }
    // Another program's connection stores the clip: the copy's own thread makes the write, at
    // the moment the copy has read the file to its end and let go of it.
    TWatchedFiles::Install(path, [path] {
        TSqliteConnection other;
        other.Open(path);
        InsertRow(other, false, QStringLiteral("2024-01-01T00:00:00"), 100,
                  QStringLiteral("stored meanwhile"));
    });
    TdmData data;
    data.OpenDatabase(path);
    QTRY_COMPARE_WITH_TIMEOUT(Scalar(data.Connection(), QStringLiteral("PRAGMA auto_vacuum")), 2,
                              30000);
    TWatchedFiles::Remove();
    QVERIFY(TWatchedFiles::Done());
    QCOMPARE(Scalar(data.Connection(), QStringLiteral("SELECT COUNT(*) FROM items")), 31);
    QCOMPARE(ScalarText(data.Connection(),
                        QStringLiteral("SELECT text FROM items ORDER BY id DESC LIMIT 1")),
             QStringLiteral("stored meanwhile"));
    QVERIFY(!QFile::exists(path + QStringLiteral(".converting")));
}

QTEST_GUILESS_MAIN(TestAutoVacuumSwitch)
#include "test_auto_vacuum_switch.moc"
