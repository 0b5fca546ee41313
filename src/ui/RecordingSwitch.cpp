#include "ui/RecordingSwitch.h"

#include "ui/AppSettings.h"
#include "ui/uMain.h"
#include "ui/uSettings.h"

#include <QCheckBox>

bool SetClipboardRecording(TfrmMain& AWindow, bool AOn, QString& AError) {
    if (!WriteClipboardMonitoring(TfrmSettings::GetSettingsFileName(), AOn, AError))
        return false;
    if (TfrmSettings* Dialog = AWindow.SettingsForm()) {
        // An open dialog keeps the user's other edits; a closed one reads what was saved.
        if (Dialog->isVisible())
            Dialog->chClipboardMonitoring->setChecked(AOn);
        else
            Dialog->LoadSettings();
    }
    AWindow.SetRecording(AOn);
    return true;
}
