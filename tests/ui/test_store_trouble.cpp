// Start-up and category changes over damaged, truncated, read-only and full data folders, on
// the fake platform with real category files: the readable clips are listed, the user is told
// which file failed and why, copies go wherever a category can take them, a mark stays while
// they cannot, and no file the program could not read is changed.
#include "FilePermissionsHonoured.h"
#include "MainWindowFixture.h"

#include "store/CategoryOpening.h"
#include "ui/RecordingGuard.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QRandomGenerator>
#include <QToolButton>

#include <sys/mount.h>

namespace {

// Each value is one row of startUp; Garbage replaces the default category file outright, while
// every other condition seeds real clips first and then spoils the file, its folder or its disk.
enum class TCondition { Garbage, Truncated, ReadOnlyFile, ReadOnlyFolder, DiskFull };

// Returns an empty array when the file cannot be opened, so two reads of a missing or unreadable
// file compare equal.
QByteArray Bytes(const QString& APath) {
    QFile file(APath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Truncate replaces any earlier content, and the size check catches a short write; QVERIFY and
// QCOMPARE here return only from this helper, so the calling test goes on after a failure.
void WriteBytes(const QString& APath, const QByteArray& ABytes) {
    QFile file(APath);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(ABytes), ABytes.size());
}

// The category files and their journals.
QStringList CategoryFiles(const QString& AFolder) {
    // Only plain files directly in the folder, sorted by name, so two lists taken at different
    // times compare equal exactly when the same files exist; journals are included so that one
    // left behind by a write shows up.
    return QDir(AFolder).entryList({QStringLiteral("*.db"), QStringLiteral("*.db-journal")},
                                   QDir::Files, QDir::Name);
}

// The fixed seed makes every run write the same bytes, and bounded(256) gives each byte a value
// from 0 to 255.
QByteArray Garbage(int ASize) {
    QByteArray bytes(ASize, Qt::Uninitialized);
    QRandomGenerator generator(15);
    for (char& c : bytes)
        c = char(generator.bounded(256));
    return bytes;
}

// Clips long enough that the file spans many pages, so that half a file still holds some.
QList<TSeedClip> SeedClips(int ACount) {
    // Clip i gets the text "clip i " followed by 300 'x', numbered from 1 in seeding order.
    QList<TSeedClip> clips;
    for (int i = 1; i <= ACount; ++i)
        clips.append({ckText, QStringLiteral("clip %1 ").arg(i) + QString(300, u'x')});
    return clips;
}

// Must build the same text that SeedClips gave clip ANumber, so that the caption the window shows
// can be compared with it.
QString CaptionOf(int ANumber) {
    return ClipSummary(ckText, QStringLiteral("clip %1 ").arg(ANumber) + QString(300, u'x'), {}, {},
                       {});
}

// A small tmpfs over the data folder, so that the disk can be filled for real.
class TSmallDisk {
public:
    // mkpath runs first because mount needs an existing target; Mounted stays false when the 2 MB
    // tmpfs cannot be mounted, and the callers then skip.
    explicit TSmallDisk(const QString& AFolder) : FFolder(AFolder) {
        QDir().mkpath(AFolder);
        Mounted = mount("tmpfs", AFolder.toLocal8Bit().constData(), "tmpfs", 0, "size=2m") == 0;
    }
    // Unmounts only what was mounted; MNT_DETACH lets the unmount go through even while files on
    // it are still open.
    ~TSmallDisk() {
        if (Mounted)
            umount2(FFolder.toLocal8Bit().constData(), MNT_DETACH);
    }
    // Takes every free byte.
    void Fill() {
        // Appends 4096-byte blocks until a write or a flush falls short; the flush is needed
        // because QFile buffers, so a write alone can report success while the disk is already
        // full.
        QFile filler(FFolder + QStringLiteral("/filler"));
        QVERIFY(filler.open(QIODevice::Append));
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }
    // Deleting the filler hands all its space back, so the next write to the category file can
    // succeed.
    void Free() { QFile::remove(FFolder + QStringLiteral("/filler")); }
    bool Mounted = false;

private:
    QString FFolder;
};

// Puts a Unicode text block on the fake clipboard, the way a user's copy would arrive.
void Copy(TMainWindowFixture& AFixture, const QString& AText) {
    AFixture.Platform.Clipboard.Copy({{CF_UNICODETEXT, MakeUnicodeTextBlock(AText)}});
}

// The texts of the default category's clips, read from the file as it is now.
QStringList DefaultTexts() {
    // Opened read-only so that the check itself cannot write to the file; ordered by id, the
    // oldest clip comes first.
    TSqliteConnection connection;
    connection.Open(TdmData::DefaultDBPath(), TSqliteConnection::TMode::ReadOnly);
    TSqliteStatement stmt(connection, QStringLiteral("SELECT text FROM items ORDER BY id"));
    QStringList texts;
    while (stmt.Step())
        texts.append(stmt.Text(0));
    return texts;
}

} // namespace

class TestStoreTrouble : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startUp_data();
    void startUp();
    void fullDiskReportsOncePerFailure();
    void brokenCategoryRecordsIntoDefault_data();
    void brokenCategoryRecordsIntoDefault();
    void healthyReadOnlyFileOpensWithoutWriting();
};

void TestStoreTrouble::startUp_data() {
    QTest::addColumn<TCondition>("condition");
    QTest::addColumn<QString>("reason"); // the words the message and the mark give
    QTest::addColumn<bool>("recorded");  // a copy after start-up is kept
    QTest::addColumn<bool>("keptAside"); // the damaged file was renamed aside, unchanged
    QTest::newRow("garbage file") << TCondition::Garbage
                                  << "The file is damaged or is not a Stashwell clip file." << true
                                  << true;
    QTest::newRow("truncated file")
        << TCondition::Truncated << "The file is damaged or is not a Stashwell clip file." << true
        << true;
    QTest::newRow("read-only file")
        << TCondition::ReadOnlyFile << "The file is read-only." << false << false;
    QTest::newRow("read-only folder")
        << TCondition::ReadOnlyFolder << "Its folder cannot be written to." << false << false;
    QTest::newRow("full disk") << TCondition::DiskFull << "The disk is full." << false << false;
}

void TestStoreTrouble::startUp() {
    QFETCH(TCondition, condition);
    QFETCH(QString, reason);
    QFETCH(bool, recorded);
    QFETCH(bool, keptAside);

    // The fixture gives each row its own data folder, so one row's damage does not reach the next.
    TMainWindowFixture f;
    std::unique_ptr<TSmallDisk> disk;
    // The tmpfs goes over the data folder before anything is seeded, so the seeded file itself
    // lives on the small disk.
    if (condition == TCondition::DiskFull) {
        disk = std::make_unique<TSmallDisk>(f.DataFolder());
        if (!disk->Mounted)
            QSKIP("mounting a tmpfs needs root");
    }
    // The disk-full row seeds 60 clips and every other row 300; stored holds the count the list
    // must show when the file is intact.
    const int seeded = 300;
    const QString path = TdmData::DefaultDBPath();
    // The garbage row seeds nothing: 20000 random bytes stand where the default file belongs.
    if (condition == TCondition::Garbage)
        WriteBytes(path, Garbage(20000));
    else
        f.Seed(SeedClips(condition == TCondition::DiskFull ? 60 : seeded));
    const int stored = condition == TCondition::DiskFull ? 60 : seeded;
    switch (condition) {
    case TCondition::Truncated:
        // Halving the size cuts off the later pages, while clips written first stay readable near
        // the start.
        QVERIFY(QFile(path).resize(QFileInfo(path).size() / 2));
        break;
    case TCondition::ReadOnlyFile:
        // Read permission only, for everyone: the owner can no longer write the file.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        break;
    case TCondition::ReadOnlyFolder:
        // The owner may list and enter the folder but not create, rename or delete anything in it;
        // write permission is given back at the end of the test.
        QFile::setPermissions(f.DataFolder(), QFile::ReadOwner | QFile::ExeOwner);
        break;
    case TCondition::DiskFull:
        // Filled after seeding, so the file is whole but has no room to grow.
        disk->Fill();
        break;
    case TCondition::Garbage:
        break;
    }
    // Both snapshots are taken after the damage and before the program opens anything, so any
    // later change is the program's doing.
    const QByteArray before = Bytes(path);
    const QStringList filesBefore = CategoryFiles(f.DataFolder());

    {
        // Kept alive only for the block in which the window opens and closes.
        TFilePermissionsHonoured honoured;
        TfrmMain& w = f.Open();
        w.show();

        // Told once, in words, naming the file.
        QCOMPARE(f.Messages.size(), 1);
        const QString message = f.Messages.first().Text;
        // The path must appear in native form, as the user would see it.
        QVERIFY2(message.contains(QDir::toNativeSeparators(path)), qPrintable(message));
        QVERIFY2(message.contains(reason), qPrintable(message));

        // The clips that can be read are listed.
        const QStringList captions = f.Captions();
        // Garbage lists nothing; a truncated file lists some but not all clips; the intact rows
        // list every clip, newest first.
        if (condition == TCondition::Garbage) {
            QVERIFY(captions.isEmpty());
        } else if (condition == TCondition::Truncated) {
            QVERIFY2(captions.size() > 0 && captions.size() < stored,
                     qPrintable(QString::number(captions.size())));
            // The list runs newest first, so its last caption is clip 1, the oldest, which the cut
            // left in place.
            QCOMPARE(captions.last(), CaptionOf(1)); // the oldest are at the file's start
        } else {
            QCOMPARE(captions.size(), stored);
            QCOMPARE(captions.first(), CaptionOf(stored));
        }

        // A later copy is kept where a category can take it; the mark says when none can.
        const int listedBefore = captions.size();
        Copy(f, QStringLiteral("after the trouble"));
        Copy(f, QStringLiteral("and another"));
        QLabel* mark = w.RecordingGuard()->Mark();
        // A copy is kept only where the damaged file was set aside and a new default file could be
        // made; then the two copies head the list and the mark is hidden, otherwise the list stays
        // as it was and the mark shows the same reason as the message.
        if (recorded) {
            QCOMPARE(f.Captions().size(), listedBefore + 2);
            QCOMPARE(f.Captions().first(), QStringLiteral("and another"));
            QVERIFY(mark->isHidden());
        } else {
            QCOMPARE(f.Captions().size(), listedBefore);
            QVERIFY(!mark->isHidden());
            QVERIFY2(mark->text().contains(reason), qPrintable(mark->text()));
        }
        // Two failing copies still leave a single message, the one from start-up.
        QCOMPARE(f.Messages.size(), 1); // failing copies are not reported one by one
        f.Close();
    }

    // No file that could not be read, or written, was changed.
    const QStringList filesAfter = CategoryFiles(f.DataFolder());
    // Exactly one file whose name holds "(damaged " followed by today's date in yyyy-MM-dd must
    // exist, its bytes equal to the file as it was before opening, and the new default file must
    // end with the two copies.
    if (keptAside) {
        const QString aside = QStringLiteral("Default Category (damaged %1).db")
                                  .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        const QStringList asideFiles = filesAfter.filter(QStringLiteral("(damaged "));
        QCOMPARE(asideFiles, QStringList({aside}));
        QCOMPARE(Bytes(f.DataFolder() + u'/' + asideFiles.first()), before);
        QCOMPARE(DefaultTexts().mid(DefaultTexts().size() - 2),
                 QStringList({QStringLiteral("after the trouble"), QStringLiteral("and another")}));
    } else {
        // Where nothing was set aside, the default file keeps its bytes and no file (journal or
        // other) was added or removed.
        QCOMPARE(Bytes(path), before);
        QCOMPARE(filesAfter, filesBefore);
    }
    // Gives the owner write permission on the folder back.
    if (condition == TCondition::ReadOnlyFolder)
        QFile::setPermissions(f.DataFolder(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TestStoreTrouble::fullDiskReportsOncePerFailure() {
    TMainWindowFixture f;
    // Mounted before seeding, so the category file lies on the disk that Fill will fill.
    TSmallDisk disk(f.DataFolder());
    if (!disk.Mounted)
        QSKIP("mounting a tmpfs needs root");
    f.Seed(SeedClips(20));
    TfrmMain& w = f.Open();
    w.show();
    QLabel* mark = w.RecordingGuard()->Mark();
    // A healthy start gives no message and a hidden mark.
    QVERIFY(f.Messages.isEmpty());
    QVERIFY(mark->isHidden());

    // Twenty copies onto a full disk give a single message, show the mark and leave the 20 seeded
    // clips listed.
    disk.Fill();
    for (int i = 0; i < 20; ++i)
        Copy(f, QStringLiteral("lost %1").arg(i));
    QCOMPARE(f.Messages.size(), 1);
    QVERIFY2(f.Messages.first().Text.contains(QStringLiteral("The disk is full.")),
             qPrintable(f.Messages.first().Text));
    QVERIFY(!mark->isHidden());
    QCOMPARE(f.Captions().size(), 20);

    // Once a write succeeds again, the mark hides without any new message.
    disk.Free();
    Copy(f, QStringLiteral("kept"));
    QCOMPARE(f.Captions().first(), QStringLiteral("kept"));
    QVERIFY(mark->isHidden());

    // The second failure, after a write that worked, gives a second message, still only one for
    // two copies.
    disk.Fill();
    Copy(f, QStringLiteral("lost again"));
    Copy(f, QStringLiteral("and again"));
    QCOMPARE(f.Messages.size(), 2); // reported anew: a write worked in between
    QVERIFY(!mark->isHidden());
    disk.Free();
    f.Close();
}

void TestStoreTrouble::brokenCategoryRecordsIntoDefault_data() {
    QTest::addColumn<bool>("garbage"); // else read-only
    QTest::newRow("garbage category file") << true;
    QTest::newRow("read-only category file") << false;
}

void TestStoreTrouble::brokenCategoryRecordsIntoDefault() {
    QFETCH(bool, garbage);
    TMainWindowFixture f;
    // The default category holds one clip, and Work.db sits beside it in the same folder.
    f.Seed({{ckText, QStringLiteral("in default")}});
    const QString work = f.DataFolder() + QStringLiteral("/Work.db");
    // Work.db is either 9000 random bytes or a real category file with one clip made through
    // TdmData and then left readable by the owner only.
    if (garbage) {
        WriteBytes(work, Garbage(9000));
    } else {
        TdmData data;
        data.OpenDatabase(work);
        data.AddText(QStringLiteral("work clip"), {}, false);
        data.CloseDatabase();
        QFile::setPermissions(work, QFile::ReadOwner);
    }
    const QByteArray before = Bytes(work);

    TFilePermissionsHonoured honoured;
    TfrmMain& w = f.Open();
    w.show();
    // Start-up opens only the default category, so the broken Work file gives no message yet.
    QVERIFY(f.Messages.isEmpty());
    // Choosing Work gives one message saying where new copies go, lists the clips that could be
    // read (none for garbage) and shows the mark.
    w.ui.cmbCategory->setCurrentIndex(w.ui.cmbCategory->findText(QStringLiteral("Work")));
    QCOMPARE(f.Messages.size(), 1);
    QVERIFY(f.Messages.first().Text.contains(QStringLiteral("New copies are kept in \"Default "
                                                            "Category\".")));
    QCOMPARE(f.Captions(), garbage ? QStringList() : QStringList({QStringLiteral("work clip")}));
    QVERIFY(!w.RecordingGuard()->Mark()->isHidden());

    // A copy made while Work is shown adds no message, lands at the end of the default file and
    // leaves Work's list unchanged.
    Copy(f, QStringLiteral("copied while in Work"));
    QCOMPARE(f.Messages.size(), 1);
    QCOMPARE(DefaultTexts(),
             QStringList({QStringLiteral("in default"), QStringLiteral("copied while in Work")}));
    QCOMPARE(f.Captions().size(), garbage ? 0 : 1);

    // Back in the default category the copy heads the list and the mark hides.
    w.ui.cmbCategory->setCurrentIndex(
        w.ui.cmbCategory->findText(QStringLiteral("Default Category")));
    QCOMPARE(f.Captions().first(), QStringLiteral("copied while in Work"));
    QVERIFY(w.RecordingGuard()->Mark()->isHidden());

    // A new category made while the broken one is open takes the clips: the mark goes at once.
    w.ui.cmbCategory->setCurrentIndex(w.ui.cmbCategory->findText(QStringLiteral("Work")));
    QVERIFY(!w.RecordingGuard()->Mark()->isHidden());
    // NameAnswers supplies the name the new-category prompt will be given.
    f.NameAnswers = {QStringLiteral("Fresh")};
    w.ui.btNewCategory->click();
    QCOMPARE(w.ui.cmbCategory->currentText(), QStringLiteral("Fresh"));
    QVERIFY(w.RecordingGuard()->Mark()->isHidden());
    f.Close();
    // Work keeps its bytes and its name: unlike the default file, it is not set aside.
    QCOMPARE(Bytes(work), before);
    QVERIFY(QFileInfo::exists(work)); // a damaged category other than the default stays put
}

void TestStoreTrouble::healthyReadOnlyFileOpensWithoutWriting() {
    TMainWindowFixture f;
    f.Seed(SeedClips(5));
    const QString path = TdmData::DefaultDBPath();
    // A healthy file that only its owner may read.
    QFile::setPermissions(path, QFile::ReadOwner);
    const QByteArray before = Bytes(path);
    const QDateTime modified = QFileInfo(path).lastModified();
    TFilePermissionsHonoured honoured;
    TdmData data;
    // The category must open read-only and report a read-only file, without touching the file's
    // bytes or modification time and without leaving a journal.
    const TCategoryOpening opening = OpenCategoryFile(data, path, true);
    QVERIFY(opening.State == TCategoryOpening::TState::ReadOnly);
    QVERIFY(opening.Problem == TStoreProblem::ReadOnlyFile);
    data.CloseDatabase();
    QCOMPARE(Bytes(path), before);
    QCOMPARE(QFileInfo(path).lastModified(), modified);
    QVERIFY(!QFileInfo::exists(path + QStringLiteral("-journal")));
}

QTEST_MAIN(TestStoreTrouble)
#include "test_store_trouble.moc"
