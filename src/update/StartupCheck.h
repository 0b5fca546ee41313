#pragma once

class QWidget;

// Once the main window is shown and the event loop runs, checks for a new version (when the
// check is switched on) and shows the new-version dialog when there is one; when its outcome
// says so, the main window closes and the program ends. The window never waits for the check.
void ScheduleStartupVersionCheck(QWidget* AMainWindow);
