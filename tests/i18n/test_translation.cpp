// Reading translation tables, choosing the language and looking texts up, with real files in a
// temporary folder and the per-user store in a temporary configuration folder.
#include "i18n/translation.h"

#include <QLocale>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// Each slot loads a table into the process-wide translation state through free functions, so every
// check depends only on the load just before it. The stored choice lives in a file under FDir,
// which init empties before each row.
class TestTranslation : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanupTestCase();
    void tables_data();
    void tables();
    void placeholders_data();
    void placeholders();
    void systemLanguage_data();
    void systemLanguage();
    void storedChoiceThatIsNotText();
    void choiceIsStoredAndReadBack();

private:
    // Writes AContents to a fresh file in FDir and returns its path even if the file could not be
    // opened.
    QString WriteTable(const QByteArray& AContents);
    // Holds every table file and the configuration folder for the whole run; both go away with the
    // test object.
    QTemporaryDir FDir;
};

namespace {

// English and German with three interface texts, lines joined by ALineEnd.
QByteArray EnglishGerman(const QByteArray& ALineEnd = "\n") {
    // In order: the count 2, the two names, the two codes, then pairs of source text and German
    // for Settings, Language and Skip. Skip's German is empty, and the final empty element makes
    // the file end in a blank line.
    const QList<QByteArray> lines{"2",        "English",       "Deutsch",  "en",      "de",
                                  "Settings", "Einstellungen", "Language", "Sprache", "Skip",
                                  ""};
    // The extra ALineEnd also ends the last line. The CR LF row chops it off to test a file
    // without one.
    return lines.join(ALineEnd) + ALineEnd;
}

void StoreCode(const QVariant& ACode) {
    // Uses the same INI file, group and key that the loader reads. The QSettings writes the value
    // to disk when it is destroyed at the end of this function, so the value is on disk before
    // LoadTranslationFrom runs.
    QSettings store(LanguageStoreFileName(), QSettings::IniFormat);
    store.beginGroup(QStringLiteral("Software/Stashwell"));
    store.setValue(QStringLiteral("CurrentLanguage"), ACode);
}

} // namespace

// Runs before every test function and every data row. Each row therefore starts with no stored
// choice and only sees what it stores itself.
void TestTranslation::init() {
    // Points the per-user configuration folder into FDir, so LanguageStoreFileName resolves there
    // and the user's real settings are never touched.
    qputenv("XDG_CONFIG_HOME", FDir.filePath(QStringLiteral("config")).toUtf8());
    QFile::remove(LanguageStoreFileName());
}

// Leaves the process-wide state on English with no table file once all tests are done.
void TestTranslation::cleanupTestCase() {
    LoadTranslationFrom(QStringLiteral("en"), QString());
}

QString TestTranslation::WriteTable(const QByteArray& AContents) {
    // The static counter gives each call its own name, such as transl1.dt and then transl2.dt, so
    // a row never reads a file written by an earlier row.
    static int counter = 0;
    const QString path = FDir.filePath(QStringLiteral("transl%1.dt").arg(++counter));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(AContents);
    return path;
}

void TestTranslation::tables_data() {
    // The "-" marker makes tables() pass the path of absent.dt, which is never written.
    QTest::addColumn<QByteArray>("contents"); // "-" stands for no file at all
    QTest::addColumn<QString>("stored");      // the stored choice, empty for none
    QTest::addColumn<QString>("systemCode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("names"); // what the language box lists
    // The position of the chosen language in Translations(), 0 when the chosen code is not in the
    // file.
    QTest::addColumn<int>("index");

    const QStringList both{QStringLiteral("English"), QStringLiteral("Deutsch")};
    // With nothing stored, the system code de decides and selects the second column.
    QTest::newRow("German from the system") << EnglishGerman() << QString() << "de"
                                            << "Settings"
                                            << "Einstellungen" << both << 1;
    QTest::newRow("stored choice over the system") << EnglishGerman() << "en"
                                                   << "de"
                                                   << "Settings"
                                                   << "Settings" << both << 0;
    // Stored codes are matched regardless of case. DE selects de, yet CurrentLanguage still
    // returns DE as stored.
    QTest::newRow("stored code in capitals") << EnglishGerman() << "DE"
                                             << "en"
                                             << "Language"
                                             << "Sprache" << both << 1;
    // fr is kept as the choice, but with no column for it the index is 0 and texts stay English.
    QTest::newRow("stored code not in the file") << EnglishGerman() << "fr"
                                                 << "de"
                                                 << "Settings"
                                                 << "Settings" << both << 0;
    // Lookup is exact, so a lowercase source text finds no row and comes back unchanged.
    QTest::newRow("texts compare exactly") << EnglishGerman() << "de"
                                           << "en"
                                           << "settings"
                                           << "settings" << both << 1;
    // The trailing space also makes the lookup miss.
    QTest::newRow("text without a row") << EnglishGerman() << "de"
                                        << "en"
                                        << "Settings "
                                        << "Settings " << both << 1;
    // Skip's German line is empty, so the source text is shown instead of an empty string.
    QTest::newRow("empty translation") << EnglishGerman() << "de"
                                       << "en"
                                       << "Skip"
                                       << "Skip" << both << 1;
    // N is 1 and the file has no de column, so the stored de falls back to index 0 with English.
    QTest::newRow("only English") << QByteArray("1\nEnglish\nen\nSettings\n") << "de"
                                  << "de"
                                  << "Settings"
                                  << "Settings" << QStringList{QStringLiteral("English")} << 0;
    // One line after the last full group cannot form a group of two, so Orphan stays untranslated
    // while the rest of the table loads.
    QTest::newRow("trailing lines fill no group") << EnglishGerman() + "Orphan\n"
                                                  << "de"
                                                  << "en"
                                                  << "Orphan"
                                                  << "Orphan" << both << 1;
    // The file ends in a line without a line end that forms no group. The group before it must
    // still load.
    QTest::newRow("trailing line holds a would-be translation")
        << QByteArray("2\nEnglish\nDeutsch\nen\nde\nSettings\nEinstellungen\nExit") << "de"
        << "en"
        << "Settings"
        << "Einstellungen" << both << 1;
    // mid(2) drops the leading "2\n". Any first line that does not read as a positive count leaves
    // the table empty, with no languages listed and texts unchanged.
    QTest::newRow("first line is not a number") << "two\n" + EnglishGerman().mid(2) << "de"
                                                << "de"
                                                << "Settings"
                                                << "Settings" << QStringList() << 0;
    QTest::newRow("N of 0") << "0\n" + EnglishGerman().mid(2) << "de"
                            << "de"
                            << "Settings"
                            << "Settings" << QStringList() << 0;
    QTest::newRow("N below 0") << "-2\n" + EnglishGerman().mid(2) << "de"
                               << "de"
                               << "Settings"
                               << "Settings" << QStringList() << 0;
    // With N of 2 there should be two code lines, but only one follows. The whole table is
    // rejected, so even a name row is not translated.
    QTest::newRow("fewer lines than the codes need")
        << QByteArray("2\nEnglish\nDeutsch\nen\n") << "de"
        << "de"
        << "English"
        << "English" << QStringList() << 0;
    QTest::newRow("empty file") << QByteArray() << "de"
                                << "de"
                                << "Settings"
                                << "Settings" << QStringList() << 0;
    QTest::newRow("missing file") << QByteArray("-") << "de"
                                  << "de"
                                  << "Settings"
                                  << "Settings" << QStringList() << 0;
    // The UTF-8 byte order mark must not become part of the count line, and CR LF must split lines
    // like LF.
    QTest::newRow("BOM and CR LF") << "\xEF\xBB\xBF" + EnglishGerman("\r\n") << "de"
                                   << "en"
                                   << "Language"
                                   << "Sprache" << both << 1;
    QTest::newRow("BOM and LF") << "\xEF\xBB\xBF" + EnglishGerman("\n") << "de"
                                << "en"
                                << "Language"
                                << "Sprache" << both << 1;
    // A bare CR is also accepted as a line end.
    QTest::newRow("CR") << EnglishGerman("\r") << "de"
                        << "en"
                        << "Language"
                        << "Sprache" << both << 1;
    QTest::newRow("CR LF without a last line end") << EnglishGerman("\r\n").chopped(2) << "de"
                                                   << "en"
                                                   << "Language"
                                                   << "Sprache" << both << 1;
    // The name row (English, Deutsch) is read as a group like any other, so the names translate
    // too.
    QTest::newRow("the name and code rows are looked up too") << EnglishGerman() << "de"
                                                              << "en"
                                                              << "English"
                                                              << "Deutsch" << both << 1;
}

void TestTranslation::tables() {
    QFETCH(QByteArray, contents);
    QFETCH(QString, stored);
    QFETCH(QString, systemCode);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(QStringList, names);
    QFETCH(int, index);

    // Stores only when the row names a choice. Otherwise the fresh store from init means the
    // system code decides.
    if (!stored.isEmpty())
        StoreCode(stored);
    const QString path =
        contents == "-" ? FDir.filePath(QStringLiteral("absent.dt")) : WriteTable(contents);
    // The stored choice, when present, wins over systemCode.
    LoadTranslationFrom(systemCode, path);

    QCOMPARE(Translate(text), shown);
    QStringList listed;
    // Each entry of Translations() is one language's column, with its name first.
    for (const QStringList& language : Translations())
        listed.append(language.at(0));
    QCOMPARE(listed, names);
    QCOMPARE(CurrentLanguageIndex(), index);
    // The chosen code stays what was chosen, also when the file does not have it.
    QCOMPARE(CurrentLanguage(), stored.isEmpty() ? systemCode : stored);
    // Every column must have as many entries as the first one, including after rejected or partly
    // read files.
    for (const QStringList& language : Translations())
        QCOMPARE(language.size(), Translations().first().size());
}

void TestTranslation::placeholders_data() {
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("german");
    QTest::addColumn<bool>("kept");

    // A translation is kept only if its printf-style placeholders match the source's in kind and
    // order.
    QTest::newRow("same") << "The new version %s is available"
                          << "Die Version %s ist da" << true;
    QTest::newRow("different kind") << "The new version %s is available"
                                    << "Die Version %d ist da" << false;
    QTest::newRow("missing") << "The new version %s is available"
                             << "Neue Version" << false;
    // The German adds a %s the source lacks, so the counts differ.
    QTest::newRow("extra") << "Files • %d item(s)"
                           << "%s Dateien • %d" << false;
    // Both have %d and %s, but in the opposite order, which is enough to reject it.
    QTest::newRow("swapped") << "Image • %d×%s px"
                             << "Bild • %s×%d px" << false;
    QTest::newRow("two in order") << "Image • %d×%d px"
                                  << "Bild • %d×%d px" << true;
    // %% is a literal percent sign and does not count as a placeholder.
    QTest::newRow("percent sign is no placeholder") << "100%% done"
                                                    << "zu 100%% fertig" << true;
    QTest::newRow("percent sign against placeholder") << "100%% done"
                                                      << "zu 100%d" << false;
}

void TestTranslation::placeholders() {
    QFETCH(QString, english);
    QFETCH(QString, german);
    QFETCH(bool, kept);
    // The row under test sits between the name and code rows and a valid Skip row.
    const QString path = WriteTable("2\nEnglish\nDeutsch\nen\nde\n" + english.toUtf8() + "\n" +
                                    german.toUtf8() + "\nSkip\nÜberspringen\n");
    LoadTranslationFrom(QStringLiteral("de"), path);
    // A rejected translation falls back to the English source text.
    QCOMPARE(Translate(english), kept ? german : english);
    QCOMPARE(Translate("Skip"), QStringLiteral("Überspringen")); // only that row falls back
}

void TestTranslation::systemLanguage_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("shown");

    // The codes are bare languages without region, so locales with a region must map down to them.
    const QByteArray withPortuguese =
        "3\nEnglish\nDeutsch\nPortuguês\nen\nde\npt\nSkip\nÜberspringen\nIgnorar\n";
    const QByteArray withoutPortuguese = "2\nEnglish\nDeutsch\nen\nde\nSkip\nÜberspringen\n";
    // Both Portuguese regions must reach the pt column. Without it, and for Swedish or the C
    // locale, no column matches and Skip is shown in English.
    QTest::newRow("Portuguese, file has pt") << "pt_PT" << withPortuguese << "Ignorar";
    QTest::newRow("Brazilian Portuguese, file has pt") << "pt_BR" << withPortuguese << "Ignorar";
    QTest::newRow("Portuguese, file without pt") << "pt_PT" << withoutPortuguese << "Skip";
    QTest::newRow("German") << "de_AT" << withPortuguese << "Überspringen";
    QTest::newRow("unknown language") << "sv_SE" << withPortuguese << "Skip";
    QTest::newRow("C locale") << "C" << withPortuguese << "Skip";
}

void TestTranslation::systemLanguage() {
    QFETCH(QString, locale);
    QFETCH(QByteArray, contents);
    QFETCH(QString, shown);
    LoadTranslationFrom(LanguageCodeForLocale(QLocale(locale)), WriteTable(contents));
    QCOMPARE(Translate("Skip"), shown);
}

void TestTranslation::storedChoiceThatIsNotText() {
    // A list is not a language code: the system's language applies.
    StoreCode(QStringList{QStringLiteral("en"), QStringLiteral("fr")});
    LoadTranslationFrom(QStringLiteral("de"), WriteTable(EnglishGerman()));
    // The list is ignored, so the system code de selects German.
    QCOMPARE(Translate("Settings"), QStringLiteral("Einstellungen"));
}

void TestTranslation::choiceIsStoredAndReadBack() {
    const QString path = WriteTable(EnglishGerman());
    LoadTranslationFrom(QStringLiteral("en"), path);
    // Choosing by index sets the code from the table's codes row, here de.
    SetCurrentLanguageIndex(1);
    QCOMPARE(CurrentLanguage(), QStringLiteral("de"));
    // Writes the current code to the store file that init redirected into FDir.
    SaveCurrentLanguageInRegistry();
    // Confirms the store really lies under the temporary folder, in a Stashwell subfolder.
    QVERIFY(LanguageStoreFileName().startsWith(FDir.filePath(QStringLiteral("config/Stashwell/"))));
    QCOMPARE(StoredLanguageCode(), QStringLiteral("de"));

    // Loading again with system code en stands for a restart; the stored de must win.
    LoadTranslationFrom(QStringLiteral("en"), path); // the next start
    QCOMPARE(CurrentLanguageIndex(), 1);
    QCOMPARE(Translate("Settings"), QStringLiteral("Einstellungen"));

    SetCurrentLanguageIndex(7); // outside the table: nothing changes
    QCOMPARE(CurrentLanguageIndex(), 1);
}

QTEST_GUILESS_MAIN(TestTranslation)
#include "test_translation.moc"
