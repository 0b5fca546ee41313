#pragma once

// A D-Bus session of the test's own, on which the program's accessibility bridge and the AT-SPI
// scripts meet, so that a test finds and presses the program's controls by the names they
// announce, as a screen reader does.
#include "ProgramDriver.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

class TAccessibilityBus {
public:
    TAccessibilityBus() = default;
    ~TAccessibilityBus() {
        if (FPid > 0)
            RunTool(QStringLiteral("kill"), {QString::number(FPid)});
    }
    TAccessibilityBus(const TAccessibilityBus&) = delete;
    TAccessibilityBus& operator=(const TAccessibilityBus&) = delete;

    // Starts the session bus; false when dbus-daemon does not come up.
    bool Start() {
        QProcess bus;
        bus.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--fork"),
                   QStringLiteral("--print-address=1"), QStringLiteral("--print-pid=1")});
        if (!bus.waitForFinished(10000))
            return false;
        const QStringList lines =
            QString::fromUtf8(bus.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        if (lines.size() < 2)
            return false;
        FAddress = lines.at(0).trimmed();
        FPid = lines.at(1).trimmed().toLongLong();
        return true;
    }

    QString Address() const { return FAddress; }

    // Role and name of every accessible object of the program, one "role<TAB>name" per line.
    QStringList Names() const {
        QProcess reader;
        reader.setProcessEnvironment(Environment());
        reader.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral(ATSPI_NAMES_SCRIPT), QStringLiteral("Stashwell")});
        reader.waitForFinished(20000);
        return QString::fromUtf8(reader.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    }

#ifdef ATSPI_PRESS_SCRIPT
    // Presses the program's control of that role and name; false when there is none.
    bool Press(const QString& ARole, const QString& AName) const {
        QProcess presser;
        presser.setProcessEnvironment(Environment());
        presser.start(
            QStringLiteral("/usr/bin/python3"),
            {QStringLiteral(ATSPI_PRESS_SCRIPT), QStringLiteral("Stashwell"), ARole, AName});
        return presser.waitForFinished(20000) && presser.exitCode() == 0;
    }
#endif

private:
    QProcessEnvironment Environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), FAddress);
        return env;
    }

    QString FAddress;
    qint64 FPid = 0;
};
