#pragma once

#include <QString>

class QComboBox;

// Fills the category box with the "*.db" files of the folder (names without extension, in the
// order the file system gives them) and selects "Default Category" (letter case ignored) without
// raising a change.
void ReloadCategories(QComboBox* ABox, const QString& AFolder);
