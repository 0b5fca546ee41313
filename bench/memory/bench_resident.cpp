// Starts the real program on the current X display (a window manager must run) with 0, 10,000
// and 100,000 clips and prints, for each: the time from exec to the main window mapped, and the
// resident memory (RSS and PSS from /proc/<pid>/smaps_rollup) while idle, after the first HTML
// preview and a minute after the last one, for the program alone and with the processes it
// started. With 10,000 clips or more it also prints the time from the key press that selects
// an HTML clip to the clip's colour on the screen. CopyQ's idle figure with 10,000 items is
// printed beside them when copyq is installed. Run through bench/memory/measure_resident.sh.
//
//   bench_resident [--program PATH] [--counts 0,10000,100000] [--after SECONDS]
#include "capture/CapturedClip.h"
#include "platform/ClipboardBlocks.h"
#include "store/IniFile.h"
#include "store/uData.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <xcb/xcb.h>

#include <cstdio>
#include <functional>
#include <map>

namespace {

// MappedMainWindow compares _NET_WM_NAME with this string exactly. If the program's title differs,
// no window is ever found and the 30 s wait fails.
const QString WindowTitle = QStringLiteral("Stashwell 2.3");
// This is the same colour as the div background in Seed's HTML clip (#e0117f), so finding it in a
// window shot shows that the HTML preview has been drawn.
const QColor Marker(0xe0, 0x11, 0x7f); // the HTML clip's block, found on the screen

// Values are in kilobytes as smaps_rollup gives them. The += operator sums them over a process
// tree.
struct TMemory {
    long RssKb = 0;
    long PssKb = 0;
    TMemory& operator+=(const TMemory& A) {
        RssKb += A.RssKb, PssKb += A.PssKb;
        return *this;
    }
};

// If the file cannot be opened, for example because the process has already exited, zeros are
// returned, so a helper that ends during the sum adds nothing.
TMemory ProcessMemory(qint64 APid) {
    TMemory memory;
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(APid));
    if (!rollup.open(QIODevice::ReadOnly))
        return memory;
    for (const QByteArray& line : rollup.readAll().split('\n')) {
        // simplified collapses runs of spaces, so "Rss:      1234 kB" splits into "Rss:", "1234"
        // and "kB", and field 1 is the number.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 2 && fields[0] == "Rss:")
            memory.RssKb = fields[1].toLong();
        else if (fields.size() >= 2 && fields[0] == "Pss:")
            memory.PssKb = fields[1].toLong();
    }
    return memory;
}

// The process and every process it started, directly or not.
QList<qint64> ProcessTree(qint64 ARoot) {
    // This maps each parent pid to its children and is built from the stat file of every numeric
    // /proc entry.
    std::multimap<qint64, qint64> children;
    for (const QString& name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool numeric = false;
        const qint64 pid = name.toLongLong(&numeric);
        QFile stat(QStringLiteral("/proc/%1/stat").arg(name));
        if (!numeric || !stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // The command name in parentheses can contain spaces or ')', so parsing starts after the
        // last ')'. The +2 skips ") ", leaving the state as field 0 and the parent pid as field 1.
        const QList<QByteArray> after = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (after.size() > 1)
            children.emplace(after[1].toLongLong(), pid);
    }
    // This is a breadth-first walk: tree grows while it is walked, so an index loop is used
    // instead of range-for, and tree[0] is always the root.
    QList<qint64> tree{ARoot};
    for (int i = 0; i < tree.size(); ++i) {
        auto [from, to] = children.equal_range(tree[i]);
        for (auto it = from; it != to; ++it)
            tree.append(it->second);
    }
    return tree;
}

// The tree includes the root, so the "all" figures contain the program's own memory, and the
// helper count is the tree size minus one.
QString Figures(qint64 APid) {
    const TMemory own = ProcessMemory(APid);
    TMemory all;
    const QList<qint64> tree = ProcessTree(APid);
    for (qint64 pid : tree)
        all += ProcessMemory(pid);
    return QStringLiteral("RSS %1 MB, PSS %2 MB (with %3 helper process(es): RSS %4 MB, PSS %5 MB)")
        .arg(own.RssKb / 1024.0, 0, 'f', 1)
        .arg(own.PssKb / 1024.0, 0, 'f', 1)
        .arg(tree.size() - 1)
        .arg(all.RssKb / 1024.0, 0, 'f', 1)
        .arg(all.PssKb / 1024.0, 0, 'f', 1);
}

// ---- the X display ----

xcb_connection_t* Connection = nullptr;
// This is the first screen's root window, set in main. The _NET_CLIENT_LIST property is read from
// it.
xcb_window_t Root = 0;

// only_if_exists is 0, so the atom is created if it is missing. A failed reply gives
// XCB_ATOM_NONE.
xcb_atom_t Atom(const char* AName) {
    auto* reply = xcb_intern_atom_reply(
        Connection, xcb_intern_atom(Connection, 0, uint16_t(strlen(AName)), AName), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return atom;
}

// The length argument counts 32-bit units, so 1 << 16 caps the read at 256 KiB. The value length
// counts items of format bits, so it is multiplied by format / 8 to get bytes; for example 10
// windows at format 32 give 40 bytes.
QByteArray Property(xcb_window_t AWindow, xcb_atom_t AProperty, xcb_atom_t AType) {
    auto* reply = xcb_get_property_reply(
        Connection, xcb_get_property(Connection, 0, AWindow, AProperty, AType, 0, 1 << 16),
        nullptr);
    QByteArray value;
    if (reply)
        value = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                           xcb_get_property_value_length(reply) * (reply->format / 8));
    free(reply);
    return value;
}

// The program's main window once the window manager manages it and it is viewable, else 0.
xcb_window_t MappedMainWindow() {
    // These are static, so each atom is interned only once for the whole run, not on every poll.
    static const xcb_atom_t clientList = Atom("_NET_CLIENT_LIST");
    static const xcb_atom_t wmName = Atom("_NET_WM_NAME");
    static const xcb_atom_t utf8 = Atom("UTF8_STRING");
    const QByteArray list = Property(Root, clientList, XCB_ATOM_WINDOW);
    const auto* windows = reinterpret_cast<const xcb_window_t*>(list.constData());
    // The client list is an array of window ids, so the count is the byte length divided by
    // sizeof(xcb_window_t).
    for (qsizetype i = 0; i < list.size() / qsizetype(sizeof(xcb_window_t)); ++i) {
        if (QString::fromUtf8(Property(windows[i], wmName, utf8)) != WindowTitle)
            continue;
        auto* attributes = xcb_get_window_attributes_reply(
            Connection, xcb_get_window_attributes(Connection, windows[i]), nullptr);
        // Being listed by the window manager is not enough: the window must also be viewable
        // before it counts as mapped.
        const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        free(attributes);
        if (viewable)
            return windows[i];
    }
    return 0;
}

// The window's pixels with those of the windows inside it (24-bit depth, 32 bits a pixel).
QImage WindowShot(xcb_window_t AWindow) {
    auto* geometry =
        xcb_get_geometry_reply(Connection, xcb_get_geometry(Connection, AWindow), nullptr);
    if (!geometry)
        return {};
    const int width = geometry->width, height = geometry->height;
    free(geometry);
    xcb_generic_error_t* error = nullptr;
    // The ~0u plane mask asks for every plane in Z-pixmap layout, which is what the
    // 32-bits-a-pixel reading below relies on.
    auto* reply = xcb_get_image_reply(Connection,
                                      xcb_get_image(Connection, XCB_IMAGE_FORMAT_Z_PIXMAP, AWindow,
                                                    0, 0, uint16_t(width), uint16_t(height), ~0u),
                                      &error);
    free(error);
    if (!reply)
        return {};
    QImage image;
    // If the data is shorter than 4 bytes a pixel, the image stays null, and MarkerOnScreen then
    // scans no pixels and returns false.
    if (xcb_get_image_data_length(reply) >= width * height * 4)
        image = QImage(xcb_get_image_data(reply), width, height, width * 4, QImage::Format_RGB32)
                    .copy();
    free(reply);
    return image;
}

// Each channel may differ by up to 3, and at least 2000 matching pixels are needed. That is far
// fewer than the 320x90 block (28,800 pixels), so a partly drawn preview is already detected.
bool MarkerOnScreen(xcb_window_t AWindow) {
    const QImage shot = WindowShot(AWindow);
    int count = 0;
    for (int y = 0; y < shot.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
        for (int x = 0; x < shot.width(); ++x)
            if (qAbs(qRed(line[x]) - Marker.red()) <= 3 &&
                qAbs(qGreen(line[x]) - Marker.green()) <= 3 &&
                qAbs(qBlue(line[x]) - Marker.blue()) <= 3 && ++count >= 2000)
                return true;
    }
    return false;
}

// The condition is checked before the timeout, so a condition that is already true returns at
// once. A failing one is polled until just past ATimeoutMs.
bool WaitFor(const std::function<bool()>& ACondition, int ATimeoutMs, int APollMs) {
    QElapsedTimer timer;
    timer.start();
    while (!ACondition()) {
        if (timer.elapsed() > ATimeoutMs)
            return false;
        QThread::msleep(APollMs);
    }
    return true;
}

void Xdotool(const QStringList& AArguments) {
    // execute blocks until xdotool exits, so each key has been sent before the next line runs.
    QProcess::execute(QStringLiteral("xdotool"), AArguments);
}

void Pause(int ASeconds) {
    QThread::sleep(ASeconds);
}

// ---- the program's data ----

const char* const Words[] = {"meeting", "release", "invoice", "server", "garden",  "coffee",
                             "report",  "budget",  "deploy",  "ticket", "holiday", "address"};

QString RandomText(QRandomGenerator& ARandom) {
    QString text;
    // bounded(120) gives 0 to 119, so a text has 3 to 122 words, each followed by a space.
    const int words = 3 + ARandom.bounded(120);
    for (int w = 0; w < words; ++w)
        text += QString::fromLatin1(Words[ARandom.bounded(12)]) + u' ';
    return text;
}

// ACount clips: text clips of varied length, the HTML clip second from the top, a text clip on
// top (the one shown at start).
void Seed(const QString& ADataFolder, int ACount) {
    // The settings file is written for every count, including 0 clips, which returns right after
    // it.
    QDir().mkpath(ADataFolder);
    TIniFile(ADataFolder + QStringLiteral("/settings.ini"))
        .WriteBool(QStringLiteral("ui"), QStringLiteral("SelectionCopyHintShown"), true);
    if (ACount == 0)
        return;
    TdmData data;
    data.OpenDatabase(ADataFolder + QStringLiteral("/Default Category.db"));
    // The fixed seed gives the same texts on every run and for every count.
    QRandomGenerator random(42);
    // One transaction covers all the inserts, so the rows are committed together and not one by
    // one.
    data.Connection().Execute(QStringLiteral("BEGIN"));
    TSqliteStatement insert(data.Connection(),
                            QStringLiteral("INSERT INTO items(kind, text, html, rtf, files, "
                                           "created_at, pinned, sort_index) VALUES(1, :text, '', "
                                           "'', '', '2026-01-01T10:00:00', 0, :sort_index)"));
    // ACount - 2 random rows are inserted here; the HTML clip and the top text clip below bring
    // the total to ACount.
    for (int i = 0; i < ACount - 2; ++i) {
        insert.Bind(":text", RandomText(random));
        // For example ACount = 10000 gives sort_index 10000 down to 3.
        insert.Bind(":sort_index", qint64(ACount - i));
        insert.Execute();
        insert.Reset();
    }
    data.Connection().Execute(QStringLiteral("COMMIT"));
    const QByteArray html("<html><body><div style=\"width:320px;height:90px;background:#e0117f\">"
                          "</div><p>Quarterly <b>report</b></p></body></html>");
    data.AddClip(ckHtml, QStringLiteral("Quarterly report"), QStringLiteral("Quarterly report"),
                 MakeHtmlFormatBlock(html), {}, {}, {}, {}, {}, {}, false);
    data.AddText(RandomText(random), {}, false);
}

void MeasureProgram(const QString& AProgram, int ACount, int AAfterSeconds) {
    QTemporaryDir home;
    for (const char* sub : {"data", "config", "run", "tmp"})
        QDir(home.path()).mkpath(QString::fromLatin1(sub));
    // The runtime folder is made owner-only (0700), as the XDG base directory rules ask of
    // XDG_RUNTIME_DIR.
    QFile::setPermissions(home.filePath(QStringLiteral("run")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // This path is XDG_DATA_HOME/Stashwell, matching the environment set below, so the program
    // opens the seeded files.
    Seed(home.filePath(QStringLiteral("data/Stashwell")), ACount);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("run")));
    env.insert(QStringLiteral("TMPDIR"), home.filePath(QStringLiteral("tmp")));
    // Forcing xcb makes the program's window an X window, which MappedMainWindow can find through
    // _NET_CLIENT_LIST.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));

    QProcess program;
    program.setProcessEnvironment(env);
    program.setStandardOutputFile(QProcess::nullDevice());
    program.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    program.start(AProgram, {});
    xcb_window_t window = 0;
    // The window is polled every 2 ms for up to 30 s. The lambda stores the window it finds, so
    // later steps use the same id.
    if (!WaitFor([&] { return (window = MappedMainWindow()) != 0; }, 30000, 2)) {
        std::printf("%7d clips: the window did not appear\n", ACount);
        return;
    }
    const qint64 mappedMs = timer.elapsed();
    const qint64 pid = program.processId();
    std::printf("%7d clips: window mapped %lld ms after exec\n", ACount, qlonglong(mappedMs));
    // A 5 s pause lets start-up work settle before the idle figures are taken.
    Pause(5);
    std::printf("             idle:                 %s\n", qPrintable(Figures(pid)));
    std::fflush(stdout);

    // The second Down lands on the second row, the HTML clip, so this needs at least two clips.
    // With 0 clips the program is only measured idle.
    if (ACount >= 2) {
        // xdotool takes the window id in decimal.
        const QString id = QString::number(window);
        Xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), id});
        Xdotool({QStringLiteral("key"), QStringLiteral("Down")}); // from the search box to the list
        // The 500 ms pause lets the first Down take effect before the timer restarts, so only the
        // step onto the HTML clip is timed.
        QThread::msleep(500);
        timer.restart();
        Xdotool({QStringLiteral("key"), QStringLiteral("Down")}); // selects the HTML clip
        // (Qt may make the window anew when the preview needs another kind of surface.)
        if (WaitFor([&] { return MarkerOnScreen(MappedMainWindow()); }, 60000, 5))
            std::printf("             first HTML preview on the screen %lld ms after the key\n",
                        qlonglong(timer.elapsed()));
        else
            std::printf("             the HTML preview did not appear\n");
        Pause(3);
        std::printf("             after the preview:    %s\n", qPrintable(Figures(pid)));
        // The helper end time and the final figures are both measured from just before the Up key.
        QElapsedTimer sinceUp;
        sinceUp.start();
        Xdotool({QStringLiteral("key"), QStringLiteral("Up")}); // back to the text clip
        // This waits until the marker colour is gone, showing the list has left the HTML clip.
        if (!WaitFor([&] { return !MarkerOnScreen(MappedMainWindow()); }, 10000, 50))
            std::printf("             the key did not move the list off the HTML clip\n");
        // The helper processes end a while after the last preview left the screen.
        qint64 helpersEndedMs = -1;
        // The loop always runs the full AAfterSeconds, so the last figures are taken at the same
        // point whether or not the helpers ended. helpersEndedMs records the first 250 ms poll at
        // which only the root process is left.
        while (sinceUp.elapsed() < AAfterSeconds * 1000LL) {
            if (helpersEndedMs < 0 && ProcessTree(pid).size() == 1)
                helpersEndedMs = sinceUp.elapsed();
            QThread::msleep(250);
        }
        if (helpersEndedMs >= 0)
            std::printf("             helper processes ended %.1f s after the key\n",
                        helpersEndedMs / 1000.0);
        std::printf("             %d s after it:        %s\n", AAfterSeconds,
                    qPrintable(Figures(pid)));
    }
    std::fflush(stdout);
    // The program is asked to terminate first and is killed only if it has not exited after 10 s.
    program.terminate();
    if (!program.waitForFinished(10000))
        program.kill(), program.waitForFinished(5000);
}

// CopyQ with 10,000 items, idle, when it is installed.
void MeasureCopyQ() {
    const QString copyq = QStandardPaths::findExecutable(QStringLiteral("copyq"));
    if (copyq.isEmpty()) {
        std::printf("CopyQ: not installed, skipped\n");
        return;
    }
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    QProcess server;
    server.setProcessEnvironment(env);
    server.start(copyq, {});
    auto client = [&](const QStringList& AArguments) {
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(copyq, AArguments);
        process.waitForFinished(600000);
    };
    // The 3 s pause gives the server time to start before the clients talk to it.
    QThread::sleep(3);
    client({QStringLiteral("config"), QStringLiteral("maxitems"), QStringLiteral("10000")});
    QRandomGenerator random(42);
    // A single eval call carries all 10,000 add() statements in one script, so only one client
    // process is started. RandomText yields only letters and spaces, so the single quotes around
    // each text stay balanced.
    QStringList script{QStringLiteral("eval"), QString()};
    for (int i = 0; i < 10000; ++i)
        script[1] += QStringLiteral("add('%1');").arg(RandomText(random));
    client(script);
    Pause(5);
    // Figures on the server's pid also counts any processes CopyQ started.
    std::printf("CopyQ, 10000 items, idle:          %s\n", qPrintable(Figures(server.processId())));
    client({QStringLiteral("exit")});
    server.waitForFinished(10000);
}

} // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    // STASHWELL_BINARY is defined by the build, and --program overrides it.
    QString program = QStringLiteral(STASHWELL_BINARY);
    QList<int> counts{0, 10000, 100000};
    int afterSeconds = 65;
    const QStringList args = app.arguments();
    // Arguments are read in pairs. Unknown options are skipped with their value, and a last option
    // without a value is ignored.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QStringLiteral("--program"))
            program = args[i + 1];
        else if (args[i] == QStringLiteral("--after"))
            afterSeconds = args[i + 1].toInt();
        else if (args[i] == QStringLiteral("--counts")) {
            counts.clear();
            // For example "--counts 0,500" gives [0, 500]. A part that is not a number becomes 0.
            for (const QString& count : args[i + 1].split(u','))
                counts.append(count.toInt());
        }
    }
    // A null display name connects to the display named by DISPLAY.
    Connection = xcb_connect(nullptr, nullptr);
    Root = xcb_setup_roots_iterator(xcb_get_setup(Connection)).data->root;
    std::printf("program: %s\n", qPrintable(program));
    for (int count : counts)
        MeasureProgram(program, count, afterSeconds);
    MeasureCopyQ();
    xcb_disconnect(Connection);
    return 0;
}
