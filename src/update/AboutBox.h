#pragma once

#include <QString>

class QWidget;

// The About box: the program's name, version and web address, and a short notice.
QString AboutText();
void ShowAboutBox(QWidget* AParent);
