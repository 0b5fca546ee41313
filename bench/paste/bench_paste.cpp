// Time from a paste-newest hotkey press (Ctrl+` sent with xdotool) to the newest clip's text
// arriving in a Tk text window, over 20 pastes of the real program, and the part of it that is
// the paste path's fixed delays. Needs a display with a window manager: run it under
// scripts/xsession.sh.
#include "PasteTargets.h"

#include "input/uPaste.h"
#include "ui/PastePath.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int Runs = 20;

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    TProgramDriver driver;
    driver.Start();
    const QString main = driver.WaitForMainWindow();
    if (main.isEmpty()) {
        std::fprintf(stderr, "the program's window did not appear\n");
        return 1;
    }
    TTkTextWindow tk(QStringLiteral("paste benchmark"));
    if (tk.Window().isEmpty() || !tk.Activate()) {
        std::fprintf(stderr, "the Tk window did not appear\n");
        return 1;
    }
    QList<double> times;
    QString expected;
    for (int run = 0; run < Runs; ++run) {
        const QByteArray text = QByteArray("clip ") + QByteArray::number(run) + ' ';
        driver.CopyWithXclip(QStringLiteral("UTF8_STRING"), text);
        if (!WaitUntil([&] { return driver.StoredClips().size() == run + 1; })) {
            std::fprintf(stderr, "the copy %d was not recorded\n", run);
            return 1;
        }
        tk.Activate();
        QTest::qWait(300); // let the copy and the activation settle
        expected += QString::fromUtf8(text);
        QElapsedTimer timer;
        timer.start();
        QProcess::startDetached(QStringLiteral("xdotool"),
                                {QStringLiteral("key"), QStringLiteral("ctrl+grave")});
        while (tk.Text() != expected && timer.elapsed() < 5000)
            tk.WaitForChange(5);
        if (tk.Text() != expected) {
            std::fprintf(stderr, "run %d: the text did not arrive\n", run);
            return 1;
        }
        times.append(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    const double median = (times[Runs / 2 - 1] + times[Runs / 2]) / 2;
    const int fixed = TPastePath::PasteDelayMs + int(SwitchLeastWaitMs) + int(BeforeKeysSleepMs);
    std::printf("paste-newest hotkey to text in a Tk window, %d runs:\n", Runs);
    std::printf("  median %.1f ms, worst %.1f ms, best %.1f ms\n", median, times.last(),
                times.first());
    std::printf("  fixed delays in it: %d ms (paste timer %d, least wait after the switch %u, "
                "pause before the keys %u)\n",
                fixed, TPastePath::PasteDelayMs, SwitchLeastWaitMs, BeforeKeysSleepMs);
    std::printf("  the rest, median: %.1f ms (xdotool start, X round trips, window manager, "
                "Tk)\n",
                median - fixed);
    return 0;
}
