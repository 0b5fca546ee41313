#pragma once

#include <QString>

class TfrmMain;

// Turns clipboard recording on or off from outside the settings dialog (the tray menu, the
// pause and resume commands) as its "Clipboard Recording" option does: the option is written
// to settings.ini, the dialog shows it and the main window records or stops at once. False
// with AError set when settings.ini cannot be written; recording stays as it was then.
bool SetClipboardRecording(TfrmMain& AWindow, bool AOn, QString& AError);
