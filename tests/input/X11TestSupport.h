#pragma once

// Outside programs for the x11 tests: xdotool for input, xclip as the clipboard's owner, a helper
// window that reports what was pasted into it, and a second client that grabs keys.
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <QTest>

inline bool RunXdotool(const QStringList& AArguments) {
    return QProcess::execute(QStringLiteral("xdotool"), AArguments) == 0;
}

// Reads a process's standard output line by line while the test waits.
class TOutputLines {
public:
    explicit TOutputLines(QProcess& AProcess) : FProcess(AProcess) {}

    // The lines seen so far, reading what has arrived.
    const QStringList& Lines() {
        while (FProcess.canReadLine())
            FLines.append(QString::fromUtf8(FProcess.readLine()).chopped(1));
        return FLines;
    }
    // Waits up to ATimeoutMs for a line starting with APrefix; returns the rest of the newest.
    QString WaitFor(const QString& APrefix, int ATimeoutMs = 10000) {
        QElapsedTimer Timer;
        Timer.start();
        for (;;) {
            for (qsizetype I = Lines().size() - 1; I >= 0; --I) {
                if (FLines[I].startsWith(APrefix))
                    return FLines[I].mid(APrefix.size());
            }
            if (Timer.elapsed() > ATimeoutMs)
                return QString();
            FProcess.waitForReadyRead(50);
            QCoreApplication::processEvents();
        }
    }

private:
    QProcess& FProcess;
    QStringList FLines;
};

// The helper window of the tests, in a process of its own.
class TTargetWindow {
public:
    explicit TTargetWindow(const QString& ATitle) {
        FProcess.start(QStringLiteral(PASTE_TARGET_WINDOW_PATH), {ATitle});
        FId = FOutput.WaitFor(QStringLiteral("window ")).toULongLong();
    }
    ~TTargetWindow() { Close(); }

    quintptr Id() const { return quintptr(FId); }
    // What the text field holds now ("" before any change).
    QString Text() {
        const QStringList& Lines = FOutput.Lines();
        for (qsizetype I = Lines.size() - 1; I >= 0; --I) {
            if (Lines[I].startsWith(QStringLiteral("text ")))
                return Lines[I].mid(5);
        }
        return QString();
    }
    bool Activate() {
        return RunXdotool(
            {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(FId)});
    }
    bool Minimize() {
        return RunXdotool(
            {QStringLiteral("windowminimize"), QStringLiteral("--sync"), QString::number(FId)});
    }
    void Close() {
        if (FProcess.state() == QProcess::NotRunning)
            return;
        FProcess.kill();
        FProcess.waitForFinished();
    }

private:
    QProcess FProcess;
    TOutputLines FOutput{FProcess};
    quint64 FId = 0;
};

// xclip owning the CLIPBOARD selection with a text, for as long as this object lives.
class TClipboardText {
public:
    explicit TClipboardText(const QString& AText) {
        FProcess.start(QStringLiteral("xclip"),
                       {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                        QStringLiteral("-quiet"), QStringLiteral("-i")});
        FProcess.write(AText.toUtf8());
        FProcess.closeWriteChannel();
        QElapsedTimer Timer;
        Timer.start();
        while (Read() != AText && Timer.elapsed() < 10000)
            QTest::qWait(20);
    }
    ~TClipboardText() {
        FProcess.kill();
        FProcess.waitForFinished();
    }

    static QString Read() {
        QProcess Reader;
        Reader.start(QStringLiteral("xclip"), {QStringLiteral("-selection"),
                                               QStringLiteral("clipboard"), QStringLiteral("-o")});
        Reader.waitForFinished(5000);
        return QString::fromUtf8(Reader.readAllStandardOutput());
    }

private:
    QProcess FProcess;
};

// Another X client grabbing a key on the root window with the given masks until destroyed.
class TKeyGrabber {
public:
    TKeyGrabber(const QString& AKeysym, const QList<int>& AMasks) {
        QStringList Arguments{AKeysym};
        for (int Mask : AMasks)
            Arguments.append(QString::number(Mask));
        FProcess.start(QStringLiteral(KEY_GRABBER_PATH), Arguments);
        FProcess.waitForReadyRead(10000);
        FResult = QString::fromUtf8(FProcess.readLine()).trimmed();
    }
    ~TKeyGrabber() {
        FProcess.closeWriteChannel();
        if (!FProcess.waitForFinished(5000))
            FProcess.kill();
    }

    bool Grabbed() const { return FResult == QStringLiteral("grabbed"); }
    bool Refused() const { return FResult == QStringLiteral("refused"); }

private:
    QProcess FProcess;
    QString FResult;
};
