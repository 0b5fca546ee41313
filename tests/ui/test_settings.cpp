// The settings dialog and the settings it puts in force, on the fake platform over a real
// settings.ini in a temporary data folder.
#include "MainWindowFixture.h"

#include "capture/uClipWatcher.h"
#include "input/uHotkeys.h"
#include "store/IniFile.h"
#include "ui/HotkeyEdit.h"
#include "ui/LanguageBox.h"
#include "ui/uSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Each test starts a fresh fixture, so settings.ini is absent unless the test writes it.
class TestSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstRunDefaults();
    void storedValues_data();
    void storedValues();
    void closeSavesNormalisedAndKeepsTheRestOfTheFile();
    void controlsFollowTheOptions();
    void emptyHotkeyAtCloseStoresTheDefault();
    void closingWithoutCloseChangesNothing_data();
    void closingWithoutCloseChangesNothing();
    void recordingSwitchedOffAtOnceAndAfterRestart();
    void unwritableSettingsFile();
    void takenMinimizeRestoreHotkeyWarnsOncePerApplication();
};

// Reads the whole file as UTF-8 so that the saved settings.ini can be compared character by
// character.
static QString ReadFile(const QString& APath) {
    QFile file(APath);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

// Creates the parent folder first, because the temporary data folder may not contain it yet, and
// truncates so that the text written becomes the whole file.
static void WriteFile(const QString& APath, const QString& AText) {
    QDir().mkpath(QFileInfo(APath).absolutePath());
    QFile file(APath);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(AText.toUtf8());
}

// With no settings.ini every option has its default. The default shortcut 24666 is shown in the
// label as Shift+Ctrl+Z and registered with VK_Z, and the paste-newest hotkey is registered as
// well.
void TestSettings::firstRunDefaults() {
    TMainWindowFixture f;
    TfrmMain& w = f.Open();
    w.show();
    const TAppSettings s = w.Settings();
    QVERIFY(s.ClipboardMonitoring);
    QVERIFY(!s.PasteAsPlainText);
    QVERIFY(s.UseDoubleClickToPaste);
    QVERIFY(s.UseEnterKeyToPaste);
    QVERIFY(s.UseHotkeyToMinimizeAndRestoreProgram);
    QCOMPARE(s.HotKeyToMinimizeAndRestore, TShortCut(24666));
    QVERIFY(!s.AutomaticallyRemoveOldClips);
    QCOMPARE(s.KeepOnlyLastClips, QStringLiteral("20"));
    QCOMPARE(w.ui.Label1->text(), QStringLiteral("Shift+Ctrl+Z to Minimize/Restore"));
    QVERIFY(w.Watcher()->IsWatching());
    QCOMPARE(f.Platform.Hotkeys->Registrations().value(MinimizeRestoreHotkeyId).VirtualKey, VK_Z);
    QVERIFY(f.Platform.Hotkeys->Registrations().contains(PasteLatestHotkeyId));
    QVERIFY(!QFile::exists(SettingsFilePath())); // reading does not create the file

    TfrmSettings* d = w.SettingsForm();
    QCOMPARE(d->HotKeyToMinimizeAndRestore->text(), QStringLiteral("Shift+Ctrl+Z"));
    QVERIFY(!d->edtKeepOnlyLast_Clips->isEnabled());
    QCOMPARE(d->grpLanguage->title(), QStringLiteral("Language"));
    QCOMPARE(d->cmbLanguage->count(), 0); // no translation file was loaded
    // Each button, line edit and group box in the dialog must have an accessible name; a failure
    // reports the control's object name.
    for (QWidget* control : d->findChildren<QWidget*>()) {
        if (qobject_cast<QAbstractButton*>(control) || qobject_cast<QLineEdit*>(control) ||
            qobject_cast<QGroupBox*>(control))
            QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
    }
}

// Each row writes one line into the [settings] section. A keep count of 0, a negative one or a
// non-number falls back to "20", while spaces are trimmed and leading zeros kept as written.
// Hotkey values 0, 65536 and "abc" fall back to the default, and 32884 is kept. Recording is off
// only for 0: "2", "yes" and an empty value all keep it on, and the "x" on the next line is not
// read as the value.
void TestSettings::storedValues_data() {
    QTest::addColumn<QString>("lines"); // the section's lines in settings.ini
    QTest::addColumn<bool>("recording");
    QTest::addColumn<TShortCut>("hotkey");
    QTest::addColumn<QString>("keep");
    const TShortCut def = 24666;
    QTest::newRow("keep count with spaces") << "KeepOnlyLastClips= 42 " << true << def << "42";
    QTest::newRow("keep count with zeros") << "KeepOnlyLastClips=007" << true << def << "007";
    QTest::newRow("keep count 0") << "KeepOnlyLastClips=0" << true << def << "20";
    QTest::newRow("keep count -3") << "KeepOnlyLastClips=-3" << true << def << "20";
    QTest::newRow("keep count abc") << "KeepOnlyLastClips=abc" << true << def << "20";
    QTest::newRow("hotkey 0") << "HotKeyToMinimizeAndRestore=0" << true << def << "20";
    QTest::newRow("hotkey 65536") << "HotKeyToMinimizeAndRestore=65536" << true << def << "20";
    QTest::newRow("hotkey Alt+F5")
        << "HotKeyToMinimizeAndRestore=32884" << true << TShortCut(0x8074) << "20";
    QTest::newRow("hotkey abc") << "HotKeyToMinimizeAndRestore=abc" << true << def << "20";
    QTest::newRow("recording 2") << "ClipboardMonitoring=2" << true << def << "20";
    QTest::newRow("recording 0") << "ClipboardMonitoring=0" << false << def << "20";
    QTest::newRow("recording empty, x on the next line")
        << "ClipboardMonitoring=\nx" << true << def << "20";
    QTest::newRow("recording yes") << "ClipboardMonitoring=yes" << true << def << "20";
}

// A bad value must fall back without producing a message, and the watcher, the stored settings and
// the dialog's controls must all agree.
void TestSettings::storedValues() {
    QFETCH(QString, lines);
    QFETCH(bool, recording);
    QFETCH(TShortCut, hotkey);
    QFETCH(QString, keep);
    TMainWindowFixture f;
    WriteFile(SettingsFilePath(), QStringLiteral("[settings]\n") + lines + u'\n');
    TfrmMain& w = f.Open();
    w.show();
    QCOMPARE(w.Settings().ClipboardMonitoring, recording);
    QCOMPARE(w.Watcher()->IsWatching(), recording);
    QCOMPARE(w.Settings().HotKeyToMinimizeAndRestore, hotkey);
    QCOMPARE(w.SettingsForm()->HotKeyToMinimizeAndRestore->ShortCut(), hotkey);
    QCOMPARE(w.SettingsForm()->edtKeepOnlyLast_Clips->text(), keep);
    QVERIFY(f.Messages.isEmpty());
}

// Saving rewrites only the keys it knows: the comment, the other sections, the stray line and the
// unknown key keep their places. The invalid "maybe" is written as 0, the missing keys are
// appended at the end of [settings] before [form], and " 007 " is normalised to 7 both in the edit
// and in the file.
void TestSettings::closeSavesNormalisedAndKeepsTheRestOfTheFile() {
    TMainWindowFixture f;
    const QString before = QStringLiteral("; kept comment\n[ui]\nSelectionCopyHintShown=1\n"
                                          "[settings]\nPasteAsPlainText=maybe\nstray line\n"
                                          "Unknown=7\n[form]\nwidth=500\n");
    WriteFile(SettingsFilePath(), before);
    TfrmMain& w = f.Open();
    w.show();
    TfrmSettings* d = w.SettingsForm();
    // LoadSettings runs before show so the dialog's controls hold the stored values when the user
    // meets them.
    d->LoadSettings();
    d->show();
    d->chAutomaticallyRemoveOldClips->setChecked(true);
    d->edtKeepOnlyLast_Clips->setText(QStringLiteral(" 007 "));
    d->btnClose->click();
    QVERIFY(!d->isVisible());
    QCOMPARE(d->edtKeepOnlyLast_Clips->text(), QStringLiteral("7"));
    QVERIFY(w.Settings().AutomaticallyRemoveOldClips);
    QCOMPARE(KeepCountOf(w.Settings().KeepOnlyLastClips), 7);
    QCOMPARE(ReadFile(SettingsFilePath()),
             QStringLiteral("; kept comment\n[ui]\nSelectionCopyHintShown=1\n[settings]\n"
                            "PasteAsPlainText=0\nstray line\nUnknown=7\n"
                            "ClipboardMonitoring=1\nUseDoubleClickToPaste=1\n"
                            "UseEnterKeyToPaste=1\nUseHotkeyToMinimizeAndRestoreProgram=1\n"
                            "HotKeyToMinimizeAndRestore=24666\n"
                            "AutomaticallyRemoveOldClips=1\nKeepOnlyLastClips=7\n"
                            "StartWithSession=0\nCloseToTray=0\n"
                            "[form]\nwidth=500\n"));
}

// The main window's label follows the dialog's controls as they change, while the registered
// hotkey changes only when Close is clicked; VK_F1 + 4 is the F5 key that was typed.
void TestSettings::controlsFollowTheOptions() {
    TMainWindowFixture f;
    TfrmMain& w = f.Open();
    w.show();
    TfrmSettings* d = w.SettingsForm();
    d->LoadSettings();
    d->show();
    d->chAutomaticallyRemoveOldClips->setChecked(true);
    QVERIFY(d->edtKeepOnlyLast_Clips->isEnabled());
    d->chAutomaticallyRemoveOldClips->setChecked(false);
    QVERIFY(!d->edtKeepOnlyLast_Clips->isEnabled());

    d->chUseHotkeyToMinimizeAndRestoreProgram->setChecked(false);
    QVERIFY(!d->HotKeyToMinimizeAndRestore->isEnabled());
    QCOMPARE(w.ui.Label1->text(), QStringLiteral("Minimize/Restore hotkey is disabled"));
    d->chUseHotkeyToMinimizeAndRestoreProgram->setChecked(true);
    QVERIFY(d->HotKeyToMinimizeAndRestore->isEnabled());
    QCOMPARE(w.ui.Label1->text(), QStringLiteral("Shift+Ctrl+Z to Minimize/Restore"));
    d->HotKeyToMinimizeAndRestore->setFocus();
    // Backspace in the hotkey edit clears the shortcut, which the label reports as not set.
    QTest::keyClick(d->HotKeyToMinimizeAndRestore, Qt::Key_Backspace);
    QCOMPARE(w.ui.Label1->text(), QStringLiteral("Minimize/Restore hotkey is not set"));
    QTest::keyClick(d->HotKeyToMinimizeAndRestore, Qt::Key_F5, Qt::AltModifier);
    QCOMPARE(w.ui.Label1->text(), QStringLiteral("Alt+F5 to Minimize/Restore"));
    // edits take effect only with Close
    QCOMPARE(f.Platform.Hotkeys->Registrations().value(MinimizeRestoreHotkeyId).VirtualKey, VK_Z);
    d->btnClose->click();
    QCOMPARE(f.Platform.Hotkeys->Registrations().value(MinimizeRestoreHotkeyId).VirtualKey,
             VK_F1 + 4);
    QCOMPARE(w.ui.Label1->text(), QStringLiteral("Alt+F5 to Minimize/Restore"));
}

// A hotkey cleared to 0 is stored as the default 24666 when Close is clicked, and the label goes
// back to Shift+Ctrl+Z.
void TestSettings::emptyHotkeyAtCloseStoresTheDefault() {
    TMainWindowFixture f;
    TfrmMain& w = f.Open();
    w.show();
    TfrmSettings* d = w.SettingsForm();
    d->LoadSettings();
    d->show();
    d->HotKeyToMinimizeAndRestore->SetShortCut(0);
    d->btnClose->click();
    QCOMPARE(TIniFile(SettingsFilePath())
                 .ReadInteger(QStringLiteral("settings"),
                              QStringLiteral("HotKeyToMinimizeAndRestore"), 0),
             24666);
    QCOMPARE(w.ui.Label1->text(), QStringLiteral("Shift+Ctrl+Z to Minimize/Restore"));
}

// Both rows leave the dialog without clicking Close.
void TestSettings::closingWithoutCloseChangesNothing_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Escape") << "escape";
    QTest::newRow("title bar close") << "close";
}

// Leaving by Escape or by the title bar drops every edit: the settings, the dialog's values and
// the label return to what they were, and no settings.ini is written. The keep count of 1 that was
// typed is not applied, so a fourth clip is stored.
void TestSettings::closingWithoutCloseChangesNothing() {
    QFETCH(QString, how);
    TMainWindowFixture f;
    f.Seed({{ckText, QStringLiteral("1")}, {ckText, QStringLiteral("2")}, {ckText, "3"}});
    TfrmMain& w = f.Open();
    w.show();
    const TAppSettings before = w.Settings();
    TfrmSettings* d = w.SettingsForm();
    d->LoadSettings();
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d));
    d->chPasteAsPlainText->setChecked(true);
    d->chUseEnterKeyToPasteClipToActiveWindow->setChecked(false);
    d->chAutomaticallyRemoveOldClips->setChecked(true);
    d->edtKeepOnlyLast_Clips->setText(QStringLiteral("1"));
    d->chUseHotkeyToMinimizeAndRestoreProgram->setChecked(false);
    QCOMPARE(w.ui.Label1->text(), QStringLiteral("Minimize/Restore hotkey is disabled"));
    if (how == QStringLiteral("escape"))
        QTest::keyClick(d, Qt::Key_Escape);
    else
        d->close();
    QVERIFY(!d->isVisible());

    QCOMPARE(w.Settings(), before);
    QCOMPARE(d->Values(), before); // the dialog shows the saved values again
    QCOMPARE(w.ui.Label1->text(), QStringLiteral("Shift+Ctrl+Z to Minimize/Restore"));
    QVERIFY(!QFile::exists(SettingsFilePath()));
    // a new clip is not trimmed and the next pass keeps the minimise/restore hotkey
    f.Platform.Clipboard.Copy({{CF_UNICODETEXT, MakeUnicodeTextBlock(QStringLiteral("new"))}});
    QCOMPARE(f.StoredClipCount(), 4);
    QVERIFY(f.Platform.Hotkeys->Registrations().contains(MinimizeRestoreHotkeyId));
}

// Switching recording off takes effect at Close, so the next copy is not stored; after Close and a
// new Open the value is read back from settings.ini.
void TestSettings::recordingSwitchedOffAtOnceAndAfterRestart() {
    TMainWindowFixture f;
    {
        TfrmMain& w = f.Open();
        w.show();
        TfrmSettings* d = w.SettingsForm();
        d->LoadSettings();
        d->show();
        d->chClipboardMonitoring->setChecked(false);
        d->btnClose->click();
        QVERIFY(!w.Watcher()->IsWatching());
        f.Platform.Clipboard.Copy(
            {{CF_UNICODETEXT, MakeUnicodeTextBlock(QStringLiteral("not recorded"))}});
        QCOMPARE(f.StoredClipCount(), 0);
        f.Close();
    }
    TfrmMain& w = f.Open();
    w.show();
    QVERIFY(!w.Watcher()->IsWatching());
    QVERIFY(!w.SettingsForm()->chClipboardMonitoring->isChecked());
}

// A folder made at the file's path makes the save fail; the result is one error that names the
// path, the dialog stays open, and neither the settings nor the watcher change.
void TestSettings::unwritableSettingsFile() {
    TMainWindowFixture f;
    QVERIFY(QDir().mkpath(SettingsFilePath())); // a folder where the file belongs
    TfrmMain& w = f.Open();
    w.show();
    const TAppSettings before = w.Settings();
    TfrmSettings* d = w.SettingsForm();
    d->LoadSettings();
    d->show();
    d->chClipboardMonitoring->setChecked(false);
    d->btnClose->click();
    QCOMPARE(f.Messages.size(), 1);
    QCOMPARE(f.Messages.first().Kind, TMessageKind::Error);
    QVERIFY(f.Messages.first().Text.startsWith(QStringLiteral("The settings could not be saved.")));
    QVERIFY(f.Messages.first().Text.contains(SettingsFilePath()));
    QVERIFY(d->isVisible()); // the dialog stays open
    QCOMPARE(w.Settings(), before);
    QVERIFY(w.Watcher()->IsWatching());
}

// Refuse is called after Open but before show, and the warning is there after show, so the
// registration that fails runs after Open. The same refused hotkey is then registered again
// without any new warning.
void TestSettings::takenMinimizeRestoreHotkeyWarnsOncePerApplication() {
    TMainWindowFixture f;
    TfrmMain& w = f.Open();
    f.Platform.Hotkeys->Refuse(MOD_CONTROL | MOD_SHIFT, VK_Z); // another application holds it
    w.show();
    const QString warning = QStringLiteral("Unable to register the minimize/restore hotkey "
                                           "because it is already used by another application.");
    QCOMPARE(f.Messages.size(), 1);
    QCOMPARE(f.Messages.first().Kind, TMessageKind::Warning);
    QCOMPARE(f.Messages.first().Text, warning);
    // every copy refills the list, and with it the hotkeys, without a word
    for (const char* text : {"a", "b", "c"})
        f.Platform.Clipboard.Copy(
            {{CF_UNICODETEXT, MakeUnicodeTextBlock(QString::fromLatin1(text))}});
    // Filtering refills the list too, and that still adds no message.
    w.ui.edtFilter->setText(QStringLiteral("b"));
    QCOMPARE(f.StoredClipCount(), 3);
    QCOMPARE(f.Messages.size(), 1);
    // applying the settings again warns once more
    TfrmSettings* d = w.SettingsForm();
    // Clicking Close applies the settings, and that registration warns again, giving a second
    // message with the same text.
    d->LoadSettings();
    d->show();
    d->btnClose->click();
    QCOMPARE(f.Messages.size(), 2);
    QCOMPARE(f.Messages.last().Text, warning);
}

// QTEST_MAIN provides main(); the .moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestSettings)
#include "test_settings.moc"
