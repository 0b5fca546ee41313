// Time to capture large clipboard contents that xclip owns on the X server, and how it splits
// between the transfer and the PNG work. Needs a display: run it under scripts/xsession.sh.

#include "ClipboardOwners.h"

#include "capture/uClipboardUtils.h"
#include "platform/x11/X11Clipboard.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Each case runs this many times, and with 5 values Median returns the third smallest (index 2),
// the true middle.
constexpr int Runs = 5;

QImage Picture() {
    // A photo-like picture: smooth gradients with some noise, so PNG has work to do.
    QImage image(3840, 2160, QImage::Format_RGB32);
    // A fixed starting value makes every run build the same picture, so the PNG and BMP sizes and
    // timings stay comparable between runs.
    quint32 noise = 12345;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            noise = noise * 1103515245u + 12345u;
            // Shifting right by 28 keeps the top 4 bits, so n is 0 to 15. For example at x = 150
            // with n = 3 the red channel is (10 + 3) & 0xFF = 13.
            const int n = int(noise >> 28);
            // Red and green get the noise while blue stays a plain diagonal gradient, so
            // neighbouring pixels differ a little and PNG cannot compress the picture to almost
            // nothing.
            line[x] = qRgb((x / 15 + n) & 0xFF, (y / 9 + n) & 0xFF, ((x + y) / 24) & 0xFF);
        }
    }
    return image;
}

QByteArray Encode(const QImage& AImage, const char* AFormat) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    AImage.save(&buffer, AFormat);
    return bytes;
}

// The list is taken by value, so sorting never reorders the caller's list. With an even count this
// picks the upper of the two middle values.
double Median(QList<double> AValues) {
    std::sort(AValues.begin(), AValues.end());
    return AValues.at(AValues.size() / 2);
}

double Milliseconds(const std::function<void()>& AWork) {
    QElapsedTimer clock;
    clock.start();
    AWork();
    // nsecsElapsed is in nanoseconds, and dividing by 1e6 gives milliseconds with the fraction
    // kept.
    return double(clock.nsecsElapsed()) / 1e6;
}

// One case: the whole capture, then on a fresh owner the transfer and the PNG work apart.
void Measure(const char* AName, const QByteArray& ATarget, const QByteArray& AValue) {
    TX11Clipboard clipboard;
    QList<double> totals, transfers, pngWork;
    for (int run = 0; run < Runs; ++run) {
        {
            // This owner lives only inside the braces and is gone before the second owner below
            // offers the same value, so the split measurement reads from a fresh owner.
            TXclipOwner owner;
            if (!owner.Offer(ATarget, AValue)) {
                std::printf("%s: xclip did not take the clipboard\n", AName);
                return;
            }
            TCapturedClip clip;
            totals.append(Milliseconds([&] { CaptureClipboard(clipboard, clip, 1); }));
            // An empty capture is only reported, and its time stays in the totals.
            if (!clip.HasAny())
                std::printf("%s: nothing captured\n", AName);
        }
        TXclipOwner owner;
        // If the second offer fails, the case ends without printing its line.
        if (!owner.Offer(ATarget, AValue))
            return;
        // The order matters here: ReadClipboardImage fills raw and format, and MakePngBytes then
        // works from them, so the two timings add up to the transfer and the PNG step apart.
        if (ATarget.startsWith("image/")) {
            QByteArray raw, png;
            QString format;
            transfers.append(Milliseconds([&] { ReadClipboardImage(clipboard, 1, raw, format); }));
            pngWork.append(Milliseconds([&] { MakePngBytes(clipboard, 1, raw, format, png); }));
        } else {
            transfers.append(Milliseconds([&] { ReadClipboardText(clipboard); }));
            // Text has no PNG step. Appending 0 keeps the list the same length as the others, so
            // Median prints 0 for it.
            pngWork.append(0);
        }
    }
    // Sizes are printed in decimal megabytes (divided by 1e6).
    std::printf("%-26s %9.1f MB  capture %8.1f ms   transfer %8.1f ms   PNG work %8.1f ms\n", AName,
                double(AValue.size()) / 1e6, Median(totals), Median(transfers), Median(pngWork));
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    const QImage picture = Picture();
    std::printf("Capture with xclip as the owner, median of %d runs\n", Runs);
    Measure("3840x2160 PNG (image/png)", "image/png", Encode(picture, "PNG"));
    Measure("3840x2160 BMP (image/bmp)", "image/bmp", Encode(picture, "BMP"));
    QByteArray text(10 * 1000 * 1000, 'x');
    for (qsizetype i = 0; i < text.size(); i += 61)
        text[i] = '\n';
    Measure("10 MB text (UTF8_STRING)", "UTF8_STRING", text);
    return 0;
}
