#pragma once

#include "ui/AppSettings.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class THotkeyEdit;
class TLanguageBox;
class TKeyboard;

// The settings dialog. Its controls edit the options; the Close button saves them to
// settings.ini and announces them (SettingsSaved), and the program applies what was saved.
// Closing it any other way puts the controls back to the saved values, so nothing the user
// changed there takes effect.
//
// Each group keeps its controls in a vertical layout (ActivityLayout(), ...), so an option
// joins a group as one more row: a control added to the layout, set in SetValues, read in
// Values() and captioned in TranslateForm.
class TfrmSettings : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSettings(TKeyboard* AKeyboard, QWidget* AParent = nullptr);

    QGroupBox* grpActivity = nullptr;
    QCheckBox* chClipboardMonitoring = nullptr;
    QCheckBox* chAutomaticallyRemoveOldClips = nullptr;
    QLineEdit* edtKeepOnlyLast_Clips = nullptr;
    QCheckBox* chStartWithSession = nullptr;
    QCheckBox* chCloseToTray = nullptr;
    QGroupBox* grpPaste = nullptr;
    QCheckBox* chPasteAsPlainText = nullptr;
    QCheckBox* chUseDoubleClickToPasteClipToActiveWindow = nullptr;
    QCheckBox* chUseEnterKeyToPasteClipToActiveWindow = nullptr;
    QGroupBox* grpHotkey = nullptr;
    QCheckBox* chUseHotkeyToMinimizeAndRestoreProgram = nullptr;
    THotkeyEdit* HotKeyToMinimizeAndRestore = nullptr;
    QGroupBox* grpLanguage = nullptr;
    QLabel* lblLanguage = nullptr;
    TLanguageBox* cmbLanguage = nullptr;
    QPushButton* btnClose = nullptr;

    QVBoxLayout* ActivityLayout() const { return FActivityLayout; }
    QVBoxLayout* PasteLayout() const { return FPasteLayout; }
    QVBoxLayout* HotkeyLayout() const { return FHotkeyLayout; }
    QVBoxLayout* LanguageLayout() const { return FLanguageLayout; }

    // Puts the saved settings (the defaults overlaid by settings.ini) into the controls.
    void LoadSettings();
    // Writes the controls' values to settings.ini, the keep count normalised in its box first.
    // False with AError set when the file cannot be written.
    bool SaveSettings(QString& AError);
    // The Close button: saves, announces and closes; a failure to save is shown and the dialog
    // stays open with nothing applied.
    void btnCloseClick();

    // The values the controls hold now.
    TAppSettings Values() const;
    void SetValues(const TAppSettings& ASettings);
    // What was last loaded or saved: the settings that stay in force.
    const TAppSettings& SavedValues() const { return FSaved; }

    void TranslateForm();
    // The language box lists the loaded languages with the current one selected (each showing).
    void UpdateLanguageMenu();
    // Each closing of the language box's list: the selected language becomes current, is
    // stored for the next start, and this dialog and the main window (LanguageChanged) show it.
    void cmbLanguageCloseUp();
    static QString GetSettingsFileName();

    // Any ending but the Close button's puts the saved values back into the controls.
    void done(int AResult) override;

Q_SIGNALS:
    // The Close button saved these values; the program applies them.
    void SettingsSaved(const TAppSettings& ASettings);
    // The minimise/restore option or hotkey changed in the controls (also when loaded).
    void HotkeyOptionChanged(bool AUse, TShortCut AShortCut);
    // A language was chosen in the language box and is now current.
    void LanguageChanged();

protected:
    void showEvent(QShowEvent* AEvent) override;

private:
    void UpdateControlsState();
    void HotkeyOptionEdited();

    TKeyboard* FKeyboard;
    TAppSettings FSaved;
    QVBoxLayout* FActivityLayout = nullptr;
    QVBoxLayout* FPasteLayout = nullptr;
    QVBoxLayout* FHotkeyLayout = nullptr;
    QVBoxLayout* FLanguageLayout = nullptr;
};

// The main window's bottom label for the minimise/restore option and hotkey.
QString MinimizeRestoreHotkeyLabelText(bool AUse, TShortCut AShortCut, TKeyboard* AKeyboard);
