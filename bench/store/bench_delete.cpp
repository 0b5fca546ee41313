// Prints how long the user waits for removing one clip and for clearing a category of about
// 1 GB (one clip in ten carries a picture of 1 to 4 MB), on the calling (interface) thread:
//   - before: the row deleted, then the whole file compacted (DELETE, VACUUM) on a file without
//     auto-vacuum, as older versions did;
//   - after: DeleteItem and ClearAllItems as the store does them now (deleted content
//     overwritten, the file replaced by an empty one on clear all), and the steps that give a
//     delete's space back afterwards between the user's actions (the longest step is the
//     longest the interface is kept busy by one).
// Usage: bench_delete [folder] [megabytes]. Without a folder the files go below the
// executable's folder, on the disk the build is on.
#include "store/SpaceReclaimer.h"
#include "store/uData.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

double TimeMs(const std::function<void()>& AWork) {
    QElapsedTimer timer;
    timer.start();
    AWork();
    return double(timer.nsecsElapsed()) / 1e6;
}

double MegaBytes(const QString& APath) {
    return double(QFileInfo(APath).size()) / (1024.0 * 1024.0);
}

// Fills the open file to about AMegaBytes: text clips, every tenth one a picture of 1 to 4 MB.
// Returns the id of a picture clip in the middle of the file.
qint64 Fill(TSqliteConnection& ADb, int AMegaBytes) {
    QRandomGenerator random(42);
    QByteArray block(4 * 1024 * 1024, Qt::Uninitialized);
    for (char& c : block)
        c = char(random.generate() & 0xFF);
    ADb.Execute(QStringLiteral("BEGIN"));
    TSqliteStatement insert(
        ADb, QStringLiteral("INSERT INTO items(kind, text, image, created_at, pinned, sort_index) "
                            "VALUES(:kind, :text, :image, :created, 0, :sort)"));
    const qint64 target = qint64(AMegaBytes) * 1024 * 1024;
    qint64 written = 0;
    qint64 middle = 0;
    for (int i = 0; written < target; ++i) {
        const bool picture = i % 10 == 0;
        const QByteArray image =
            picture ? block.left(int(1024 * 1024 + random.bounded(3 * 1024 * 1024))) : QByteArray();
        insert.Bind(":kind", qint64(picture ? 3 : 1));
        insert.Bind(":text", picture ? QString() : QStringLiteral("Clip text number %1").arg(i));
        insert.Bind(":image", image);
        insert.Bind(":created", QDateTime::currentDateTime()
                                    .addSecs(i - 100000)
                                    .toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")));
        insert.Bind(":sort", qint64(-i));
        insert.Execute();
        insert.Reset();
        written += image.size() + 40;
        if (picture && middle == 0 && written > target / 2)
            middle = ADb.LastInsertRowId();
    }
    ADb.Execute(QStringLiteral("COMMIT"));
    return middle;
}

void Before(const QString& AFolder, int AMegaBytes) {
    const QString path = AFolder + QStringLiteral("/before.db");
    TdmData data;
    {
        TSqliteConnection fresh; // a file as older versions made it: no auto-vacuum
        fresh.Open(path);
        fresh.Execute(QStringLiteral("PRAGMA auto_vacuum=NONE"));
        fresh.Execute(QStringLiteral("PRAGMA secure_delete=OFF"));
    }
    data.OpenDatabase(path);
    TSqliteConnection& db = data.Connection();
    db.Execute(QStringLiteral("PRAGMA secure_delete=OFF"));
    const qint64 id = Fill(db, AMegaBytes);
    std::printf("before: file %.0f MB\n", MegaBytes(path));
    const double deleteMs = TimeMs([&] {
        db.Execute(QStringLiteral("DELETE FROM items WHERE id=%1").arg(id));
        db.Execute(QStringLiteral("VACUUM"));
    });
    std::printf("before: delete one picture clip (DELETE, VACUUM)   %10.1f ms\n", deleteMs);
    const double clearMs = TimeMs([&] {
        db.Execute(QStringLiteral("DELETE FROM items"));
        db.Execute(QStringLiteral("VACUUM"));
    });
    std::printf("before: clear all (DELETE, VACUUM)                 %10.1f ms  (file %.2f MB)\n",
                clearMs, MegaBytes(path));
    std::fflush(stdout);
}

void After(const QString& AFolder, int AMegaBytes) {
    const QString path = AFolder + QStringLiteral("/after.db");
    TdmData data;
    data.OpenDatabase(path);
    const qint64 id = Fill(data.Connection(), AMegaBytes);
    if (qEnvironmentVariableIsSet("BENCH_SECURE_DELETE"))
        data.Connection().Execute(QStringLiteral("PRAGMA secure_delete=") +
                                  qEnvironmentVariable("BENCH_SECURE_DELETE"));
    const double size = MegaBytes(path);
    std::printf("after:  file %.0f MB\n", size);
    const double textMs = TimeMs([&] { data.DeleteItem(id + 1); });
    std::printf("after:  DeleteItem of a text clip                  %10.1f ms\n", textMs);
    data.Reclaimer().ReclaimAll();
    const double deleteMs = TimeMs([&] { data.DeleteItem(id); });
    std::printf("after:  DeleteItem of a picture clip               %10.1f ms\n", deleteMs);
    int steps = 0;
    double longest = 0;
    const double total = TimeMs([&] {
        bool more = true;
        while (more) {
            const double step = TimeMs([&] { more = data.Reclaimer().Step(); });
            longest = std::max(longest, step);
            ++steps;
        }
    });
    std::printf("after:  space given back in %d steps of %d pages: %.1f ms in all, longest "
                "step %.1f ms; file %.0f -> %.0f MB\n",
                steps, TSpaceReclaimer::PagesPerStep, total, longest, size, MegaBytes(path));
    const double clearMs = TimeMs([&] { data.ClearAllItems(); });
    std::printf("after:  ClearAllItems                              %10.1f ms  (file %.2f MB)\n",
                clearMs, MegaBytes(path));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString base = args.size() > 1 && !args.at(1).isEmpty()
                             ? args.at(1)
                             : QCoreApplication::applicationDirPath();
    const int megaBytes = args.size() > 2 ? args.at(2).toInt() : 1024;
    QTemporaryDir dir(base + QStringLiteral("/bench_delete_XXXXXX"));
    std::printf("folder %s (%s), category of about %d MB\n", qPrintable(dir.path()),
                QStorageInfo(dir.path()).fileSystemType().constData(), megaBytes);
    Before(dir.path(), megaBytes);
    After(dir.path(), megaBytes);
    return 0;
}
