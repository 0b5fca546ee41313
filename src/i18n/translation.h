#pragma once

#include "i18n/TranslationFile.h"

#include <QString>

class QLocale;

// The current interface language's version of an English text. The English literal is the key,
// so every text the program shows is written in English at the call and passed through here
// right before it is shown. The text comes back unchanged when English is current, when the
// table has no row for it (texts compare exactly, case included) or when its translation is
// empty.
QString Translate(const QString& AText);

// Convenience for literals at the call: Translate("Remove Clip").
inline QString Translate(const char* AText) {
    return Translate(QString::fromUtf8(AText));
}

// Chooses the language (the stored choice, otherwise the system's) and reads transl.dt. Called
// once at start-up, before any window exists. A missing or malformed file leaves English and an
// empty table; nothing is reported.
void LoadTranslation();
// The same with its inputs given: the system's language code and the translation file.
void LoadTranslationFrom(const QString& ADefaultCode, const QString& AFilePath);

// The language code of the system's user-interface language; "en" for languages the program
// does not know.
QString GetDefaultLanguageCode();
QString LanguageCodeForLocale(const QLocale& ALocale);

// Where transl.dt is read: beside the executable, else in the installed data folder. The first
// candidate that exists, or the one beside the executable when none does.
QString TranslationFilePath();

// The loaded table (empty when no file was read), the current language's index in it (0 is
// English, the built-in texts) and its code.
const TTranslationTable& Translations();
int CurrentLanguageIndex();
QString CurrentLanguage();
// Makes the table's language AIndex current; an index outside the table changes nothing.
void SetCurrentLanguageIndex(int AIndex);

// The per-user store of the chosen language: "CurrentLanguage" under "Software/Stashwell" in
// a settings file in the user's configuration folder.
QString LanguageStoreFileName();
// The stored code; empty when nothing (or no text) is stored.
QString StoredLanguageCode();
// Stores CurrentLanguage(); a store that cannot be written is left alone silently.
void SaveCurrentLanguageInRegistry();
