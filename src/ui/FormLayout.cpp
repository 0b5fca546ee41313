#include "ui/FormLayout.h"
#include "ui/ClipListView.h"

#include "store/IniFile.h"
#include "ui/WindowPlace.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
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
    const int left = ini.ReadInteger(form, QStringLiteral("left"), window->x());
    const int top = ini.ReadInteger(form, QStringLiteral("top"), window->y());
    const int width = ini.ReadInteger(form, QStringLiteral("width"), window->width());
    const int height = ini.ReadInteger(form, QStringLiteral("height"), window->height());
    // A size below the window's minimum would be raised only when the window is shown, and
    // that would put the inner area instead of the frame at the stored place.
    window->ensurePolished();
    const QSize minimum = window->minimumSizeHint().expandedTo(window->minimumSize());
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.append(screen->availableGeometry());
    const TWindowPlace place = FitToScreens(left, top, width, height, minimum, screens);
    // Moved last: a window not shown yet then puts its frame at the place.
    window->resize(place.Size);
    window->move(place.FramePos);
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
