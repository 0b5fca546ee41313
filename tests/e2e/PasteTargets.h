#pragma once

// Windows of other programs that the paste tests and the paste benchmark paste into: a Tk text
// window (python3-tk) that reports its text, and a PCManFM folder window.
#include "ProgramDriver.h"

#include <QProcess>
#include <QRegularExpression>

inline QString Xdotool(const QStringList& AArguments) {
    return RunTool(QStringLiteral("xdotool"), AArguments);
}

// The first shown window whose title is exactly ATitle; empty when none appears in time.
inline QString FindWindowByTitle(const QString& ATitle, int ATimeoutMs = 20000) {
    QString window;
    WaitUntil(
        [&] {
            window =
                Xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                         QStringLiteral("--name"),
                         QLatin1Char('^') + QRegularExpression::escape(ATitle) + QLatin1Char('$')})
                    .section(u'\n', 0, 0);
            return !window.isEmpty();
        },
        ATimeoutMs);
    return window;
}

inline bool ActivateWindow(const QString& AWindow) {
    Xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), AWindow});
    return WaitUntil([&] { return Xdotool({QStringLiteral("getactivewindow")}) == AWindow; });
}

// Presses the keys one after another, e.g. "ctrl+alt+k Return".
inline void PressKeys(const QString& AKeys) {
    Xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("80")} +
            AKeys.split(u' ', Qt::SkipEmptyParts));
}

class TTkTextWindow {
public:
    explicit TTkTextWindow(const QString& ATitle) : FTitle(ATitle) {
        FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        FProcess.start(QStringLiteral("python3"), {QStringLiteral(TK_TEXT_WINDOW_PATH), ATitle});
        WaitUntil([&] { return Read(), FReady; });
        FWindow = FindWindowByTitle(ATitle);
    }
    ~TTkTextWindow() {
        FProcess.kill();
        FProcess.waitForFinished(3000);
    }

    QString Window() const { return FWindow; }
    bool Activate() { return ActivateWindow(FWindow); }
    // The text it holds now.
    QString Text() {
        Read();
        return FText;
    }
    bool WaitForText(const QString& AText, int ATimeoutMs = 10000) {
        return WaitUntil([&] { return Text() == AText; }, ATimeoutMs);
    }
    // Waits for the next change of the text, at most ATimeoutMs; true when one came.
    bool WaitForChange(int ATimeoutMs) {
        const int seen = FChanges;
        QElapsedTimer timer;
        timer.start();
        while (FChanges == seen && timer.elapsed() < ATimeoutMs) {
            FProcess.waitForReadyRead(5);
            Read();
        }
        return FChanges != seen;
    }

private:
    void Read() {
        while (FProcess.canReadLine()) {
            const QString line = QString::fromUtf8(FProcess.readLine()).chopped(1);
            if (line == QStringLiteral("ready"))
                FReady = true;
            if (line.startsWith(QStringLiteral("text "))) {
                QString text;
                const QString escaped = line.mid(5);
                for (qsizetype i = 0; i < escaped.size(); ++i) {
                    if (escaped[i] == u'\\' && i + 1 < escaped.size()) {
                        text += escaped[i + 1] == u'n' ? QChar(u'\n') : escaped[i + 1];
                        ++i;
                    } else {
                        text += escaped[i];
                    }
                }
                FText = text;
                ++FChanges;
            }
        }
    }

    QString FTitle;
    QProcess FProcess;
    QString FWindow;
    QString FText;
    bool FReady = false;
    int FChanges = 0;
};
