// Prints how long the clip store's main operations take on a real category file:
//   - AddClip of a 1 KB text clip, with SQLite's FULL synchronous writes;
//   - QueryItems over 10,000 rows, half of them with a 200 KB picture, reading every column,
//     and the same rows reading only the columns the clip list shows;
//   - InitDatabase on a 100,000-row file (nothing to migrate), and the backfill's cost per row.
// Usage: bench_store [folder]. Without a folder the files go below the executable's folder,
// which lies on the disk the build is on; the folder's file system is printed with the figures.
#include "store/uData.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

double Milliseconds(const QElapsedTimer& ATimer) {
    return double(ATimer.nsecsElapsed()) / 1e6;
}

double Median(QList<double> ASamples) {
    std::sort(ASamples.begin(), ASamples.end());
    const qsizetype n = ASamples.size();
    return n % 2 ? ASamples[n / 2] : (ASamples[n / 2 - 1] + ASamples[n / 2]) / 2;
}

// Runs AWork ARuns times; returns each run's time in milliseconds.
QList<double> Measure(int ARuns, const std::function<void()>& AWork) {
    QList<double> samples;
    for (int i = 0; i < ARuns; ++i) {
        QElapsedTimer timer;
        timer.start();
        AWork();
        samples.append(Milliseconds(timer));
    }
    return samples;
}

void Report(const char* AWhat, const QList<double>& ASamples) {
    const auto [low, high] = std::minmax_element(ASamples.begin(), ASamples.end());
    std::printf("%-58s median %9.3f ms  (min %.3f, max %.3f, %lld runs)\n", AWhat, Median(ASamples),
                *low, *high, qlonglong(ASamples.size()));
    std::fflush(stdout);
}

QString CreatedAt(int AMinutesAgo) {
    return QDateTime::currentDateTime()
        .addSecs(-60LL * AMinutesAgo)
        .toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
}

// Fills the open file with ACount rows in one transaction; every APictureEvery-th row (when
// non-zero) is a picture clip carrying APicture. ANumbered rows get a place, others NULL.
void FillRows(TdmData& AData, int ACount, int APictureEvery, const QByteArray& APicture,
              bool ANumbered) {
    TSqliteConnection& db = AData.Connection();
    db.Execute(QStringLiteral("BEGIN"));
    TSqliteStatement insert(
        db, QStringLiteral("INSERT INTO items(kind, text, html, rtf, files, image, image_raw, "
                           "image_raw_format, created_at, pinned, sort_index) VALUES(:kind, "
                           ":text, '', '', '', :image, :image_raw, :format, :created, 0, :sort)"));
    const QString text = QStringLiteral("Clip text number %1, long enough to look like a line "
                                        "that someone copied from a document.");
    for (int i = 0; i < ACount; ++i) {
        const bool picture = APictureEvery > 0 && i % APictureEvery == 0;
        insert.Bind(":kind", qint64(picture ? 3 : 1));
        insert.Bind(":text", picture ? QString() : text.arg(i));
        insert.Bind(":image", picture ? APicture : QByteArray());
        insert.Bind(":image_raw", picture ? APicture : QByteArray());
        insert.Bind(":format", picture ? QStringLiteral("PNG") : QString());
        insert.Bind(":created", CreatedAt(ACount - i));
        if (ANumbered)
            insert.Bind(":sort", qint64(ACount - i));
        else
            insert.BindNull(":sort");
        insert.Execute();
        insert.Reset();
    }
    db.Execute(QStringLiteral("COMMIT"));
}

void BenchAddClip(const QString& AFolder) {
    TdmData data;
    data.OpenDatabase(AFolder + QStringLiteral("/add.db"));
    const QString text(1024, u'k');
    // A few clips first, so the timed ones run against a file that has rows.
    for (int i = 0; i < 5; ++i)
        data.AddText(text, QString(), false);
    Report("AddClip, 1 KB text, FULL synchronous", Measure(200, [&] {
               data.AddClip(1, text, QString(), {}, QString(), {}, QString(), {}, {}, QString(),
                            false);
           }));
}

void BenchQueryItems(const QString& AFolder) {
    TdmData data;
    data.OpenDatabase(AFolder + QStringLiteral("/query.db"));
    // Pseudo-random bytes: a picture's PNG data does not repeat.
    QByteArray picture(200 * 1024, Qt::Uninitialized);
    quint32 state = 12345;
    for (char& c : picture) {
        state = state * 1664525u + 1013904223u;
        c = char(state >> 24);
    }
    QElapsedTimer fill;
    fill.start();
    FillRows(data, 10000, 2, picture, true);
    std::printf("(built 10,000 rows, 5,000 with two 200 KB picture columns, in %.0f ms; "
                "file %.0f MB)\n",
                Milliseconds(fill), double(QFileInfo(data.Connection().Path()).size()) / 1e6);

    qint64 bytes = 0;
    Report("QueryItems, 10,000 rows, every column read", Measure(5, [&] {
               TSqliteStatement list = data.QueryItems(QString());
               while (list.Step())
                   bytes += TdmData::RowFromStatement(list).image.size();
           }));

    // What the clip list needs: its caption, hotkey and pinned state, and the summary's texts.
    const QString listColumns = QStringLiteral(
        "SELECT id, kind, title, text, html, rtf, files, hotkey_text, pinned FROM items "
        "ORDER BY pinned DESC, sort_index ASC, datetime(created_at) DESC, id DESC");
    Report("Same rows, only the list's columns read", Measure(5, [&] {
               TSqliteStatement list(data.Connection(), listColumns);
               while (list.Step()) {
                   bytes += list.Int(0) + list.Int(1) + list.Int(8);
                   for (int column : {2, 3, 4, 5, 6, 7})
                       bytes += list.Text(column).size();
               }
           }));
    std::printf("(%lld bytes read in all)\n", qlonglong(bytes));
}

void BenchInitDatabase(const QString& AFolder) {
    const QString path = AFolder + QStringLiteral("/init.db");
    {
        TdmData data;
        data.OpenDatabase(path);
        FillRows(data, 100000, 0, {}, true);
    }
    TdmData data;
    Report("Open + InitDatabase, 100,000 rows, nothing to migrate", Measure(7, [&] {
               data.OpenDatabase(path);
               data.CloseDatabase();
           }));
    data.OpenDatabase(path);
    Report("InitDatabase alone on the open 100,000-row file",
           Measure(7, [&] { data.InitDatabase(); }));
    data.CloseDatabase();

    // Rows of an older file without a place are numbered one committed UPDATE at a time.
    const QString oldPath = AFolder + QStringLiteral("/backfill.db");
    const int unnumbered = 500;
    {
        TdmData old;
        old.OpenDatabase(oldPath);
        FillRows(old, unnumbered, 0, {}, false);
    }
    QList<double> backfill = Measure(1, [&] { data.OpenDatabase(oldPath); });
    data.CloseDatabase();
    std::printf("%-58s %9.3f ms per row (%d rows in %.0f ms)\n",
                "InitDatabase backfill of rows without a place", backfill[0] / unnumbered,
                unnumbered, backfill[0]);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString base =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QCoreApplication::applicationDirPath();
    QTemporaryDir dir(base + QStringLiteral("/bench-store-XXXXXX"));
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot create a folder below %s\n", qPrintable(base));
        return 1;
    }
    const QStorageInfo storage(dir.path());
    std::printf("Folder %s on %s (file system %s, device %s)%s\n", qPrintable(dir.path()),
                qPrintable(storage.rootPath()), storage.fileSystemType().constData(),
                storage.device().constData(),
                storage.fileSystemType() == "tmpfs" ? " -- tmpfs: memory, not a disk" : "");
    try {
        BenchAddClip(dir.path());
        BenchQueryItems(dir.path());
        BenchInitDatabase(dir.path());
    } catch (const TStoreError& e) {
        std::fprintf(stderr, "store error: %s\n", e.what());
        return 1;
    }
    return 0;
}
