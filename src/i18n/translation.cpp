/*
 * Keeps the interface language in one process-wide state. LoadTranslationFrom resets it, picks a
 * language code (the stored choice, else the given default) and loads the table. Translate then
 * looks texts up by their English wording. SetCurrentLanguageIndex switches languages within the
 * loaded table. The choice is kept in an INI settings file, read by StoredLanguageCode and written
 * by SaveCurrentLanguageInRegistry.
 */
#include "i18n/translation.h"

#include "app/InstallPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSettings>
#include <QStandardPaths>

namespace {

// CurrentLanguage is the wanted code even when the table lacks it; CurrentLanguageIndex then stays
// 0 (English).
struct TTranslationState {
    QString CurrentLanguage = QStringLiteral("en");
    TTranslationTable Translations;
    int CurrentLanguageIndex = 0;
};

// A function-local static, created on first use.
TTranslationState& State() {
    static TTranslationState state;
    return state;
}

const QString LanguageGroup = QStringLiteral("Software/Stashwell");
const QString LanguageValue = QStringLiteral("CurrentLanguage");

} // namespace

QString Translate(const QString& AText) {
    const TTranslationState& state = State();
    // Index 0 or an empty table means English, so the text is returned without searching.
    if (state.CurrentLanguageIndex <= 0 || state.Translations.isEmpty())
        return AText;
    // One row per interface text, translated only when a text is set: a linear search will do.
    const QStringList& english = state.Translations.first();
    const qsizetype row = english.indexOf(AText);
    if (row < 0)
        return AText;
    // Every column holds the same number of rows, so a row found in the English column exists in
    // the current one.
    const QString& translated = state.Translations.at(state.CurrentLanguageIndex).at(row);
    return translated.isEmpty() ? AText : translated;
}

QString LanguageCodeForLocale(const QLocale& ALocale) {
    switch (ALocale.language()) {
    case QLocale::Arabic:
        // These codes are compared, case ignored, with row 1 of the file's languages. Chinese,
        // Japanese and Korean use "cn", "jp" and "kr".
        return QStringLiteral("ar");
    case QLocale::Chinese:
        return QStringLiteral("cn");
    case QLocale::Czech:
        return QStringLiteral("cs");
    case QLocale::German:
        return QStringLiteral("de");
    case QLocale::Greek:
        return QStringLiteral("el");
    case QLocale::Spanish:
        return QStringLiteral("es");
    case QLocale::French:
        return QStringLiteral("fr");
    case QLocale::Hungarian:
        return QStringLiteral("hu");
    case QLocale::Italian:
        return QStringLiteral("it");
    case QLocale::Japanese:
        return QStringLiteral("jp");
    case QLocale::Korean:
        return QStringLiteral("kr");
    case QLocale::Dutch:
        return QStringLiteral("nl");
    case QLocale::Polish:
        return QStringLiteral("pl");
    case QLocale::Portuguese:
        return QStringLiteral("pt");
    case QLocale::Turkish:
        return QStringLiteral("tr");
    default:
        return QStringLiteral("en");
    }
}

QString GetDefaultLanguageCode() {
    // The first of the user's interface languages (LANGUAGE, LC_ALL, LC_MESSAGES, LANG).
    const QStringList languages = QLocale::system().uiLanguages();
    // Only the locale's language matters: "pt-BR" and "pt-PT" both give "pt".
    return LanguageCodeForLocale(languages.isEmpty() ? QLocale::system()
                                                     : QLocale(languages.first()));
}

QString TranslationFilePath() {
    const QString fileName = QStringLiteral("transl.dt");
    const QString found = FindDataFile(fileName);
    // When FindDataFile finds nothing, the path beside the executable is returned even if no file
    // is there; opening it then fails and English stays.
    return found.isEmpty() ? QDir(QCoreApplication::applicationDirPath()).filePath(fileName)
                           : found;
}

void LoadTranslation() {
    LoadTranslationFrom(GetDefaultLanguageCode(), TranslationFilePath());
}

void LoadTranslationFrom(const QString& ADefaultCode, const QString& AFilePath) {
    TTranslationState& state = State();
    // Resetting first means a reload with a missing file also drops any earlier table and index.
    state = TTranslationState();
    state.CurrentLanguage = ADefaultCode;
    // A stored code overrides the default, even one the table turns out to lack.
    const QString stored = StoredLanguageCode();
    if (!stored.isEmpty())
        state.CurrentLanguage = stored;

    QFile file(AFilePath);
    if (AFilePath.isEmpty() || !file.open(QIODevice::ReadOnly))
        return;
    std::optional<TTranslationTable> table = ParseTranslationFile(file.readAll());
    if (!table)
        return;
    state.Translations = std::move(*table);
    // The first language whose code matches, case ignored, becomes current; with no match the
    // index stays 0. The parser guarantees at least two rows, so at(1) exists.
    for (int k = 0; k < state.Translations.size(); ++k) {
        if (state.Translations.at(k).at(1).compare(state.CurrentLanguage, Qt::CaseInsensitive) ==
            0) {
            state.CurrentLanguageIndex = k;
            break;
        }
    }
}

const TTranslationTable& Translations() {
    return State().Translations;
}

int CurrentLanguageIndex() {
    return State().CurrentLanguageIndex;
}

QString CurrentLanguage() {
    return State().CurrentLanguage;
}

void SetCurrentLanguageIndex(int AIndex) {
    TTranslationState& state = State();
    if (AIndex < 0 || AIndex >= state.Translations.size())
        return;
    state.CurrentLanguageIndex = AIndex;
    // The code is taken from the table's row 1, so a later save stores the file's spelling of it.
    state.CurrentLanguage = state.Translations.at(AIndex).at(1);
}

QString LanguageStoreFileName() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Stashwell/Stashwell.conf");
}

QString StoredLanguageCode() {
    if (!QFile::exists(LanguageStoreFileName()))
        return {};
    QSettings store(LanguageStoreFileName(), QSettings::IniFormat);
    store.beginGroup(LanguageGroup);
    const QVariant value = store.value(LanguageValue);
    if (value.typeId() != QMetaType::QString)
        return {}; // missing, or not text (a list)
    return value.toString();
}

void SaveCurrentLanguageInRegistry() {
    QSettings store(LanguageStoreFileName(), QSettings::IniFormat);
    store.beginGroup(LanguageGroup);
    store.setValue(LanguageValue, State().CurrentLanguage);
    store.endGroup();
    // sync writes the value to the file before the function returns.
    store.sync();
}
