// Prints how fast the main window filters and records with a large category, and how much
// memory the program holds with 10,000 clips listed. Runs on Qt's offscreen platform (or the
// display given) over a category file in a temporary folder on the build disk.
#include "platform/ClipboardBlocks.h"
#include "platform/fake/FakePlatform.h"
#include "store/DataFolder.h"
#include "store/uData.h"
#include "ui/ClipListModel.h"
#include "ui/Messages.h"
#include "ui/uMain.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

double Median(QList<double> AValues) {
    std::sort(AValues.begin(), AValues.end());
    return AValues.isEmpty() ? 0 : AValues.at(AValues.size() / 2);
}

long ResidentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

const char* const Words[] = {"meeting", "release", "invoice", "server", "garden",  "coffee",
                             "report",  "budget",  "deploy",  "ticket", "holiday", "address"};

// Text clips of varied length; one in ten also carries a 200 KB picture.
void FillCategory(int ACount) {
    TdmData data;
    data.OpenDatabase(TdmData::DefaultDBPath());
    QRandomGenerator random(42);
    // a noisy picture, so that its PNG stays about 200 KB
    QImage noise(260, 260, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, random.generate());
    QByteArray picture;
    QBuffer buffer(&picture);
    buffer.open(QIODevice::WriteOnly);
    noise.save(&buffer, "PNG");
    std::printf("(one clip in ten carries a %lld KB PNG)\n", qlonglong(picture.size() / 1024));
    data.Connection().Execute(QStringLiteral("BEGIN"));
    TSqliteStatement insert(
        data.Connection(),
        QStringLiteral("INSERT INTO items(kind, text, html, rtf, files, image, image_raw_format, "
                       "created_at, pinned, sort_index) VALUES(:kind, :text, '', '', '', :image, "
                       "'', :created_at, 0, :sort_index)"));
    for (int i = 0; i < ACount; ++i) {
        QString text;
        const int words = 3 + random.bounded(120);
        for (int w = 0; w < words; ++w)
            text += QString::fromLatin1(Words[random.bounded(12)]) + u' ';
        const bool withPicture = i % 10 == 0;
        insert.Bind(":kind", qint64(withPicture ? 3 : 1));
        insert.Bind(":text", text);
        insert.Bind(":image", withPicture ? picture : QByteArray());
        insert.Bind(":created_at", QStringLiteral("2026-01-01T10:00:00"));
        insert.Bind(":sort_index", qint64(i + 1));
        insert.Execute();
        insert.Reset();
    }
    data.Connection().Execute(QStringLiteral("COMMIT"));
}

void Measure(int ACount) {
    QTemporaryDir dir(QCoreApplication::applicationDirPath() + QStringLiteral("/bench-XXXXXX"));
    qputenv("XDG_DATA_HOME", dir.path().toUtf8());
    FillCategory(ACount);

    TFakePlatform platform;
    TdmData data;
    QElapsedTimer open;
    open.start();
    TfrmMain window(data, platform.Services());
    window.show();
    QApplication::processEvents();
    std::printf("%7d clips: window created and list filled in %.1f ms (%d rows)\n", ACount,
                open.nsecsElapsed() / 1e6, window.ListModel()->rowCount());
    if (ACount == 10000)
        std::printf("%7d clips: resident memory with the list shown: %.1f MB\n", ACount,
                    ResidentKb() / 1024.0);

    // One keystroke: the search box's text changes and the list is rebuilt.
    const QStringList typed = {QStringLiteral("m"),          QStringLiteral("me"),
                               QStringLiteral("mee"),        QStringLiteral("meet"),
                               QStringLiteral("meeti"),      QStringLiteral("meetin"),
                               QStringLiteral("meeting"),    QStringLiteral("meeting r"),
                               QStringLiteral("meeting re"), QString()};
    QList<double> keystrokes;
    for (int round = 0; round < 3; ++round) {
        for (const QString& text : typed) {
            QElapsedTimer t;
            t.start();
            window.ui.edtFilter->setText(text);
            keystrokes.append(t.nsecsElapsed() / 1e6);
        }
    }
    std::printf("%7d clips: keystroke in the search box (filter change to rebuilt list): median "
                "%.2f ms, worst %.2f ms\n",
                ACount, Median(keystrokes),
                *std::max_element(keystrokes.begin(), keystrokes.end()));

    // A new text clip copied elsewhere: captured, stored (FULL synchronous write) and listed.
    QList<double> newClips;
    for (int i = 0; i < 15; ++i) {
        const QByteArray block =
            MakeUnicodeTextBlock(QStringLiteral("new clip number %1 from the benchmark").arg(i));
        QElapsedTimer t;
        t.start();
        platform.Clipboard.Copy({{CF_UNICODETEXT, block}});
        newClips.append(t.nsecsElapsed() / 1e6);
    }
    std::printf("%7d clips: new text clip stored and listed: median %.2f ms, worst %.2f ms\n",
                ACount, Median(newClips), *std::max_element(newClips.begin(), newClips.end()));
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
    Measure(10000);
    Measure(100000);
    return 0;
}
