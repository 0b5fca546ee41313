#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <thread>

class TSqliteConnection;

// Brings a file of an older version to incremental auto-vacuum without making the user wait:
// a thread of its own copies the file page by page (each step a short read, so the program
// keeps reading and writing it meanwhile) and rewrites the copy with incremental auto-vacuum.
// Back on the interface thread, the copy takes the file's place only when nothing was written
// to the file since the copy was made; otherwise the copy is made again, a few times at most.
class TAutoVacuumSwitch : public QObject {
    Q_OBJECT
public:
    static constexpr int MaxAttempts = 3;

    explicit TAutoVacuumSwitch(TSqliteConnection& AConnection);
    ~TAutoVacuumSwitch() override;

    // The open file was just opened: starts the switch when the file needs it.
    void FileOpened();

Q_SIGNALS:
    // The open file was put in place of the old one (reopened).
    void Switched();

private:
    struct TCopy {
        bool Ok = false;
        qint64 DataVersion = 0;
        std::unique_ptr<TSqliteConnection> Source;
    };
    void Start();
    void CopyFinished();
    void Stop();

    TSqliteConnection& FConnection;
    QString FPath;
    int FAttempts = 0;
    std::unique_ptr<std::thread> FWorker;
    std::shared_ptr<TCopy> FCopy;
};
