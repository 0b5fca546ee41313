// Renders the program's SVG icon into PNG files of the given square sizes, for the icon theme.
// Usage: render_icon ICON.svg OUTPUT_FOLDER SIZE...  (writes OUTPUT_FOLDER/SIZExSIZE.png)
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>

#include <cstdio>

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: render_icon ICON.svg OUTPUT_FOLDER SIZE...\n");
        return 2;
    }
    QDir().mkpath(args[2]);
    for (qsizetype i = 3; i < args.size(); ++i) {
        const int size = args[i].toInt();
        QImageReader reader(args[1]);
        reader.setScaledSize(QSize(size, size));
        const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32);
        const QString out = QStringLiteral("%1/%2x%2.png").arg(args[2]).arg(size);
        if (image.isNull() || image.size() != QSize(size, size) || !image.save(out, "PNG")) {
            std::fprintf(stderr, "render_icon: %s at %d: %s\n", qPrintable(args[1]), size,
                         qPrintable(reader.errorString()));
            return 1;
        }
    }
    return 0;
}
