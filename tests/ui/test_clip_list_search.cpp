// The clip list searched in the store: the same clips, in the same order, as the filter test
// run over every row in memory; the order kept after this program's own writes; and a list
// model that keeps only a bounded number of rows.
#include "store/uData.h"
#include "ui/ClipListModel.h"
#include "ui/ClipListSource.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Pieces the random texts are made of: letters whose case folding is not plain ASCII (the
// Kelvin sign folds to k, the long s to s, ẞ to ß), other scripts, and characters that are
// special in SQL patterns or in full-text query syntax.
const QStringList Pieces = {
    QStringLiteral("alpha"),   QStringLiteral("Beta"),        QStringLiteral("GAMMA"),
    QStringLiteral("café"),    QStringLiteral("CAFÉ"),        QStringLiteral("Straße"),
    QStringLiteral("STRAẞE"),  QStringLiteral("\u212Aelvin"), QStringLiteral("\u017Fun"),
    QStringLiteral("ΣΊΣΥΦΟΣ"), QStringLiteral("σίσυφος"),     QStringLiteral("İstanbul"),
    QStringLiteral("ıi"),      QStringLiteral("%"),           QStringLiteral("_"),
    QStringLiteral("\""),      QStringLiteral("*"),           QStringLiteral("-"),
    QStringLiteral("NEAR"),    QStringLiteral("near"),        QStringLiteral("a_b%c"),
    QStringLiteral("😀"),       QStringLiteral("日本語"),      QStringLiteral("Ctrl+Shift+K"),
    QStringLiteral(" "),       QStringLiteral("\t"),          QStringLiteral("\n"),
};

class TRandomHistory {
public:
    explicit TRandomHistory(quint32 ASeed) : FRandom(ASeed) {}

    QString Text(int AMaxPieces) {
        QString text;
        const int count = Int(AMaxPieces + 1);
        for (int i = 0; i < count; ++i)
            text += Pieces.at(Int(Pieces.size()));
        return text;
    }
    int Int(qsizetype ABound) { return int(FRandom.bounded(int(ABound))); }
    bool Chance(int APercent) { return Int(100) < APercent; }

    // A filter: a piece of some clip's text with its letter case changed now and then, or
    // one to three random pieces, or one or two characters.
    QString Filter(const QStringList& ATexts) {
        switch (Int(4)) {
        case 0: {
            const QString source = ATexts.isEmpty() ? Text(3) : ATexts.at(Int(ATexts.size()));
            if (source.isEmpty())
                return source;
            const int from = Int(source.size());
            QString piece = source.mid(from, 1 + Int(6));
            return Chance(50) ? piece.toUpper() : piece;
        }
        case 1:
            return Text(2) + QLatin1Char(' ') + Text(1);
        case 2:
            return Pieces.at(Int(Pieces.size())).left(1 + Int(2));
        default:
            return Text(3);
        }
    }

private:
    QRandomGenerator FRandom;
};

qint64 LastId(TdmData& AData) {
    TSqliteStatement stmt(AData.Connection(), QStringLiteral("SELECT MAX(id) FROM items"));
    return stmt.Step() ? stmt.Int(0) : 0;
}

QList<qint64> AllIds(TdmData& AData) {
    QList<qint64> ids;
    TSqliteStatement stmt(AData.Connection(),
                          QStringLiteral("SELECT id FROM items") + TdmData::DisplayOrder());
    while (stmt.Step())
        ids.append(stmt.Int(0));
    return ids;
}

// The filter test over every row in memory, as the list did before it searched in the store.
QList<qint64> FilteredInMemory(TdmData& AData, const QString& AFilter) {
    QList<qint64> ids;
    TSqliteStatement stmt = AData.QueryItems(QString());
    while (stmt.Step()) {
        const QString titleAndText = stmt.Text("title") + u' ' + stmt.Text("text");
        const QString filesAndHotkey = stmt.Text("files") + u' ' + stmt.Text("hotkey_text");
        if (MatchesFilter(AFilter, titleAndText, stmt.Text("html"), stmt.Text("rtf"),
                          filesAndHotkey))
            ids.append(stmt.Int("id"));
    }
    return ids;
}

// A history of every kind of row the list searches: titles, HTML and RTF search texts, file
// lists, hotkey texts, pinned and moved clips.
void FillHistory(TdmData& AData, TRandomHistory& ARandom, int ACount) {
    AData.Connection().Execute(QStringLiteral("BEGIN")); // one commit: quick on any disk
    for (int i = 0; i < ACount; ++i) {
        if (ARandom.Chance(15))
            AData.AddFiles(QStringLiteral("/home/u/") + ARandom.Text(2) +
                               QStringLiteral("\n/tmp/") + ARandom.Text(1),
                           false);
        else
            AData.AddText(ARandom.Text(5), ARandom.Chance(20) ? ARandom.Text(3) : QString(),
                          ARandom.Chance(10));
        const qint64 id = LastId(AData);
        if (ARandom.Chance(20))
            AData.RenameClip(id, ARandom.Text(2));
        if (ARandom.Chance(10))
            AData.SetClipHotkey(id, 2, 'A' + ARandom.Int(26), ARandom.Text(1));
        if (ARandom.Chance(10))
            AData.PinItem(id, true);
        if (ARandom.Chance(10))
            AData.MoveItemDown(id);
    }
    AData.Connection().Execute(
        QStringLiteral("UPDATE items SET rtf = text || 'rtf' WHERE id % 7 = 0"));
    AData.Connection().Execute(QStringLiteral("COMMIT"));
}

QStringList Texts(TdmData& AData) {
    QStringList texts;
    TSqliteStatement stmt(AData.Connection(),
                          QStringLiteral("SELECT COALESCE(title, '') || ' ' || COALESCE(text, "
                                         "'') || COALESCE(files, '') FROM items"));
    while (stmt.Step())
        texts.append(stmt.Text(0));
    return texts;
}

} // namespace

class TestClipListSearch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void storeSearchEqualsTheFilterInMemory_data();
    void storeSearchEqualsTheFilterInMemory();
    void ownWritesKeepTheOrder_data();
    void ownWritesKeepTheOrder();
    void searchInSlicesStopsWhenTheFileChanges();
    void modelKeepsBoundedRows();
    void goneClipIsReportedOnce();
    void newClipIsOneInsertedRow();
};

void TestClipListSearch::storeSearchEqualsTheFilterInMemory_data() {
    QTest::addColumn<quint32>("seed");
    for (quint32 seed : {1u, 2u, 3u, 17u, 2024u, 99991u})
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
}

// Each filter is searched at once, in slices, and typed on from the one before, which searches
// only the last matches.
void TestClipListSearch::storeSearchEqualsTheFilterInMemory() {
    QFETCH(quint32, seed);
    QTemporaryDir dir;
    TdmData data;
    data.OpenDatabase(dir.filePath(QStringLiteral("c.db")));
    TRandomHistory random(seed);
    FillHistory(data, random, 160);
    const QStringList texts = Texts(data);
    TClipListSource source(data);

    QString typed;
    for (int i = 0; i < 120; ++i) {
        const QString filter = random.Chance(30) && !typed.isEmpty()
                                   ? typed + random.Filter(texts).left(1)
                                   : random.Filter(texts);
        const QList<qint64> expected = FilteredInMemory(data, filter);

        QHash<qint64, TListedClip> first;
        const TClipSearch whole = source.Search(filter, 0, QDeadlineTimer::Forever, first);
        QVERIFY(whole.Done());
        QVERIFY2(whole.Matches == expected,
                 qPrintable(QStringLiteral("filter \"%1\"").arg(filter)));
        QCOMPARE(first.size(), std::min(expected.size(), TClipListSource::FirstRows));

        TClipSearch sliced = source.Search(filter, 0, QDeadlineTimer(0), first);
        while (!sliced.Done())
            QVERIFY(source.Continue(sliced, QDeadlineTimer(0)));
        QCOMPARE(sliced.Matches, expected);
        typed = filter;
    }
}

void TestClipListSearch::ownWritesKeepTheOrder_data() {
    QTest::addColumn<quint32>("seed");
    for (quint32 seed : {5u, 6u, 7u})
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
}

// After each command of this program the kept order equals the order read afresh.
void TestClipListSearch::ownWritesKeepTheOrder() {
    QFETCH(quint32, seed);
    QTemporaryDir dir;
    TdmData data;
    data.OpenDatabase(dir.filePath(QStringLiteral("c.db")));
    data.Connection().Execute(QStringLiteral("PRAGMA synchronous=OFF")); // many small commits
    TRandomHistory random(seed);
    FillHistory(data, random, 40);
    TClipListSource source(data);
    QCOMPARE(source.OrderedIds(), AllIds(data));

    for (int step = 0; step < 300; ++step) {
        const QList<qint64> ids = AllIds(data);
        const qint64 some = ids.isEmpty() ? 0 : ids.at(random.Int(ids.size()));
        switch (random.Int(9)) {
        case 0:
        case 1:
            data.AddText(random.Text(2), QString(), random.Chance(15));
            break;
        case 2:
            data.PinItem(some, random.Chance(50));
            break;
        case 3:
            data.MoveItemUp(some);
            break;
        case 4:
            data.MoveItemDown(some);
            break;
        case 5:
            data.DeleteItem(some);
            break;
        case 6:
            data.RenameClip(some, random.Text(1));
            break;
        case 7:
            data.RemoveOldUnpinnedClipsKeepLast(30 + random.Int(20));
            break;
        default:
            if (random.Chance(5))
                data.ClearAllItems();
            else
                data.AddFiles(QStringLiteral("/tmp/f"), false);
        }
        QVERIFY2(source.OrderedIds() == AllIds(data), qPrintable(QString::number(step)));
    }
    // a new clip of this program places its row; the other ids are not read again
    const qsizetype fullReads = source.FullReads();
    data.AddText(QStringLiteral("one more"), QString(), false);
    QCOMPARE(source.OrderedIds(), AllIds(data));
    QCOMPARE(source.FullReads(), fullReads);
}

// Another process that commits between two slices makes the search stale: its matches belong
// to a state of the file that is gone.
void TestClipListSearch::searchInSlicesStopsWhenTheFileChanges() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("c.db"));
    TdmData data;
    data.OpenDatabase(path);
    data.Connection().Execute(QStringLiteral("BEGIN"));
    for (int i = 0; i < 5000; ++i)
        data.AddText(QStringLiteral("clip %1").arg(i), QString(), false);
    data.Connection().Execute(QStringLiteral("COMMIT"));
    TClipListSource source(data);
    QHash<qint64, TListedClip> first;
    TClipSearch search = source.Search(QStringLiteral("clip"), 0, QDeadlineTimer(0), first);
    QVERIFY(!search.Done());
    QVERIFY(source.Continue(search, QDeadlineTimer(0)));

    TdmData other;
    other.OpenDatabase(path);
    other.AddText(QStringLiteral("clip from elsewhere"), QString(), false);
    QVERIFY(!source.Continue(search, QDeadlineTimer(0)));
}

// Painting every row of a long list one after another keeps only a bounded number of rows.
void TestClipListSearch::modelKeepsBoundedRows() {
    QTemporaryDir dir;
    TdmData data;
    data.OpenDatabase(dir.filePath(QStringLiteral("c.db")));
    data.Connection().Execute(QStringLiteral("BEGIN"));
    for (int i = 0; i < 6000; ++i)
        data.AddText(QStringLiteral("row %1").arg(i), QString(), false);
    data.Connection().Execute(QStringLiteral("COMMIT"));
    TClipListSource source(data);
    TClipListModel model;
    model.SetSource(&source);
    model.Rebuild(QString(), 0);
    QCOMPARE(model.rowCount(), 6000);
    QVERIFY(model.KeptRowCount() <= TClipListSource::FirstRows);
    for (int row = 0; row < model.rowCount(); ++row) {
        QCOMPARE(model.data(model.index(row, 0), Qt::DisplayRole).toString(),
                 QStringLiteral("row %1").arg(5999 - row));
        QVERIFY(model.KeptRowCount() <= TClipListModel::MaxKeptRows);
    }
    model.Rebuild(QStringLiteral("row 59"), 0);
    QTRY_COMPARE(model.rowCount(), 111); // "row 59" and "row 590" to "row 5999"
}

// A listed clip that another process deleted shows as an empty row, and the model asks once
// for a rebuild.
void TestClipListSearch::goneClipIsReportedOnce() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("c.db"));
    TdmData data;
    data.OpenDatabase(path);
    data.Connection().Execute(QStringLiteral("BEGIN"));
    for (int i = 0; i < 1000; ++i)
        data.AddText(QStringLiteral("row %1").arg(i), QString(), false);
    data.Connection().Execute(QStringLiteral("COMMIT"));
    TClipListSource source(data);
    TClipListModel model;
    model.SetSource(&source);
    QSignalSpy vanished(&model, &TClipListModel::RowsVanished);
    model.Rebuild(QString(), 0);

    TdmData other;
    other.OpenDatabase(path);
    other.Connection().Execute(QStringLiteral("DELETE FROM items WHERE id <= 10"));
    for (int row = 0; row < model.rowCount(); ++row)
        model.data(model.index(row, 0), Qt::DisplayRole);
    QCOMPARE(model.data(model.index(999, 0), Qt::DisplayRole).toString(), QString());
    QCOMPARE(model.IdAt(999), qint64(1));
    QTRY_COMPARE(vanished.count(), 1);
    QTest::qWait(50);
    QCOMPARE(vanished.count(), 1);
}

// A rebuild after a new clip inserts its row, and one after a rename only tells that texts
// changed: the view keeps what it knows of the other rows of a long list.
void TestClipListSearch::newClipIsOneInsertedRow() {
    QTemporaryDir dir;
    TdmData data;
    data.OpenDatabase(dir.filePath(QStringLiteral("c.db")));
    for (int i = 0; i < 5; ++i)
        data.AddText(QStringLiteral("row %1").arg(i), QString(), i == 0);
    TClipListSource source(data);
    TClipListModel model;
    model.SetSource(&source);
    model.Rebuild(QString(), 0);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);

    data.AddText(QStringLiteral("newest"), QString(), false);
    model.Rebuild(QString(), 0);
    QCOMPARE(resets.count(), 0);
    QCOMPARE(inserts.count(), 1);
    QCOMPARE(inserts.first().at(1).toInt(), 1); // below the pinned clip
    QCOMPARE(model.CaptionAt(1), QStringLiteral("newest"));

    data.RenameClip(model.IdAt(2), QStringLiteral("renamed"));
    model.Rebuild(QString(), 0);
    QCOMPARE(resets.count(), 0);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(model.CaptionAt(2), QStringLiteral("renamed"));

    data.DeleteItem(model.IdAt(3));
    model.Rebuild(QString(), 0);
    QCOMPARE(resets.count(), 1);
    QCOMPARE(model.rowCount(), 5);
}

QTEST_GUILESS_MAIN(TestClipListSearch)
#include "test_clip_list_search.moc"
