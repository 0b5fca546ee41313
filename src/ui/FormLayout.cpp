#include "ui/FormLayout.h"

#include "store/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>
#include <QWidget>

#include <cmath>

namespace {

// Rounds to the nearest whole number, an exact half to the even one.
int RoundHalfEven(double AValue) {
    return int(std::nearbyint(AValue));
}

} // namespace

bool LoadFormLayout(const QString& AIniPath, TFormLayoutTargets ATargets) {
    TIniFile ini(AIniPath);
    QWidget* window = ATargets.Window;
    if (!ini.Exists()) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->geometry();
            window->move(area.x() + RoundHalfEven(area.width() / 2.0) -
                             RoundHalfEven(window->width() / 2.0),
                         area.y() + RoundHalfEven(area.height() / 2.0) -
                             RoundHalfEven(window->height() / 2.0));
        }
        return false;
    }
    ATargets.SelectionCopyHintShown =
        ini.ReadBool(QStringLiteral("ui"), QStringLiteral("SelectionCopyHintShown"), false);
    const QString form = QStringLiteral("form");
    window->move(ini.ReadInteger(form, QStringLiteral("left"), window->x()), window->y());
    window->move(window->x(), ini.ReadInteger(form, QStringLiteral("top"), window->y()));
    window->resize(ini.ReadInteger(form, QStringLiteral("width"), window->width()),
                   window->height());
    window->resize(window->width(),
                   ini.ReadInteger(form, QStringLiteral("height"), window->height()));
    // The list's height is applied by the window once it is laid out.
    ATargets.ListHeight = ini.ReadInteger(form, QStringLiteral("lvItemsheight"), 0);
    ATargets.HotkeyColumnWidth = ini.ReadInteger(form, QStringLiteral("hotkeycolumnwidth"), 0);
    if (ATargets.List->header()->count() > 1 && ATargets.HotkeyColumnWidth > 0)
        ATargets.List->header()->resizeSection(1, ATargets.HotkeyColumnWidth);
    return true;
}

void SaveFormLayout(const QString& AIniPath, TFormLayoutTargets ATargets) {
    if (!QFileInfo(AIniPath).absoluteDir().exists())
        return;
    TIniFile ini(AIniPath);
    const QString form = QStringLiteral("form");
    const QWidget* window = ATargets.Window;
    ini.WriteBool(QStringLiteral("ui"), QStringLiteral("SelectionCopyHintShown"),
                  ATargets.SelectionCopyHintShown);
    ini.WriteInteger(form, QStringLiteral("left"), window->x());
    ini.WriteInteger(form, QStringLiteral("top"), window->y());
    ini.WriteInteger(form, QStringLiteral("width"), window->width());
    ini.WriteInteger(form, QStringLiteral("height"), window->height());
    ini.WriteInteger(form, QStringLiteral("lvItemsheight"), ATargets.List->height());
    if (ATargets.List->header()->count() > 1)
        ini.WriteInteger(form, QStringLiteral("hotkeycolumnwidth"),
                         ATargets.List->header()->sectionSize(1));
}
