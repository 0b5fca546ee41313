#pragma once

#include <QString>

class QApplication;

// The program's light blue look: the Fusion style with our palette and style sheet. Applied
// before any window exists; false (with the reason) when the style cannot be applied.
bool ApplyLightBlueTheme(QApplication& AApp, QString& AError);
