// The tray icon's menu and the commands a later start hands to the running program, on the
// fake platform (no tray on the offscreen platform: the window is minimised, not hidden).
#include "MainWindowFixture.h"

#include "app/InstanceCommands.h"
#include "capture/uClipWatcher.h"
#include "store/IniFile.h"
#include "ui/TrayIcon.h"
#include "ui/uSettings.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>

class TestTrayIcon : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void menu();
    void recordingItemFollowsTheSetting();
    void recordingItemSwitchesTheSetting();
    void unwritableSettingsLeaveRecordingAsItWas();
    void toggle_data();
    void toggle();
    void commands();
    void closeToTrayNeedsATray();
};

// Reads ClipboardMonitoring from the [settings] section; a missing file or key counts as on.
static bool StoredRecording(const QString& APath) {
    return TIniFile(APath).ReadBool(QStringLiteral("settings"),
                                    QStringLiteral("ClipboardMonitoring"), true);
}

void TestTrayIcon::menu() {
    TMainWindowFixture f;
    TfrmMain& w = f.Open();
    TTrayIcon tray(w);
    QCOMPARE(tray.Icon()->contextMenu(), tray.Menu());
    QStringList texts;
    // Separators are skipped, so only the three items, in menu order, are compared.
    for (QAction* action : tray.Menu()->actions())
        if (!action->isSeparator())
            texts.append(action->text());
    QCOMPARE(texts, (QStringList{QStringLiteral("Show"), QStringLiteral("Clipboard Recording"),
                                 QStringLiteral("Quit")}));
    QVERIFY(tray.actRecording->isCheckable());
    QVERIFY(!tray.Menu()->accessibleName().isEmpty());
    QCOMPARE(tray.Icon()->toolTip(), QStringLiteral("Stashwell"));
    QVERIFY(!tray.Icon()->icon().isNull());
}

void TestTrayIcon::recordingItemFollowsTheSetting() {
    TMainWindowFixture f;
    TfrmMain& w = f.Open();
    TTrayIcon tray(w);
    // Without a settings file the default has recording on, so the tray item starts checked.
    w.show(); // the saved settings (none: recording on) are put in force
    QVERIFY(tray.actRecording->isChecked());
    TfrmSettings* d = w.SettingsForm();
    d->LoadSettings();
    d->show();
    // Clearing the box and closing the dialog must uncheck the tray item and stop the watcher.
    d->chClipboardMonitoring->setChecked(false);
    d->btnClose->click();
    QVERIFY(!tray.actRecording->isChecked());
    QVERIFY(!w.Watcher()->IsWatching());
}

void TestTrayIcon::recordingItemSwitchesTheSetting() {
    TMainWindowFixture f;
    TfrmMain& w = f.Open();
    TTrayIcon tray(w);
    w.show();
    // One trigger turns recording off everywhere it is kept: the tray item, the watcher, the
    // settings in memory, the file and the dialog's box.
    tray.actRecording->trigger();
    QVERIFY(!tray.actRecording->isChecked());
    QVERIFY(!w.Watcher()->IsWatching());
    QVERIFY(!w.Settings().ClipboardMonitoring);
    QVERIFY(!StoredRecording(SettingsFilePath()));
    QVERIFY(!w.SettingsForm()->chClipboardMonitoring->isChecked()); // the dialog shows it

    // Off survives a restart.
    f.Close();
    TfrmMain& again = f.Open();
    TTrayIcon trayAgain(again);
    again.show();
    QVERIFY(!again.Watcher()->IsWatching());
    QVERIFY(!trayAgain.actRecording->isChecked());
    trayAgain.actRecording->trigger();
    QVERIFY(again.Watcher()->IsWatching());
    QVERIFY(StoredRecording(SettingsFilePath()));
    QVERIFY(f.Messages.isEmpty());
}

void TestTrayIcon::unwritableSettingsLeaveRecordingAsItWas() {
    TMainWindowFixture f;
    TfrmMain& w = f.Open();
    TTrayIcon tray(w);
    w.show();
    // A folder made at the settings file's path means the file cannot be written.
    QVERIFY(QDir().mkpath(SettingsFilePath())); // a folder where the file belongs
    // The failed save gives one error message and leaves recording on in the tray item, the
    // watcher and the settings.
    tray.actRecording->trigger();
    QCOMPARE(f.Messages.size(), 1);
    QCOMPARE(f.Messages.first().Kind, TMessageKind::Error);
    QVERIFY(tray.actRecording->isChecked());
    QVERIFY(w.Watcher()->IsWatching());
    QVERIFY(w.Settings().ClipboardMonitoring);
    // The pause command says why.
    TInstanceCommands commands(w, &tray);
    // A non-empty answer from Run means the pause command failed and says why; the watcher keeps
    // running.
    QVERIFY(!commands.Run(QStringLiteral("pause")).isEmpty());
    QVERIFY(w.Watcher()->IsWatching());
}

void TestTrayIcon::toggle_data() {
    QTest::addColumn<bool>("toTray");
    QTest::newRow("into the tray") << true;
    QTest::newRow("no tray: minimised") << false;
}

void TestTrayIcon::toggle() {
    QFETCH(bool, toTray);
    TMainWindowFixture f;
    TfrmMain& w = f.Open();
    w.show();
    ToggleMainWindow(w, toTray);
    // Into the tray the window is hidden and not minimised; without a tray it stays visible and is
    // minimised; a second toggle brings it back in both cases.
    QCOMPARE(w.isVisible(), !toTray);
    QCOMPARE(w.isMinimized(), !toTray);
    ToggleMainWindow(w, toTray);
    QVERIFY(w.isVisible());
    QVERIFY(!w.isMinimized());
}

void TestTrayIcon::commands() {
    TMainWindowFixture f;
    // Seeded in this order, "newest" is the clip that paste-newest must put on the clipboard.
    f.Seed({TSeedClip(1, QStringLiteral("older")), TSeedClip(1, QStringLiteral("newest"))});
    TfrmMain& w = f.Open();
    TTrayIcon tray(w);
    TInstanceCommands commands(w, &tray);
    w.show();
    // An empty answer from Run means the command succeeded.
    QCOMPARE(commands.Run(QStringLiteral("pause")), QString());
    QVERIFY(!w.Watcher()->IsWatching());
    QVERIFY(!tray.actRecording->isChecked());
    QVERIFY(!StoredRecording(SettingsFilePath()));
    QCOMPARE(commands.Run(QStringLiteral("resume")), QString());
    QVERIFY(w.Watcher()->IsWatching());
    QVERIFY(tray.actRecording->isChecked());

    // Window commands run after the answer.
    QCOMPARE(commands.Run(QStringLiteral("toggle")), QString());
    // Run has already answered but the window has not changed yet, so the QTRY checks wait for it.
    QVERIFY(!w.isMinimized());
    QTRY_VERIFY(w.isMinimized()); // no tray here
    QCOMPARE(commands.Run(QStringLiteral("show")), QString());
    QTRY_VERIFY(w.isVisible() && !w.isMinimized());

    // paste-newest takes the hotkey's road: the newest clip goes on the clipboard.
    QCOMPARE(commands.Run(QStringLiteral("paste-newest")), QString());
    QTRY_COMPARE(TextOfUnicodeTextBlock(f.Platform.Clipboard.Content().value(CF_UNICODETEXT)),
                 QStringLiteral("newest"));

    // The answer to an unknown command names it, and an empty command also gets a non-empty
    // answer.
    QVERIFY(commands.Run(QStringLiteral("frob")).contains(QStringLiteral("frob")));
    QVERIFY(commands.Run(QString()).size() > 0);
}

void TestTrayIcon::closeToTrayNeedsATray() {
    TMainWindowFixture f;
    QDir().mkpath(f.DataFolder());
    // CloseToTray is written before the window opens, so the first show reads it.
    TIniFile(SettingsFilePath())
        .WriteBool(QStringLiteral("settings"), QStringLiteral("CloseToTray"), true);
    TfrmMain& w = f.Open();
    TTrayIcon tray(w);
    w.show();
    QVERIFY(w.Settings().CloseToTray);
    QVERIFY(!tray.IsDocked()); // the offscreen platform has no tray
    QVERIFY(w.close());        // so closing closes
    QVERIFY(!w.isVisible());
}

QTEST_MAIN(TestTrayIcon)
#include "test_tray_icon.moc"
