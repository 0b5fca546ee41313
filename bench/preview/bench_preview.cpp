// Time from showing a row to the finished preview, per kind, and the resident memory before and
// after the first HTML preview starts the web engine's helper process. Run under an X server:
//   source scripts/xsession.sh; start_x_session; QTWEBENGINE_DISABLE_SANDBOX=1 ./bench_preview
#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "capture/CapturedClip.h"
#include "platform/ClipboardBlocks.h"
#include "ui/preview/PreviewPane.h"
#include "ui/preview/RtfPreview.h"
#include "ui/preview/WebPreview.h"

namespace {

// Runs is odd, so Median picks a true middle: index 3 of 7.
constexpr int Runs = 7;
// This is how long TimePreview waits for the web view before giving up on one preview.
constexpr int LoadTimeoutMs = 60000;
constexpr int PaneWidth = 900;

// With the default "self" it reads this process; with a pid string it reads that process. It
// returns -1 if the file or the VmRSS line is missing.
long ResidentKilobytes(const QString& AProcess = QStringLiteral("self")) {
    QFile status(QStringLiteral("/proc/%1/status").arg(AProcess));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // For a line like "VmRSS:   12345 kB", mid(6) drops "VmRSS:", and the first token after
    // trimming is 12345.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

double Median(std::vector<double> AValues) {
    std::sort(AValues.begin(), AValues.end());
    return AValues[AValues.size() / 2];
}

QString HundredKilobytesOfText() {
    QString text;
    // Each line is 64 characters including "\r\n", so the loop stops at exactly 1600 lines,
    // 102,400 characters, numbered 00000 to 01599.
    for (int i = 0; text.size() < 100 * 1024; ++i)
        text += QStringLiteral("Line %1: the quick brown fox jumps over the lazy dog again.\r\n")
                    .arg(i, 5, 10, QLatin1Char('0'));
    return text;
}

QByteArray LargePng() {
    QImage image(3840, 2160, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 3840, 2160);
    gradient.setColorAt(0, QColor(20, 60, 140));
    gradient.setColorAt(1, QColor(240, 200, 80));
    painter.fillRect(image.rect(), gradient);
    // The x value stays below 3700 and the y value below 2050, so every 120x90 rectangle fits
    // inside the 3840x2160 picture. Stepping the hue by 37 gives neighbouring rectangles different
    // colours.
    for (int i = 0; i < 400; ++i)
        painter.fillRect((i * 97) % 3700, (i * 53) % 2050, 120, 90,
                         QColor::fromHsv((i * 37) % 360, 200, 220));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// About 100 KB of RTF as a word processor writes it: a font and colour table, then paragraphs
// of mixed bold, italic, coloured and sized runs.
QByteArray HundredKilobytesOfRtf() {
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
                     "{\\f1\\froman\\fcharset0 Times New Roman;}}{\\colortbl;\\red0\\green0\\blue0;"
                     "\\red200\\green0\\blue0;\\red0\\green100\\blue200;}\n";
    // Paragraphs are added until the document reaches 100 KB, and then the closing brace ends the
    // document.
    for (int i = 0; rtf.size() < 100 * 1024; ++i)
        rtf += "\\pard\\sa120\\f" + QByteArray::number(i % 2) + "\\fs22 Paragraph " +
               QByteArray::number(i) +
               " with {\\b bold words}, {\\i italic words}, "
               "{\\cf2 red words} and {\\cf3\\fs28 larger blue words} in caf\\'e9 style.\\par\n";
    return rtf + "}";
}

// Milliseconds from ShowRow to the pane painted, or to the web view's load finished.
double TimePreview(TPreviewPane& APane, const TClipRow& ARow, bool AWaitsForWebView) {
    bool loaded = false;
    QEventLoop loop;
    // The connection is made before ShowRow, so a load signal sent during ShowRow itself still
    // sets loaded.
    const QMetaObject::Connection connection =
        QObject::connect(&APane, &TPreviewPane::HtmlPreviewLoaded, &loop, [&] {
            loaded = true;
            loop.quit();
        });
    QElapsedTimer timer;
    timer.start();
    APane.ShowRow(ARow, PaneWidth);
    if (AWaitsForWebView) {
        // The single shot has the loop as its context, so it is dropped if the loop is destroyed
        // first, and otherwise it ends a wait that gets no signal.
        QTimer::singleShot(LoadTimeoutMs, &loop, &QEventLoop::quit);
        // If loaded is already set, exec is skipped; otherwise a loop started after the signal had
        // fired would wait the full timeout.
        if (!loaded)
            loop.exec();
        if (!loaded)
            std::fprintf(stderr, "the web view did not finish loading\n");
    } else {
        // repaint paints at once, and processEvents then handles what the paint queued, so the
        // time covers a drawn pane.
        APane.repaint();
        QCoreApplication::processEvents();
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    QObject::disconnect(connection);
    return ms;
}

// With a single time, as for the first HTML preview, the median, min and max are all the same
// value.
void Report(const char* AName, const std::vector<double>& ATimes) {
    std::printf("%-34s median %8.1f ms  (min %.1f, max %.1f, %zu runs)\n", AName, Median(ATimes),
                *std::min_element(ATimes.begin(), ATimes.end()),
                *std::max_element(ATimes.begin(), ATimes.end()), ATimes.size());
}

std::vector<double> Repeat(int ACount, const std::function<double()>& AStep) {
    std::vector<double> times;
    for (int i = 0; i < ACount; ++i)
        times.push_back(AStep());
    return times;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTemporaryDir temp;
    // TMPDIR is set before the pane exists, so temporary files made through it go into a folder
    // that is removed when main returns.
    qputenv("TMPDIR", temp.path().toLocal8Bit());

    TPreviewPane pane;
    pane.resize(PaneWidth, 400);
    pane.show();
    // Processing events after show puts the pane on the screen before the first timing, so setup
    // is not counted in it.
    QCoreApplication::processEvents();

    TClipRow text;
    text.kind = ckText;
    text.text = HundredKilobytesOfText();
    text.created_at = QStringLiteral("2024-05-01T13:45:10");
    Report("text, 100 KB", Repeat(Runs, [&] { return TimePreview(pane, text, false); }));

    TClipRow picture;
    picture.kind = ckImage;
    picture.image = LargePng();
    std::printf("(picture PNG: %lld bytes)\n", static_cast<long long>(picture.image.size()));
    Report("picture, 3840x2160", Repeat(Runs, [&] { return TimePreview(pane, picture, false); }));

    TClipRow html;
    html.kind = ckHtml;
    html.text = QStringLiteral("Lighthouse");
    html.html_raw =
        MakeHtmlFormatBlock("<html><body><h1>Lighthouse</h1><p>A <b>bold</b> and <i>italic</i> "
                            "paragraph with a <a href=\"https://example.invalid\">link</a>.</p>"
                            "<table border=1><tr><td>a</td><td>b</td></tr></table></body></html>");
    // The two readings bracket only the first HTML preview. They show this process's growth; the
    // helper's own memory is read separately at the end.
    const long before = ResidentKilobytes();
    const double first = TimePreview(pane, html, true);
    const long after = ResidentKilobytes();
    Report("HTML clip, first (starts the view)", {first});
    Report("HTML clip, later", Repeat(Runs, [&] { return TimePreview(pane, html, true); }));

    TClipRow rtf;
    rtf.kind = ckRtf;
    rtf.rtf_raw = HundredKilobytesOfRtf();
    rtf.text = QStringLiteral("Paragraph");
    std::printf("(RTF document: %lld bytes)\n", static_cast<long long>(rtf.rtf_raw.size()));
    // This timing waits for HtmlPreviewLoaded, so it includes the web view loading the RTF page.
    // The next timing runs RtfToPreviewHtml alone, and the difference between them is the loading.
    Report("RTF, 100 KB (draw + load)", Repeat(Runs, [&] { return TimePreview(pane, rtf, true); }));
    Report("RTF, 100 KB (drawing only)", Repeat(Runs, [&] {
               QElapsedTimer timer;
               timer.start();
               const QString page = RtfToPreviewHtml(rtf.rtf_raw, rtf.text, PaneWidth);
               const double ms = timer.nsecsElapsed() / 1e6;
               if (page.isEmpty())
                   std::fprintf(stderr, "the RTF drew nothing\n");
               return ms;
           }));

    std::printf("resident memory before the first HTML preview: %ld KB\n", before);
    std::printf("resident memory after the first HTML preview:  %ld KB (+%ld KB)\n", after,
                after - before);
    std::printf("resident memory at the end:                    %ld KB\n", ResidentKilobytes());
    // The helper's memory is printed only when the pane has a web view and its helper process is
    // still running.
    if (pane.EdgeBrowser() && pane.EdgeBrowser()->IsHelperRunning())
        std::printf("the web engine's helper process at the end:    %ld KB\n",
                    ResidentKilobytes(QString::number(pane.EdgeBrowser()->HelperProcessId())));
    return 0;
}
