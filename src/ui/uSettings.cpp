/*
 * The settings dialog: it builds its grouped check boxes, edits and language box in code, moves
 * values between those controls and TAppSettings, and writes them to the settings file when Close
 * is pressed. FSaved holds the values last loaded or saved. Close applies the autostart entry,
 * saves, emits SettingsSaved and accepts; any other way of closing puts FSaved back into the
 * controls. Edits to the minimise/restore hotkey option emit HotkeyOptionChanged as they happen. A
 * language picked in the box emits LanguageChanged and translates the dialog again.
 */
#include "ui/uSettings.h"

#include "i18n/translation.h"
#include "store/DataFolder.h"
#include "ui/Autostart.h"
#include "ui/HotkeyEdit.h"
#include "ui/LanguageBox.h"
#include "ui/Messages.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// Creates a named group box under AParent and adds it to AOuter. It hands back through ALayout the
// vertical layout that the group's controls go into, so the caller can fill the group.
QGroupBox* MakeGroup(QWidget* AParent, QVBoxLayout* AOuter, const char* AName,
                     QVBoxLayout*& ALayout) {
    auto* Group = new QGroupBox(AParent);
    Group->setObjectName(QString::fromLatin1(AName));
    ALayout = new QVBoxLayout(Group);
    AOuter->addWidget(Group);
    return Group;
}

// Creates a named check box with no caption; TranslateForm gives it its text.
QCheckBox* MakeCheckBox(QWidget* AParent, const char* AName) {
    auto* Box = new QCheckBox(AParent);
    Box->setObjectName(QString::fromLatin1(AName));
    return Box;
}

// A check box with the control it switches on beside it.
void AddOptionRow(QVBoxLayout* ALayout, QCheckBox* ACheckBox, QWidget* AControl) {
    // The check box takes the row's stretch, so the control stays at the fixed width its caller
    // gave it, at the right end of the row.
    auto* Row = new QHBoxLayout;
    Row->addWidget(ACheckBox, 1);
    Row->addWidget(AControl);
    ALayout->addLayout(Row);
}

} // namespace

// The disabled message comes before everything else. Next, an empty shortcut text gives the
// not-set message. Otherwise the text is the shortcut's text followed by the translated suffix.
// For example, AUse on with a shortcut whose text is empty gives "Minimize/Restore hotkey is not
// set".
QString MinimizeRestoreHotkeyLabelText(bool AUse, TShortCut AShortCut, TKeyboard* AKeyboard) {
    if (!AUse)
        return Translate("Minimize/Restore hotkey is disabled");
    const QString Text = ShortCutToText(AShortCut, AKeyboard);
    if (Text.isEmpty())
        return Translate("Minimize/Restore hotkey is not set");
    return Text + Translate(" to Minimize/Restore");
}

TfrmSettings::TfrmSettings(TKeyboard* AKeyboard, QWidget* AParent)
    : QDialog(AParent), FKeyboard(AKeyboard) {
    setObjectName(QStringLiteral("frmSettings"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);
    auto* Outer = new QVBoxLayout(this);
    Outer->setSizeConstraint(QLayout::SetFixedSize); // a fixed-size dialog that fits its texts

    grpActivity = MakeGroup(this, Outer, "grpActivity", FActivityLayout);
    chClipboardMonitoring = MakeCheckBox(grpActivity, "chClipboardMonitoring");
    FActivityLayout->addWidget(chClipboardMonitoring);
    chAutomaticallyRemoveOldClips = MakeCheckBox(grpActivity, "chAutomaticallyRemoveOldClips");
    edtKeepOnlyLast_Clips = new QLineEdit(grpActivity);
    edtKeepOnlyLast_Clips->setObjectName(QStringLiteral("edtKeepOnlyLast_Clips"));
    edtKeepOnlyLast_Clips->setFixedWidth(60);
    AddOptionRow(FActivityLayout, chAutomaticallyRemoveOldClips, edtKeepOnlyLast_Clips);
    chStartWithSession = MakeCheckBox(grpActivity, "chStartWithSession");
    FActivityLayout->addWidget(chStartWithSession);
    chCloseToTray = MakeCheckBox(grpActivity, "chCloseToTray");
    FActivityLayout->addWidget(chCloseToTray);

    grpPaste = MakeGroup(this, Outer, "grpPaste", FPasteLayout);
    chPasteAsPlainText = MakeCheckBox(grpPaste, "chPasteAsPlainText");
    chUseDoubleClickToPasteClipToActiveWindow =
        MakeCheckBox(grpPaste, "chUseDoubleClickToPasteClipToActiveWindow");
    chUseEnterKeyToPasteClipToActiveWindow =
        MakeCheckBox(grpPaste, "chUseEnterKeyToPasteClipToActiveWindow");
    for (QCheckBox* Box : {chPasteAsPlainText, chUseDoubleClickToPasteClipToActiveWindow,
                           chUseEnterKeyToPasteClipToActiveWindow})
        FPasteLayout->addWidget(Box);

    grpHotkey = MakeGroup(this, Outer, "grpHotkey", FHotkeyLayout);
    chUseHotkeyToMinimizeAndRestoreProgram =
        MakeCheckBox(grpHotkey, "chUseHotkeyToMinimizeAndRestoreProgram");
    HotKeyToMinimizeAndRestore = new THotkeyEdit(FKeyboard, grpHotkey);
    HotKeyToMinimizeAndRestore->setObjectName(QStringLiteral("HotKeyToMinimizeAndRestore"));
    // The edit is told to require a modifier for the minimise/restore combination.
    HotKeyToMinimizeAndRestore->SetRequireModifier(true);
    HotKeyToMinimizeAndRestore->setFixedWidth(150);
    AddOptionRow(FHotkeyLayout, chUseHotkeyToMinimizeAndRestoreProgram, HotKeyToMinimizeAndRestore);

    grpLanguage = MakeGroup(this, Outer, "grpLanguage", FLanguageLayout);
    lblLanguage = new QLabel(grpLanguage);
    lblLanguage->setObjectName(QStringLiteral("lblLanguage"));
    cmbLanguage = new TLanguageBox(grpLanguage);
    cmbLanguage->setObjectName(QStringLiteral("cmbLanguage"));
    // The label's mnemonic moves focus to the language box.
    lblLanguage->setBuddy(cmbLanguage);
    auto* LanguageRow = new QHBoxLayout;
    LanguageRow->addWidget(lblLanguage);
    LanguageRow->addWidget(cmbLanguage, 1);
    FLanguageLayout->addLayout(LanguageRow);

    btnClose = new QPushButton(this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    // Enter pressed in the dialog activates Close, which saves the settings.
    btnClose->setDefault(true);
    auto* ButtonRow = new QHBoxLayout;
    ButtonRow->addStretch(1);
    ButtonRow->addWidget(btnClose);
    Outer->addLayout(ButtonRow);

    connect(btnClose, &QPushButton::clicked, this, &TfrmSettings::btnCloseClick);
    // Toggling the remove-old-clips box only changes the enabled state. Both hotkey controls also
    // report the option through HotkeyOptionEdited.
    connect(chAutomaticallyRemoveOldClips, &QCheckBox::toggled, this,
            &TfrmSettings::UpdateControlsState);
    connect(chUseHotkeyToMinimizeAndRestoreProgram, &QCheckBox::toggled, this,
            &TfrmSettings::HotkeyOptionEdited);
    connect(HotKeyToMinimizeAndRestore, &THotkeyEdit::Changed, this,
            &TfrmSettings::HotkeyOptionEdited);
    connect(cmbLanguage, &TLanguageBox::CloseUp, this, &TfrmSettings::cmbLanguageCloseUp);

    // The captions are set first. Then default-constructed settings fill the controls and become
    // FSaved, so a cancel before any LoadSettings restores those defaults.
    TranslateForm();
    SetValues(TAppSettings());
    FSaved = Values();
}

QString TfrmSettings::GetSettingsFileName() {
    return SettingsFilePath();
}

// Reads every control into a fresh TAppSettings. The keep count is taken as the edit's raw text,
// unchecked here; SaveSettings normalises it before writing.
TAppSettings TfrmSettings::Values() const {
    TAppSettings Settings;
    Settings.ClipboardMonitoring = chClipboardMonitoring->isChecked();
    Settings.PasteAsPlainText = chPasteAsPlainText->isChecked();
    Settings.UseDoubleClickToPaste = chUseDoubleClickToPasteClipToActiveWindow->isChecked();
    Settings.UseEnterKeyToPaste = chUseEnterKeyToPasteClipToActiveWindow->isChecked();
    Settings.UseHotkeyToMinimizeAndRestoreProgram =
        chUseHotkeyToMinimizeAndRestoreProgram->isChecked();
    Settings.HotKeyToMinimizeAndRestore = HotKeyToMinimizeAndRestore->ShortCut();
    Settings.AutomaticallyRemoveOldClips = chAutomaticallyRemoveOldClips->isChecked();
    Settings.KeepOnlyLastClips = edtKeepOnlyLast_Clips->text();
    Settings.StartWithSession = chStartWithSession->isChecked();
    Settings.CloseToTray = chCloseToTray->isChecked();
    return Settings;
}

void TfrmSettings::SetValues(const TAppSettings& ASettings) {
    chClipboardMonitoring->setChecked(ASettings.ClipboardMonitoring);
    chPasteAsPlainText->setChecked(ASettings.PasteAsPlainText);
    chUseDoubleClickToPasteClipToActiveWindow->setChecked(ASettings.UseDoubleClickToPaste);
    chUseEnterKeyToPasteClipToActiveWindow->setChecked(ASettings.UseEnterKeyToPaste);
    chUseHotkeyToMinimizeAndRestoreProgram->setChecked(
        ASettings.UseHotkeyToMinimizeAndRestoreProgram);
    HotKeyToMinimizeAndRestore->SetShortCut(ASettings.HotKeyToMinimizeAndRestore);
    chAutomaticallyRemoveOldClips->setChecked(ASettings.AutomaticallyRemoveOldClips);
    edtKeepOnlyLast_Clips->setText(ASettings.KeepOnlyLastClips);
    chStartWithSession->setChecked(ASettings.StartWithSession);
    chCloseToTray->setChecked(ASettings.CloseToTray);
    // setChecked emits toggled only when the state changes, so enabled states are set here
    // explicitly. In the constructor, for example, the boxes start unchecked and stay unchecked,
    // and without this call the keep-count edit would stay enabled.
    UpdateControlsState();
    // The label follows loaded values as it follows the user's changes.
    HotkeyOptionEdited();
}

void TfrmSettings::LoadSettings() {
    // FSaved is read first, so a later cancel restores what the file held.
    FSaved = ReadAppSettings(GetSettingsFileName());
    SetValues(FSaved);
}

bool TfrmSettings::SaveSettings(QString& AError) {
    // Rewrites the edit with the number KeepCountOf makes of its text, so the file and the control
    // hold the same count.
    edtKeepOnlyLast_Clips->setText(QString::number(KeepCountOf(edtKeepOnlyLast_Clips->text())));
    const TAppSettings Settings = Values();
    if (!WriteAppSettings(GetSettingsFileName(), Settings, AError))
        return false;
    // FSaved changes only after a successful write. On failure the controls keep the unsaved
    // values and FSaved keeps the older ones.
    FSaved = Settings;
    return true;
}

void TfrmSettings::btnCloseClick() {
    // A checked option with a zero shortcut gets the default combination, so Close does not save
    // the hotkey as on with no combination.
    if (chUseHotkeyToMinimizeAndRestoreProgram->isChecked() &&
        HotKeyToMinimizeAndRestore->ShortCut() == 0)
        HotKeyToMinimizeAndRestore->SetShortCut(DefaultMinimizeRestoreShortCut);
    QString Error;
    // The autostart entry first: when it cannot be written the option is saved unchecked.
    const bool StartWithSession = chStartWithSession->isChecked();
    if (!ApplyStartWithSession(StartWithSession, Error)) {
        ShowMessage(this, TMessageKind::Error,
                    (StartWithSession ? Translate("Stashwell cannot start when you log in: the "
                                                  "autostart entry could not be written.")
                                      : Translate("The autostart entry could not be removed, so "
                                                  "Stashwell still starts when you log in.")) +
                        QStringLiteral("\n\n") + Error);
        chStartWithSession->setChecked(!StartWithSession); // the state the desktop is in
        // Nothing is saved and the dialog stays open; the next Close saves the flipped state.
        return;
    }
    if (!SaveSettings(Error)) {
        ShowMessage(this, TMessageKind::Error,
                    Translate("The settings could not be saved.") + QStringLiteral("\n\n") + Error);
        return;
    }
    // Emitted after FSaved is updated, so receivers get the values that were written. accept()
    // ends in done(Accepted), which leaves the controls as they are.
    Q_EMIT SettingsSaved(FSaved);
    accept();
}

// Escape, the title bar's close button or reject all end here with a result other than Accepted.
// SetValues then restores FSaved, so unsaved edits vanish. It also re-emits HotkeyOptionChanged,
// so the hotkey label returns to the saved option.
void TfrmSettings::done(int AResult) {
    if (AResult != QDialog::Accepted)
        SetValues(FSaved);
    QDialog::done(AResult);
}

void TfrmSettings::UpdateControlsState() {
    // A disabled control keeps its value, and Values still reads it.
    edtKeepOnlyLast_Clips->setEnabled(chAutomaticallyRemoveOldClips->isChecked());
    HotKeyToMinimizeAndRestore->setEnabled(chUseHotkeyToMinimizeAndRestoreProgram->isChecked());
}

void TfrmSettings::HotkeyOptionEdited() {
    UpdateControlsState();
    // Emits the shortcut even while the option is unchecked; the receiver decides what the label
    // says.
    Q_EMIT HotkeyOptionChanged(chUseHotkeyToMinimizeAndRestoreProgram->isChecked(),
                               HotKeyToMinimizeAndRestore->ShortCut());
}

void TfrmSettings::showEvent(QShowEvent* AEvent) {
    // The language list and the captions are refreshed before the base class shows the dialog, so
    // a language changed elsewhere appears at each showing.
    UpdateLanguageMenu();
    TranslateForm();
    QDialog::showEvent(AEvent);
}

void TfrmSettings::UpdateLanguageMenu() {
    cmbLanguage->UpdateLanguageMenu();
}

void TfrmSettings::cmbLanguageCloseUp() {
    // When ApplySelectedLanguage reports false, nothing is emitted, translated or saved. Otherwise
    // LanguageChanged is emitted before this dialog is translated. The translated hotkey label is
    // then re-sent, and only after that is the language stored.
    if (!cmbLanguage->ApplySelectedLanguage())
        return;
    Q_EMIT LanguageChanged();
    TranslateForm();
    HotkeyOptionEdited(); // the hotkey label follows this dialog's controls while it is open
    SaveCurrentLanguageInRegistry();
}

void TfrmSettings::TranslateForm() {
    setWindowTitle(Translate("Settings"));
    grpActivity->setTitle(Translate("Activity"));
    grpPaste->setTitle(Translate("Paste"));
    grpHotkey->setTitle(Translate("Hotkey"));
    grpLanguage->setTitle(Translate("Language"));
    chClipboardMonitoring->setText(Translate("Clipboard Recording"));
    chAutomaticallyRemoveOldClips->setText(
        Translate("Automatically remove old clips. In every category keep only last:"));
    chPasteAsPlainText->setText(Translate("Paste content as plain text"));
    chUseDoubleClickToPasteClipToActiveWindow->setText(
        Translate("Use double click to paste clip to the active window"));
    chUseEnterKeyToPasteClipToActiveWindow->setText(
        Translate("Use ENTER key to paste clip to the active window"));
    chUseHotkeyToMinimizeAndRestoreProgram->setText(
        Translate("Use this hotkey to minimize / restore program:"));
    chStartWithSession->setText(Translate("Start Stashwell when I log in"));
    chCloseToTray->setText(Translate("Close to tray"));
    lblLanguage->setText(Translate("Language:"));
    btnClose->setText(Translate("Close"));
    // Screen readers name each control by its caption; the two boxes beside a check box by it.
    for (QWidget* Control : std::initializer_list<QWidget*>{
             grpActivity, grpPaste, grpHotkey, grpLanguage, chClipboardMonitoring,
             chAutomaticallyRemoveOldClips, chStartWithSession, chCloseToTray, chPasteAsPlainText,
             chUseDoubleClickToPasteClipToActiveWindow, chUseEnterKeyToPasteClipToActiveWindow,
             chUseHotkeyToMinimizeAndRestoreProgram, btnClose}) {
        // Group boxes are named by their titles. The check boxes and Close are all QAbstractButton
        // and are named by their texts.
        if (auto* Box = qobject_cast<QGroupBox*>(Control))
            Box->setAccessibleName(Box->title());
        else if (auto* Check = qobject_cast<QAbstractButton*>(Control))
            Check->setAccessibleName(Check->text());
    }
    edtKeepOnlyLast_Clips->setAccessibleName(chAutomaticallyRemoveOldClips->text());
    HotKeyToMinimizeAndRestore->setAccessibleName(chUseHotkeyToMinimizeAndRestoreProgram->text());
    // The language box takes the label's caption, the same string lblLanguage shows.
    cmbLanguage->setAccessibleName(Translate("Language:"));
}
