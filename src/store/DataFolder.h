#pragma once

#include <QString>

// The program's data folder: the user's data folder ($XDG_DATA_HOME, else ~/.local/share)
// joined with "Stashwell"; created (with its parents) when missing. When the system reports no
// data folder, the folder is "Stashwell" relative to the current directory.
QString GetDataFolder();

// Creates the folder with its parents when it does not exist; returns the path unchanged.
QString EnsureFolder(const QString& APath);

// settings.ini in the data folder.
QString SettingsFilePath();
