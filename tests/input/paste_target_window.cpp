// A window for the paste tests: one text field. It prints "window <id>" once it is shown and
// "text <content>" after every change, so a test can see what was pasted into it.
#include <QApplication>
#include <QLineEdit>
#include <QTextStream>
#include <QTimer>

int main(int argc, char* argv[]) {
    QApplication App(argc, argv);
    QTextStream Out(stdout);
    QLineEdit Edit;
    Edit.setWindowTitle(argc > 1 ? QString::fromLocal8Bit(argv[1])
                                 : QStringLiteral("paste target"));
    Edit.resize(400, 40);
    QObject::connect(&Edit, &QLineEdit::textChanged,
                     [&](const QString& AText) { Out << "text " << AText << Qt::endl; });
    Edit.show();
    QTimer::singleShot(0, [&] { Out << "window " << Edit.winId() << Qt::endl; });
    return App.exec();
}
