// Prints how fast the main window searches, records and switches categories with large
// histories, and how much memory it holds. Sizes are given as arguments (default 10000 and
// 100000; 1000000 builds a category of a million clips, without pictures to spare the disk).
// Runs on Qt's offscreen platform (or the display given) over category files in a temporary
// folder on the build disk.
#include "app/IdleMemoryRelease.h"
#include "platform/ClipboardBlocks.h"
#include "platform/fake/FakePlatform.h"
#include "store/DataFolder.h"
#include "store/uData.h"
#include "ui/ClipListModel.h"
#include "ui/Messages.h"
#include "ui/uMain.h"

#include "ui/ClipListView.h"
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

// The processor time of this thread in ms: on a machine busy with other work it shows what a
// step costs, where the elapsed time also holds the waits for a processor.
double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// A stopwatch of both the elapsed and the processor time.
class TWatch {
public:
    TWatch() : FCpuStart(ThreadCpuMs()) { FElapsed.start(); }
    double ElapsedMs() const { return FElapsed.nsecsElapsed() / 1e6; }
    double CpuMs() const { return ThreadCpuMs() - FCpuStart; }

private:
    QElapsedTimer FElapsed;
    double FCpuStart;
};

struct TTimes {
    QList<double> Values;
    QList<double> Cpu;
    void Add(const TWatch& AWatch) {
        Values.append(AWatch.ElapsedMs());
        Cpu.append(AWatch.CpuMs());
    }
    QString Text() const {
        return QStringLiteral("median %1 ms, worst %2 ms (processor time: median %3 ms, worst %4 "
                              "ms)")
            .arg(Median(Values), 0, 'f', 2)
            .arg(Worst(Values), 0, 'f', 2)
            .arg(Median(Cpu), 0, 'f', 2)
            .arg(Worst(Cpu), 0, 'f', 2);
    }
    static double Median(QList<double> AValues) {
        std::sort(AValues.begin(), AValues.end());
        return AValues.isEmpty() ? 0 : AValues.at(AValues.size() / 2);
    }
    static double Worst(const QList<double>& AValues) {
        return AValues.isEmpty() ? 0 : *std::max_element(AValues.begin(), AValues.end());
    }
};

double ResidentMb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong() / 1024.0;
    return 0;
}

const char* const Words[] = {"meeting", "release", "invoice", "server", "garden",  "coffee",
                             "report",  "budget",  "deploy",  "ticket", "holiday", "address",
                             "Straße",  "café",    "Zürich",  "naïve",  "résumé",  "Ωmega"};
constexpr int WordCount = int(sizeof(Words) / sizeof(Words[0]));

QByteArray NoisePng(QRandomGenerator& ARandom, int ASide) {
    QImage noise(ASide, ASide, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, ARandom.generate());
    QByteArray picture;
    QBuffer buffer(&picture);
    buffer.open(QIODevice::WriteOnly);
    noise.save(&buffer, "PNG");
    return picture;
}

// Text clips of 20 to 2,000 characters; with pictures, one in twenty also carries a 100 to
// 300 KB picture.
void FillCategory(const QString& ACategory, int ACount, bool APictures) {
    TdmData data;
    data.ChangeDatabase(ACategory);
    QRandomGenerator random(42);
    const QByteArray pictures[] = {NoisePng(random, 160), NoisePng(random, 220),
                                   NoisePng(random, 270)};
    data.Connection().Execute(QStringLiteral("BEGIN"));
    TSqliteStatement insert(
        data.Connection(),
        QStringLiteral("INSERT INTO items(kind, text, html, rtf, files, image, image_raw_format, "
                       "created_at, pinned, sort_index) VALUES(:kind, :text, '', '', '', :image, "
                       "'', :created_at, :pinned, :sort_index)"));
    for (int i = 0; i < ACount; ++i) {
        QString text;
        const int length = 20 + random.bounded(1981);
        while (text.size() < length)
            text += QString::fromUtf8(Words[random.bounded(WordCount)]) + u' ';
        text.truncate(length);
        const bool withPicture = APictures && i % 20 == 0;
        insert.Bind(":kind", qint64(withPicture ? 3 : 1));
        insert.Bind(":text", text);
        insert.Bind(":image", withPicture ? pictures[random.bounded(3)] : QByteArray());
        insert.Bind(":created_at", QStringLiteral("2026-01-01T10:00:00"));
        insert.Bind(":pinned", qint64(i % 5000 == 0 ? 1 : 0));
        insert.Bind(":sort_index", qint64(i + 1));
        insert.Execute();
        insert.Reset();
    }
    data.Connection().Execute(QStringLiteral("COMMIT"));
}

// Until the list is drawn: the rebuild and one paint of the rows on screen.
void Repaint(TfrmMain& AWindow) {
    AWindow.ui.lvItems->viewport()->repaint();
}

void SwitchTo(TfrmMain& AWindow, const QString& ACategory) {
    QComboBox* box = AWindow.ui.cmbCategory;
    box->setCurrentIndex(box->findText(ACategory));
    Repaint(AWindow);
}

// The main window on the fake platform, shown at a usual size over the current data folder.
struct TShownWindow {
    TFakePlatform Platform;
    TdmData Data;
    TfrmMain Window{Data, Platform.Services()};
    TShownWindow() {
        Window.resize(900, 700);
        Window.show();
        QApplication::processEvents();
    }
};

// The resident size once the program has handed back what it does when it goes quiet after some
// work: the program runs this release 3 s after the last work; here it runs at once.
double QuietResidentMb(TShownWindow& AShown) {
    TIdleMemoryRelease release([&] { AShown.Data.Connection().ReleaseCacheMemory(); }, 0);
    release.WorkDone();
    while (release.Releases() == 0)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    return ResidentMb();
}

void Measure(int ACount, double AEmptyProgramMb) {
    QTemporaryDir dir(QCoreApplication::applicationDirPath() + QStringLiteral("/bench-XXXXXX"));
    qputenv("XDG_DATA_HOME", dir.path().toUtf8());
    const bool pictures = ACount < 1000000;
    QElapsedTimer fill;
    fill.start();
    FillCategory(QStringLiteral("Big"), ACount, pictures);
    FillCategory(QStringLiteral("Default Category"), 100, false);
    std::printf("%7d clips: category of %.0f MB built in %.1f s%s\n", ACount,
                QFileInfo(TdmData::CategoryDBPath(QStringLiteral("Big"))).size() / 1048576.0,
                fill.elapsed() / 1000.0, pictures ? " (one clip in twenty with a picture)" : "");

    {
        // A file of the generation before the list's indexes gains them when it is opened.
        TSqliteConnection previous;
        previous.Open(TdmData::CategoryDBPath(QStringLiteral("Big")));
        previous.Execute(QStringLiteral("DROP INDEX idx_items_display"));
        previous.Execute(QStringLiteral("DROP INDEX idx_items_hotkeys"));
        previous.Close();
        TWatch t;
        TdmData migrating;
        migrating.ChangeDatabase(QStringLiteral("Big"));
        std::printf("%7d clips: a file without the list's indexes gains them on opening in %.0f ms "
                    "(processor time %.0f ms)\n",
                    ACount, t.ElapsedMs(), t.CpuMs());
    }

    TShownWindow shown;
    TFakePlatform& platform = shown.Platform;
    TfrmMain& window = shown.Window;

    TTimes switching;
    for (int round = 0; round < 5; ++round) {
        TWatch t;
        SwitchTo(window, QStringLiteral("Big"));
        switching.Add(t);
        if (round < 4)
            SwitchTo(window, QStringLiteral("Default Category"));
    }
    QApplication::processEvents();
    std::printf("%7d clips: switching to the category (listed and drawn): %s (%d rows)\n", ACount,
                qPrintable(switching.Text()), window.ListModel()->rowCount());
    std::printf("%7d clips: resident memory idle with the list shown: %.1f MB (empty program "
                "%.1f MB)\n",
                ACount, QuietResidentMb(shown), AEmptyProgramMb);

    // Keystrokes: the search box's text changes, the list is rebuilt and drawn.
    const QStringList typed = {QStringLiteral("m"),
                               QStringLiteral("me"),
                               QStringLiteral("mee"),
                               QStringLiteral("meet"),
                               QStringLiteral("meeting"),
                               QStringLiteral("meeting r"),
                               QStringLiteral("meeting re"),
                               QString(),
                               QStringLiteral("s"),
                               QStringLiteral("st"),
                               QStringLiteral("str"),
                               QStringLiteral("straß"),
                               QString(),
                               QStringLiteral("z"),
                               QStringLiteral("zq"),
                               QStringLiteral("zqx"),
                               QStringLiteral("zqxw"),
                               QString(),
                               QStringLiteral("ü"),
                               QStringLiteral("zü"),
                               QStringLiteral("züri"),
                               QString()};
    TTimes shortFilter;
    TTimes longFilter;
    for (int round = 0; round < 3; ++round) {
        for (const QString& text : typed) {
            TWatch t;
            window.ui.edtFilter->setText(text);
            Repaint(window);
            (text.size() >= 3 ? longFilter : shortFilter).Add(t);
        }
    }
    std::printf("%7d clips: keystroke, filters of 3 or more characters (filter change to list "
                "drawn): %s\n",
                ACount, qPrintable(longFilter.Text()));
    std::printf("%7d clips: keystroke, filters of 1 or 2 characters: %s\n", ACount,
                qPrintable(shortFilter.Text()));
    // The search goes on between events after the first screens are listed: how long until
    // every match is listed, for a common, a rare and a non-ASCII filter.
    for (const QString& text :
         {QStringLiteral("coffee"), QStringLiteral("zqx"), QStringLiteral("zür")}) {
        window.ui.edtFilter->clear();
        TWatch t;
        window.ui.edtFilter->setText(text);
        while (window.ListModel()->SearchRunning())
            QApplication::processEvents();
        std::printf("%7d clips: whole search for \"%s\" done (%d matches listed): %.0f ms "
                    "(processor time %.0f ms)\n",
                    ACount, qPrintable(text), window.ListModel()->rowCount(), t.ElapsedMs(),
                    t.CpuMs());
    }
    window.ui.edtFilter->clear();

    // A new text clip copied elsewhere: captured, stored (FULL synchronous write), listed, drawn.
    TTimes newClips;
    for (int i = 0; i < 15; ++i) {
        const QByteArray block =
            MakeUnicodeTextBlock(QStringLiteral("new clip number %1 from the benchmark").arg(i));
        TWatch t;
        platform.Clipboard.Copy({{CF_UNICODETEXT, block}});
        Repaint(window);
        newClips.Add(t);
    }
    std::printf("%7d clips: new text clip stored, listed and drawn: %s\n", ACount,
                qPrintable(newClips.Text()));

    QElapsedTimer scroll;
    scroll.start();
    window.ui.lvItems->scrollToBottom();
    Repaint(window);
    std::printf("%7d clips: scroll to the bottom drawn in %.1f ms; resident memory then %.1f MB "
                "(rows kept: %lld)\n",
                ACount, scroll.nsecsElapsed() / 1e6, ResidentMb(),
                qlonglong(window.ListModel()->KeptRowCount()));
    SwitchTo(window, QStringLiteral("Default Category"));
    QApplication::processEvents();
    std::printf("%7d clips: resident memory after switching to a category of 100 clips: %.1f MB\n",
                ACount, QuietResidentMb(shown));
}

double EmptyProgramMb() {
    QTemporaryDir dir(QCoreApplication::applicationDirPath() + QStringLiteral("/bench-XXXXXX"));
    qputenv("XDG_DATA_HOME", dir.path().toUtf8());
    TShownWindow shown;
    return QuietResidentMb(shown);
}

} // namespace

int main(int argc, char* argv[]) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Stashwell"));
    SetMessagePresenter([](QWidget*, const TMessage& AMessage) {
        std::fprintf(stderr, "message: %s\n", qPrintable(AMessage.Text));
    });
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.append(QByteArray(argv[i]).toInt());
    if (sizes.isEmpty())
        sizes = {10000, 100000};
    const double empty = EmptyProgramMb();
    std::printf("empty program with its window shown: %.1f MB resident\n", empty);
    for (int size : sizes)
        Measure(size, empty);
    return 0;
}
