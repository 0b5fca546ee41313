// The clip operations on a real category file: storing, display order, pinning, moving,
// naming, hotkeys, trimming, deleting and the search filter, and how failures surface.
#include "StoreTestSupport.h"
#include "capture/CapturedClip.h"
#include "store/SpaceReclaimer.h"
#include "store/uData.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace StoreTest;

namespace {

// A place in the list as the tests describe it: the clip's text and its number.
QString Place(const TClipRow& ARow) {
    // Pinned rows get a leading "*". A pinned image clip with no text and number 1 reads "*:1",
    // and an unpinned "b" with 0 reads "b:0".
    return QStringLiteral("%1%2:%3")
        .arg(ARow.pinned ? QStringLiteral("*") : QString(), ARow.text)
        .arg(ARow.sort_index);
}

} // namespace

// init() opens a fresh clips.db for every slot, and cleanup() closes it before the folder is
// removed.
class TestClipStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void addClipNumbersEachGroup();
    void addClipStoresEveryColumn();
    void convenienceForms();
    void idsAreNeverReused();
    void displayOrder_data();
    void displayOrder();
    void pinKeepsTheNumber();
    void move_data();
    void move();
    void renameTrims_data();
    void renameTrims();
    void hotkey_data();
    void hotkey();
    void trim_data();
    void trim();
    void trimPicksByCreationTime();
    void deleteAndClearCompactTheFile();
    void olderFileSwitchedToIncrementalAutoVacuum();
    void closedStoreIgnoresClearAndTrim();
    void filter_data();
    void filter();
    void connectionSettings();
    void damagedFileRaisesSqliteMessage_data();
    void damagedFileRaisesSqliteMessage();
    void failedStatementLeavesEarlierOnesDone();

private:
    QString FilePath() const { return FDir->filePath(QStringLiteral("clips.db")); }
    // Inserts unpinned and pinned rows with the given numbers, text "u<n>" or "p<n>" by order.
    QList<qint64> AddRows(const QList<bool>& APinned, const QList<int>& ANumbers);
    QStringList Listed(const QString& AFilter = QString());
    TClipRow Row(qint64 AId);

    std::unique_ptr<QTemporaryDir> FDir;
    std::unique_ptr<TdmData> FData;
};

void TestClipStore::init() {
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FDir->isValid());
    FData = std::make_unique<TdmData>();
    FData->OpenDatabase(FilePath());
}

void TestClipStore::cleanup() {
    // The store is reset first so the file is closed before the temporary folder is deleted.
    FData.reset();
    FDir.reset();
}

// Rows get the texts r0, r1, … by position and created_at values one second apart starting at
// 10:00:00, so a later row is newer. ANumbers must be as long as APinned, and the ids come back in
// the same order.
QList<qint64> TestClipStore::AddRows(const QList<bool>& APinned, const QList<int>& ANumbers) {
    QList<qint64> ids;
    for (int i = 0; i < APinned.size(); ++i)
        ids.append(InsertRow(FData->Connection(), APinned[i],
                             QStringLiteral("2024-05-01T10:00:%1").arg(i, 2, 10, QChar(u'0')),
                             ANumbers[i], QStringLiteral("r%1").arg(i)));
    return ids;
}

QStringList TestClipStore::Listed(const QString& AFilter) {
    QStringList places;
    // QueryItems yields rows in display order. Each row is read back through RowFromStatement and
    // written out as a Place.
    TSqliteStatement list = FData->QueryItems(AFilter);
    while (list.Step())
        places.append(Place(TdmData::RowFromStatement(list)));
    return places;
}

TClipRow TestClipStore::Row(qint64 AId) {
    TClipRow row;
    // A missing id only logs a warning and returns a default row, so the comparisons that follow
    // fail instead of the test crashing.
    if (!FData->ReadClip(AId, row))
        qWarning("no row %lld", AId);
    return row;
}

void TestClipStore::addClipNumbersEachGroup() {
    FData->AddText(QStringLiteral("a"), QString(), false);
    FData->AddText(QStringLiteral("b"), QString(), false);
    FData->AddText(QStringLiteral("c"), QString(), false);
    // Each new unpinned clip gets one less than the smallest unpinned number (1, 0, -1), and lower
    // numbers list first, so the newest clip is on top.
    QCOMPARE(Listed(), (QStringList{"c:-1", "b:0", "a:1"}));

    // The first pinned clip starts its own group at 1, whatever the unpinned numbers are.
    FData->AddText(QStringLiteral("p"), QString(), true);
    FData->AddText(QStringLiteral("q"), QString(), true);
    FData->AddText(QStringLiteral("d"), QString(), false);
    // q gets 0, below p's 1, and d gets -2, below c. Both pinned clips list ahead of every
    // unpinned one.
    QCOMPARE(Listed(), (QStringList{"*q:0", "*p:1", "d:-2", "c:-1", "b:0", "a:1"}));
}

void TestClipStore::addClipStoresEveryColumn() {
    // One second of slack on each side, because the stored time has no fraction of a second.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    FData->AddClip(ckRtf, QStringLiteral("plain \u00e9"), QStringLiteral("html text"),
                   QByteArray("<b>raw</b>"), QStringLiteral("rtf text"), QByteArray("{\\rtf1}"),
                   QStringLiteral("/a/b.txt\r\n"), QByteArray("png", 3), QByteArray("\0dib", 4),
                   QStringLiteral("CF_DIB"), true);
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);

    // The clip just added has the largest id.
    const qint64 id = Scalar(FData->Connection(), QStringLiteral("SELECT MAX(id) FROM items"));
    const TClipRow row = Row(id);
    QCOMPARE(row.kind, int(ckRtf));
    QCOMPARE(row.text, QStringLiteral("plain \u00e9"));
    // a leading byte-order mark is a character of the text like any other
    FData->AddText(QStringLiteral("\uFEFFmarked"), {}, false);
    QCOMPARE(Row(FData->LatestClipId()).text, QStringLiteral("\uFEFFmarked"));
    // row still holds the first clip, which was read before the text check above.
    QCOMPARE(row.html, QStringLiteral("html text"));
    QCOMPARE(row.html_raw, QByteArray("<b>raw</b>"));
    QCOMPARE(row.rtf, QStringLiteral("rtf text"));
    QCOMPARE(row.rtf_raw, QByteArray("{\\rtf1}"));
    QCOMPARE(row.files, QStringLiteral("/a/b.txt\r\n"));
    QCOMPARE(row.image, QByteArray("png"));
    QCOMPARE(row.image_raw, QByteArray("\0dib", 4));
    QCOMPARE(row.image_raw_format, QStringLiteral("CF_DIB"));
    QVERIFY(row.pinned);
    // The first pinned clip in the file gets 1.
    QCOMPARE(row.sort_index, qint64(1));

    // Local time with ":" between the fields, no fraction, no zone, so datetime() parses it.
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d$"))
                 .match(row.created_at)
                 .hasMatch(),
             qPrintable(row.created_at));
    const QDateTime stored = QDateTime::fromString(row.created_at, Qt::ISODate);
    QVERIFY2(stored > before && stored < after, qPrintable(row.created_at));
    // datetime() returns a space where the stored text has "T", so the two values must differ only
    // in that character.
    QCOMPARE(
        ScalarText(FData->Connection(),
                   QStringLiteral("SELECT datetime(created_at) FROM items WHERE id=%1").arg(id)),
        QString(row.created_at).replace(u'T', u' '));

    // The title and hotkey columns stay NULL until they are set.
    QCOMPARE(Dump(FData->Connection(),
                  QStringLiteral("SELECT title IS NULL, hotkey_mods IS NULL, hotkey_vk IS NULL, "
                                 "hotkey_text IS NULL FROM items WHERE id=%1")
                      .arg(id)),
             QStringList{"1|1|1|1"});
}

void TestClipStore::convenienceForms() {
    FData->AddText(QStringLiteral("t"), QString(), false);
    FData->AddText(QStringLiteral("t"), QStringLiteral("<p>t</p>"), false);
    FData->AddImage(QByteArray("png"), true);
    FData->AddFiles(QStringLiteral("/x\r\n"), false);
    // This is the last row: kind 1 with a text of one space.
    FData->AddNewEmptyTextClip();

    // Empty strings stay empty strings; absent byte arrays are NULL.
    QCOMPARE(Dump(FData->Connection(),
                  QStringLiteral("SELECT kind, quote(text), quote(html), quote(html_raw), "
                                 "quote(rtf), quote(rtf_raw), quote(files), quote(image), "
                                 "quote(image_raw), quote(image_raw_format), pinned "
                                 "FROM items ORDER BY id")),
             (QStringList{
                 "1|'t'|''|NULL|''|NULL|''|NULL|NULL|''|0",
                 "2|'t'|'<p>t</p>'|NULL|''|NULL|''|NULL|NULL|''|0",
                 "3|''|''|NULL|''|NULL|''|X'706E67'|NULL|''|1",
                 "5|''|''|NULL|''|NULL|'/x\r\n'|NULL|NULL|''|0",
                 "1|' '|''|NULL|''|NULL|''|NULL|NULL|''|0",
             }));
    // Id 5 is that empty clip. A text of a single space is summarised as "[Empty]".
    TClipRow empty = Row(5);
    QCOMPARE(ClipSummary(empty.kind, empty.text, empty.html, empty.rtf, empty.files),
             QStringLiteral("[Empty]"));

    TClipRow missing;
    // ReadClip reports a missing id by returning false.
    QVERIFY(!FData->ReadClip(999, missing));
}

void TestClipStore::idsAreNeverReused() {
    FData->AddText(QStringLiteral("1"), QString(), false);
    FData->AddText(QStringLiteral("2"), QString(), false);
    // Deleting the newest id does not let 2 come back: the next clip gets 3.
    FData->DeleteItem(2);
    FData->AddText(QStringLiteral("3"), QString(), false);
    QCOMPARE(Scalar(FData->Connection(), QStringLiteral("SELECT MAX(id) FROM items")), 3);
    // Even after every row is cleared, the next id is 4, one past the largest ever used.
    FData->ClearAllItems();
    FData->AddText(QStringLiteral("4"), QString(), false);
    QCOMPARE(Scalar(FData->Connection(), QStringLiteral("SELECT id FROM items")), 4);
}

// Each row gives the pinned flag, number and creation time for r0, r1, … in insertion order. The
// expected order is pinned first, then ascending number, then newer time, then larger id.
void TestClipStore::displayOrder_data() {
    QTest::addColumn<QList<bool>>("pinned");
    QTest::addColumn<QVariantList>("sortIndex");
    QTest::addColumn<QStringList>("createdAt");
    QTest::addColumn<QStringList>("listed"); // texts, in display order

    QTest::newRow("pinned first whatever the numbers")
        << QList<bool>{false, true, false} << QVariantList{-5, 9, 1}
        << QStringList{"2024-01-01T00:00:00", "2024-01-01T00:00:00", "2024-01-01T00:00:00"}
        << QStringList{"r1", "r0", "r2"};
    QTest::newRow("numbers ascending, negatives first")
        << QList<bool>{false, false, false} << QVariantList{2, -1, 0}
        << QStringList{"2024-01-03T00:00:00", "2024-01-01T00:00:00", "2024-01-02T00:00:00"}
        << QStringList{"r1", "r2", "r0"};
    // Compared as text, the space in r0's time sorts before "T", which would put r1 before r0.
    // Compared as dates, 10:00 on the first is newer than 09:00, giving r2, r0, r1.
    QTest::newRow("equal numbers, newer first as a date")
        << QList<bool>{false, false, false} << QVariantList{1, 1, 1}
        << QStringList{"2024-05-01 10:00:00", "2024-05-01T09:00:00", "2024-05-02T00:00:00"}
        << QStringList{"r2", "r0", "r1"};
    // All four rows tie on number and time, so pinned r1 and r0 come first by larger id, then r3
    // before r2.
    QTest::newRow("equal numbers and times, larger id first")
        << QList<bool>{true, true, false, false} << QVariantList{1, 1, 1, 1}
        << QStringList{"2024-01-01T00:00:00", "2024-01-01T00:00:00", "2024-01-01T00:00:00",
                       "2024-01-01T00:00:00"}
        << QStringList{"r1", "r0", "r3", "r2"};
}

void TestClipStore::displayOrder() {
    QFETCH(QList<bool>, pinned);
    QFETCH(QVariantList, sortIndex);
    QFETCH(QStringList, createdAt);
    QFETCH(QStringList, listed);
    for (int i = 0; i < pinned.size(); ++i)
        InsertRow(FData->Connection(), pinned[i], createdAt[i], sortIndex[i],
                  QStringLiteral("r%1").arg(i));
    QStringList texts;
    TSqliteStatement list = FData->QueryItems(QString());
    while (list.Step())
        texts.append(list.Text("text"));
    QCOMPARE(texts, listed);
}

void TestClipStore::pinKeepsTheNumber() {
    const QList<qint64> ids = AddRows({true, true, false, false}, {1, 2, -1, 1});
    FData->PinItem(ids[2], true);
    // r2 keeps -1 when pinned, so it lists ahead of pinned r0 with 1.
    QCOMPARE(Listed(), (QStringList{"*r2:-1", "*r0:1", "*r1:2", "r3:1"}));
    FData->PinItem(ids[2], false);
    // Unpinned again with -1, r2 lists first among the unpinned clips.
    QCOMPARE(Listed(), (QStringList{"*r0:1", "*r1:2", "r2:-1", "r3:1"}));
    // Pinning keeps whatever number the clip had, so it may land anywhere in the group.
    FData->PinItem(ids[3], true);
    // r3 ties with r0 at 1 but was created a second later, so the newer r3 lists first.
    QCOMPARE(Listed(), (QStringList{"*r3:1", "*r0:1", "*r1:2", "r2:-1"}));
}

void TestClipStore::move_data() {
    QTest::addColumn<QList<bool>>("pinned");
    QTest::addColumn<QList<int>>("numbers");
    QTest::addColumn<int>("moved"); // row number; -1 moves a clip that does not exist
    QTest::addColumn<bool>("up");
    QTest::addColumn<QStringList>("listed");

    // A move exchanges numbers with the nearest clip in the same group whose number differs: r1
    // with 2 swaps with r0 with 1.
    QTest::newRow("up in the middle") << QList<bool>{false, false, false} << QList<int>{1, 2, 3}
                                      << 1 << true << QStringList{"r1:1", "r0:2", "r2:3"};
    QTest::newRow("down in the middle") << QList<bool>{false, false, false} << QList<int>{1, 2, 3}
                                        << 1 << false << QStringList{"r0:1", "r2:2", "r1:3"};
    // A move does not cross into the other group, so the top unpinned clip and the bottom pinned
    // clip stay where they are.
    QTest::newRow("up on the first unpinned, pinned above")
        << QList<bool>{true, false, false} << QList<int>{5, 1, 2} << 1 << true
        << QStringList{"*r0:5", "r1:1", "r2:2"};
    QTest::newRow("down on the last pinned, unpinned below")
        << QList<bool>{true, true, false} << QList<int>{1, 2, 9} << 1 << false
        << QStringList{"*r0:1", "*r1:2", "r2:9"};
    QTest::newRow("down from 0 to 1") << QList<bool>{false, false} << QList<int>{0, 1} << 0 << false
                                      << QStringList{"r1:0", "r0:1"};
    // A neighbour must have a different number: r2 passes r1 (same number) and meets r0.
    QTest::newRow("up over an equal number")
        << QList<bool>{false, false, false} << QList<int>{0, 1, 1} << 2 << true
        << QStringList{"r2:0", "r1:1", "r0:1"};
    // r1 and r0 both have 1, and r1 is listed above as the newer. Moving r0 down meets r2, so they
    // exchange 1 and 4, and r2, newer than r1, then lists first.
    QTest::newRow("down over an equal number")
        << QList<bool>{false, false, false} << QList<int>{1, 1, 4} << 0 << false
        << QStringList{"r2:1", "r1:1", "r0:4"};
    QTest::newRow("numbers far apart are exchanged")
        << QList<bool>{true, true} << QList<int>{-7, 12} << 1 << true
        << QStringList{"*r1:-7", "*r0:12"};
    // An id that no row has changes nothing and raises no error.
    QTest::newRow("clip that no longer exists") << QList<bool>{false, false} << QList<int>{1, 2}
                                                << -1 << true << QStringList{"r0:1", "r1:2"};
}

void TestClipStore::move() {
    QFETCH(QList<bool>, pinned);
    QFETCH(QList<int>, numbers);
    QFETCH(int, moved);
    QFETCH(bool, up);
    QFETCH(QStringList, listed);
    const QList<qint64> ids = AddRows(pinned, numbers);
    const qint64 id = moved < 0 ? 999 : ids[moved];
    if (up)
        FData->MoveItemUp(id);
    else
        FData->MoveItemDown(id);
    QCOMPARE(Listed(), listed);
}

void TestClipStore::renameTrims_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("stored");
    QTest::newRow("padded") << QStringLiteral("  Lab notes  ") << QStringLiteral("Lab notes");
    QTest::newRow("control characters") << QStringLiteral("\t x \r\n") << QStringLiteral("x");
    // quote() renders the empty string as ''.
    QTest::newRow("blank is an empty title") << QStringLiteral(" \t ") << QStringLiteral("''");
    QTest::newRow("inner spaces kept") << QStringLiteral("a  b") << QStringLiteral("a  b");
}

void TestClipStore::renameTrims() {
    QFETCH(QString, title);
    QFETCH(QString, stored);
    FData->AddText(QStringLiteral("t"), QString(), false);
    FData->AddText(QStringLiteral("other"), QString(), false);
    FData->RenameClip(1, title);
    // quote() tells an empty string from NULL; only the renamed clip changes.
    QCOMPARE(Dump(FData->Connection(),
                  QStringLiteral("SELECT CASE WHEN title = '' THEN quote(title) ELSE title END "
                                 "FROM items WHERE id=1")),
             QStringList{stored});
    // The other clip's title stays NULL, so the rename touched only id 1.
    QCOMPARE(Scalar(FData->Connection(), QStringLiteral("SELECT title IS NULL FROM items "
                                                        "WHERE id=2")),
             1);
}

void TestClipStore::hotkey_data() {
    QTest::addColumn<int>("mods");
    QTest::addColumn<int>("vk");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored"); // mods|vk|text after an earlier hotkey was set

    // stored shows vk 0x51 as 81. A zero modifier mask or a zero key clears all three columns
    // instead of storing part of a hotkey.
    QTest::newRow("set, text trimmed")
        << 6 << 0x51 << QStringLiteral("  Ctrl+Shift+Q ") << QStringLiteral("6|81|Ctrl+Shift+Q");
    QTest::newRow("no modifier clears")
        << 0 << 0x51 << QStringLiteral("Q") << QStringLiteral("NULL|NULL|NULL");
    QTest::newRow("no key clears")
        << 2 << 0 << QStringLiteral("Ctrl") << QStringLiteral("NULL|NULL|NULL");
}

void TestClipStore::hotkey() {
    QFETCH(int, mods);
    QFETCH(int, vk);
    QFETCH(QString, text);
    QFETCH(QString, stored);
    FData->AddText(QStringLiteral("t"), QString(), false);
    FData->AddText(QStringLiteral("other"), QString(), false);
    // Both clips get a hotkey first, so the checks show that a clear empties clip 1 and leaves
    // clip 2's "1|66|Alt+B".
    FData->SetClipHotkey(1, 1, 0x41, QStringLiteral("Alt+A"));
    FData->SetClipHotkey(2, 1, 0x42, QStringLiteral("Alt+B"));
    FData->SetClipHotkey(1, mods, vk, text);
    QCOMPARE(Dump(FData->Connection(), QStringLiteral("SELECT hotkey_mods, hotkey_vk, hotkey_text "
                                                      "FROM items ORDER BY id")),
             (QStringList{stored, "1|66|Alt+B"}));
}

void TestClipStore::trim_data() {
    QTest::addColumn<int>("keep");
    // unpinnedLeft is how many of the twelve unpinned clips remain. The three pinned ones stay in
    // every row.
    QTest::addColumn<int>("unpinnedLeft");

    QTest::newRow("keep 10 of 12") << 10 << 10;
    QTest::newRow("keep 1") << 1 << 1;
    QTest::newRow("keep 12") << 12 << 12;
    QTest::newRow("keep more than there are") << 20 << 12;
    // A limit of zero or below removes nothing.
    QTest::newRow("keep 0 does nothing") << 0 << 12;
    QTest::newRow("negative does nothing") << -3 << 12;
}

void TestClipStore::trim() {
    QFETCH(int, keep);
    QFETCH(int, unpinnedLeft);
    // Twelve unpinned clips created a minute apart (r0 oldest) and three old pinned ones.
    for (int i = 0; i < 12; ++i)
        InsertRow(FData->Connection(), false,
                  QStringLiteral("2024-05-01T10:%1:00").arg(i, 2, 10, QChar(u'0')), 1 - i,
                  QStringLiteral("r%1").arg(i));
    for (int i = 0; i < 3; ++i)
        InsertRow(FData->Connection(), true, QStringLiteral("2020-01-01T00:00:00"), i + 1,
                  QStringLiteral("p%1").arg(i));

    FData->RemoveOldUnpinnedClipsKeepLast(keep);

    QStringList expected;
    // The newest clips survive: keeping 10 of 12 leaves r2 to r11.
    for (int i = 12 - unpinnedLeft; i < 12; ++i)
        expected.append(QStringLiteral("r%1").arg(i));
    QCOMPARE(Dump(FData->Connection(),
                  QStringLiteral("SELECT text FROM items WHERE pinned = 0 ORDER BY id")),
             expected);
    QCOMPARE(Scalar(FData->Connection(), QStringLiteral("SELECT COUNT(*) FROM items WHERE "
                                                        "pinned = 1")),
             3);
}

void TestClipStore::trimPicksByCreationTime() {
    // Oldest by datetime(created_at), ties by smaller id; place, title and hotkey do not count.
    const QStringList created = {"2024-05-01T10:00:00", "2024-05-01T09:00:00",
                                 "2024-05-01 10:30:00", "2024-05-01T09:00:00",
                                 "2024-05-01T11:00:00"};
    QList<qint64> ids;
    for (int i = 0; i < created.size(); ++i)
        ids.append(
            InsertRow(FData->Connection(), false, created[i], i + 1, QStringLiteral("r%1").arg(i)));
    // Naming r1, giving r3 a hotkey and moving r3 to the top of the list must save neither of
    // them.
    FData->RenameClip(ids[1], QStringLiteral("named"));
    FData->SetClipHotkey(ids[3], 2, 0x51, QStringLiteral("Ctrl+Q"));
    FData->MoveItemUp(ids[3]);
    FData->MoveItemUp(ids[3]);
    FData->MoveItemUp(ids[3]);

    // By date the order is r1 and r3 at 09:00, then r0, then r2 at 10:30, then r4, so keeping two
    // leaves r2 and r4. Compared as text, the space in r2's time would have made it the oldest.
    FData->RemoveOldUnpinnedClipsKeepLast(2);
    QCOMPARE(Dump(FData->Connection(), QStringLiteral("SELECT text FROM items ORDER BY id")),
             (QStringList{"r2", "r4"}));
}

// What a delete removes is no longer in the file at once; the space goes back to the file
// system in steps afterwards, and all at once on clear all.
void TestClipStore::deleteAndClearCompactTheFile() {
    const QByteArray textMark("text-of-the-removed-clip");
    // Repeated up to 1 MiB, the picture fills many pages, and the distinct mark lets the raw file
    // be searched for leftovers.
    const QByteArray pictureMark("\x89PICTURE-BYTES-0123456789");
    QByteArray picture;
    while (picture.size() < 1024 * 1024)
        picture += pictureMark;
    // Reads the whole file and searches its raw bytes, outside SQLite.
    const auto fileHas = [this](const QByteArray& ABytes) {
        QFile file(FilePath());
        return file.open(QIODevice::ReadOnly) && file.readAll().contains(ABytes);
    };
    FData->AddText(QStringLiteral("kept"), QString(), false);
    FData->AddClip(ckImage, QString::fromLatin1(textMark), {}, {}, {}, {}, {}, picture, picture,
                   QStringLiteral("PNG"), false);
    // A second large clip, pinned, keeps the file big after the delete.
    FData->AddImage(QByteArray(1024 * 1024, '\x42'), true);
    const qint64 full = QFileInfo(FilePath()).size();
    // The picture is stored twice, in image and in image_raw, alongside the 1 MiB pinned image.
    QVERIFY(full > 3 * picture.size());
    QVERIFY(fileHas(textMark) && fileHas(pictureMark));
    // auto_vacuum 2 is incremental, and a new file already has it.
    QCOMPARE(Scalar(FData->Connection(), QStringLiteral("PRAGMA auto_vacuum")), 2);

    FData->DeleteItem(2);
    // The pinned image has no text and number 1, so it reads "*:1".
    QCOMPARE(Listed(), (QStringList{"*:1", "kept:1"}));
    QVERIFY(!fileHas(textMark)); // in the row's own page: overwritten at once
    // The freed space is handed back after DeleteItem returns. QTRY_ keeps the event loop running
    // while it waits up to 20 seconds.
    QVERIFY(FData->Reclaimer().IsPending());
    QTRY_VERIFY_WITH_TIMEOUT(!FData->Reclaimer().IsPending(), 20000);
    QVERIFY(!fileHas(pictureMark)); // its pages moved over or cut off
    const qint64 afterDelete = QFileInfo(FilePath()).size();
    // The two removed picture copies together come to about twice picture.size(), so the file must
    // have shrunk by more than one and a half of them.
    QVERIFY2(afterDelete < full - picture.size() * 3 / 2,
             qPrintable(QStringLiteral("%1 -> %2").arg(full).arg(afterDelete)));
    QCOMPARE(Listed(), (QStringList{"*:1", "kept:1"}));

    FData->ClearAllItems();
    QCOMPARE(Listed(), QStringList());
    const qint64 afterClear = QFileInfo(FilePath()).size();
    // Right after clear all, with no wait, the file is back under 64 KiB.
    QVERIFY2(afterClear < 64 * 1024,
             qPrintable(QStringLiteral("%1 -> %2").arg(afterDelete).arg(afterClear)));
    QVERIFY(!fileHas("kept"));
    QCOMPARE(Scalar(FData->Connection(), QStringLiteral("PRAGMA auto_vacuum")), 2);
    // ids go on where they were
    FData->AddText(QStringLiteral("after"), QString(), false);
    QCOMPARE(FData->LatestClipId(), 4);
}

// A file made without auto-vacuum is switched in the background, its clips kept, also when a
// clip arrives while the copy is made.
void TestClipStore::olderFileSwitchedToIncrementalAutoVacuum() {
    // The shared store is closed; this test makes its own file.
    FData.reset();
    const QString path = FDir->filePath(QStringLiteral("older.db"));
    {
        TSqliteConnection older;
        older.Open(path);
        // A change of auto_vacuum on an existing file takes effect only through VACUUM, so the
        // file is rebuilt without it before the store first opens it.
        older.Execute(QStringLiteral("PRAGMA auto_vacuum=NONE"));
        older.Execute(QStringLiteral("VACUUM"));
        TdmData data;
        data.OpenDatabase(path);
        // Twenty 200 KiB images give the background copy enough work that the next clip can arrive
        // while it is running.
        for (int i = 0; i < 20; ++i)
            data.AddImage(QByteArray(200 * 1024, char('a' + i)), false);
        data.AddText(QStringLiteral("text clip"), QString(), true);
    }
    TdmData data;
    data.OpenDatabase(path);
    // Still 0 right after opening, so the switch is not complete when OpenDatabase returns.
    QCOMPARE(Scalar(data.Connection(), QStringLiteral("PRAGMA auto_vacuum")), 0);
    data.AddText(QStringLiteral("while switching"), QString(), false);
    QTRY_COMPARE_WITH_TIMEOUT(Scalar(data.Connection(), QStringLiteral("PRAGMA auto_vacuum")), 2,
                              30000);
    // 20 images, the pinned text and the clip added during the switch.
    QCOMPARE(Scalar(data.Connection(), QStringLiteral("SELECT COUNT(*) FROM items")), 22);
    QCOMPARE(ScalarText(data.Connection(),
                        QStringLiteral("SELECT text FROM items ORDER BY id DESC LIMIT 1")),
             QStringLiteral("while switching"));
    // No ".converting" file is left next to the category file.
    QVERIFY(!QFile::exists(path + QStringLiteral(".converting")));
    data.DeleteItem(3);
    QTRY_VERIFY_WITH_TIMEOUT(!data.Reclaimer().IsPending(), 20000);
    // After a delete and the reclaimer's steps, no free page remains in the switched file.
    QCOMPARE(Scalar(data.Connection(), QStringLiteral("PRAGMA freelist_count")), 0);
}

void TestClipStore::closedStoreIgnoresClearAndTrim() {
    FData->AddText(QStringLiteral("a"), QString(), false);
    FData->AddText(QStringLiteral("b"), QString(), false);
    FData->CloseDatabase();
    QVERIFY(!FData->IsOpen());
    // Neither call throws on a closed store, and neither changes the file.
    FData->ClearAllItems();
    FData->RemoveOldUnpinnedClipsKeepLast(1);
    FData->OpenDatabase(FilePath());
    // Once reopened, the file still holds both clips.
    QCOMPARE(Scalar(FData->Connection(), QStringLiteral("SELECT COUNT(*) FROM items")), 2);
}

void TestClipStore::filter_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("listed");

    // Rows are listed by text and number; the rows are made in filter() below.
    const QStringList all = {"r5:-4", "r4:-3", "r3:-2", "r2:-1", "r1:0", "r0:1", ":5"};
    QTest::newRow("empty lists all") << QString() << all;
    // "%" is the LIKE wildcard, so it matches every row.
    QTest::newRow("percent lists all, even a row without text") << QStringLiteral("%") << all;
    // The title "Lab notes" is searched, and "ab" is found inside it.
    QTest::newRow("title substring, any case") << QStringLiteral("ab") << QStringList{"r0:1"};
    QTest::newRow("underscore is any character") << QStringLiteral("L_b") << QStringList{"r0:1"};
    // "<EM>" matches the "<em>" of r1's HTML text because the match ignores ASCII case.
    QTest::newRow("html search text") << QStringLiteral("<EM>") << QStringList{"r1:0"};
    // Only the html text is searched, not the bytes in html_raw.
    QTest::newRow("raw html bytes are not searched") << QStringLiteral("rawonly") << QStringList();
    QTest::newRow("rtf search text") << QStringLiteral("rtf1") << QStringList{"r2:-1"};
    QTest::newRow("file list") << QStringLiteral("report.txt") << QStringList{"r3:-2"};
    QTest::newRow("hotkey text") << QStringLiteral("ctrl+shift") << QStringList{"r4:-3"};
    QTest::newRow("plain text") << QStringLiteral("needle") << QStringList{"r5:-4"};
    // SQLite folds the case of ASCII letters only.
    QTest::newRow("non-ascii case is not folded")
        << QStringLiteral("\u00c9T\u00c9") << QStringList();
    QTest::newRow("non-ascii same case") << QStringLiteral("\u00e9t\u00e9") << QStringList{"r5:-4"};
    // The quote in the filter matches the one stored as it''s, and the query still runs.
    QTest::newRow("quote is literal") << QStringLiteral("it's") << QStringList{"r5:-4"};
}

void TestClipStore::filter() {
    QFETCH(QString, filter);
    QFETCH(QStringList, listed);
    // r0: titled; r1: HTML; r2: RTF; r3: files; r4: hotkey; r5: text in its HTML search text.
    FData->AddText(QStringLiteral("r0"), QString(), false);
    FData->RenameClip(1, QStringLiteral("Lab notes"));
    FData->AddClip(ckHtml, QStringLiteral("r1"), QStringLiteral("<p><em>x</em></p>"),
                   QByteArray("rawonly"), QString(), {}, QString(), {}, {}, QString(), false);
    FData->AddClip(ckRtf, QStringLiteral("r2"), QString(), {}, QStringLiteral("{\\rtf1 y}"),
                   QByteArray("{\\rtf1 y}"), QString(), {}, {}, QString(), false);
    FData->AddClip(ckFiles, QStringLiteral("r3"), QString(), {}, QString(), {},
                   QStringLiteral("/home/u/report.txt\r\n"), {}, {}, QString(), false);
    FData->AddText(QStringLiteral("r4"), QString(), false);
    // Id 5 is r4, the fifth clip added.
    FData->SetClipHotkey(5, 6, 0x51, QStringLiteral("Ctrl+Shift+Q"));
    FData->AddText(QStringLiteral("r5"), QString(), false);
    // Id 6 is r5. The '' inside the SQL literal stores a single quote.
    FData->Connection().Execute(
        QStringLiteral("UPDATE items SET html = 'a needle, \u00e9t\u00e9, it''s' WHERE id = 6"));
    // A row of an older version: every searched column NULL, so only the title's COALESCE
    // lets "%" match it.
    FData->Connection().Execute(QStringLiteral("INSERT INTO items(kind, created_at, sort_index) "
                                               "VALUES(3, '2024-01-01T00:00:00', 5)"));
    QCOMPARE(Listed(filter), listed);
}

void TestClipStore::connectionSettings() {
    TSqliteConnection& db = FData->Connection();
    QCOMPARE(Scalar(db, QStringLiteral("PRAGMA synchronous")), 2); // FULL
    QCOMPARE(ScalarText(db, QStringLiteral("PRAGMA journal_mode")), QStringLiteral("delete"));
    QCOMPARE(Scalar(db, QStringLiteral("PRAGMA busy_timeout")), 10000);
    // Normal locking mode releases the file lock after each transaction, so other connections can
    // reach the file.
    QCOMPARE(ScalarText(db, QStringLiteral("PRAGMA locking_mode")), QStringLiteral("normal"));
    QCOMPARE(ScalarText(db, QStringLiteral("PRAGMA encoding")), QStringLiteral("UTF-8"));
}

void TestClipStore::damagedFileRaisesSqliteMessage_data() {
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<QString>("message");
    // The header names the file type; the pages after the schema hold the rows.
    QTest::newRow("header overwritten") << qint64(0) << QStringLiteral("file is not a database");
    QTest::newRow("row pages overwritten")
        << qint64(4096) << QStringLiteral("database disk image is malformed");
}

void TestClipStore::damagedFileRaisesSqliteMessage() {
    QFETCH(qint64, offset);
    QFETCH(QString, message);
    // Fifty clips of 500 characters make the file larger than the offset plus the 8192 bytes that
    // get overwritten.
    for (int i = 0; i < 50; ++i)
        FData->AddText(QString(500, QChar(u'a' + i % 26)), QString(), false);
    // Closed first, so the bytes are changed while the store has no connection to the file.
    FData->CloseDatabase();
    {
        QFile file(FilePath());
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.size() > offset + 8192);
        file.seek(offset);
        file.write(QByteArray(8192, '\x5a'));
    }
    // The error may come either from opening or from reading the rows, so both are inside the try.
    try {
        FData->OpenDatabase(FilePath());
        TSqliteStatement list = FData->QueryItems(QString());
        // Every row is stepped through, so the damaged pages are reached.
        while (list.Step()) {
        }
        QFAIL("reading a damaged file should fail");
    } catch (const TStoreError& e) {
        QCOMPARE(e.Message(), message);
    }
}

void TestClipStore::failedStatementLeavesEarlierOnesDone() {
    const QList<qint64> ids = AddRows({false, false}, {1, 2});
    // Refuse the second of the three updates of a move: the neighbour taking the moved number.
    FData->Connection().Execute(
        QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF sort_index ON items "
                       "WHEN NEW.sort_index = 1 BEGIN SELECT RAISE(ABORT, 'move refused'); END"));
    try {
        // r0 with 1 moves down toward r1 with 2, so r1 would take 1, which the trigger refuses.
        FData->MoveItemDown(ids[0]);
        QFAIL("the move should have failed");
    } catch (const TStoreError& e) {
        QCOMPARE(e.Message(), QStringLiteral("move refused"));
    }
    // The first update stays: the moved clip keeps -1 and lists first.
    QCOMPARE(Listed(), (QStringList{"r0:-1", "r1:2"}));
}

QTEST_GUILESS_MAIN(TestClipStore)
#include "test_clip_store.moc"
