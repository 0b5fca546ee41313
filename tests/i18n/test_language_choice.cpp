// Choosing the interface language in the settings dialog, with the shipped translation file:
// the box lists the file's languages in its order, a choice retranslates the main window and
// the dialog at once and is the language of the next start.
#include "ui/MainWindowFixture.h"

#include "i18n/translation.h"
#include "ui/LanguageBox.h"
#include "ui/preview/PreviewPane.h"
#include "ui/uSettings.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

// Every slot shares FConfig. init runs before each one and resets the stored choice and the loaded
// table, so the order of the slots does not matter.
class TestLanguageChoice : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void boxListsTheFileInItsOrder();
    void choiceRetranslatesAtOnceAndSurvivesRestart();
    void closingWithoutChangeStoresAndRetranslates();
    void noFileLeavesTheBoxEmpty();

private:
    // Temporary folder used as XDG_CONFIG_HOME for the whole object; it is removed when the object
    // is destroyed.
    QTemporaryDir FConfig;
};

// STASHWELL_TRANSLATION_FILE is a macro given by the build; it names the shipped translation file.
static const QString ShippedFile = QStringLiteral(STASHWELL_TRANSLATION_FILE);

// The user opens the box's list, picks an entry and the list closes.
static void ChooseLanguage(TLanguageBox* ABox, int AIndex) {
    ABox->showPopup();
    ABox->setCurrentIndex(AIndex);
    ABox->hidePopup();
}

static QString Header(TfrmMain& AWindow, int ASection) {
    // The title is read from the list's model, which is what the header view shows.
    return AWindow.ui.lvItems->model()->headerData(ASection, Qt::Horizontal).toString();
}

void TestLanguageChoice::init() {
    // XDG_CONFIG_HOME is set first so that LanguageStoreFileName points into FConfig. Each slot
    // then starts with no stored choice and the English table from the shipped file.
    qputenv("XDG_CONFIG_HOME", FConfig.path().toUtf8());
    QFile::remove(LanguageStoreFileName());
    LoadTranslationFrom(QStringLiteral("en"), ShippedFile);
}

void TestLanguageChoice::boxListsTheFileInItsOrder() {
    TMainWindowFixture f;
    TfrmMain& w = f.Open();
    w.show();
    TfrmSettings* settings = w.SettingsForm();
    settings->show();
    QStringList listed;
    for (int i = 0; i < settings->cmbLanguage->count(); ++i)
        listed.append(settings->cmbLanguage->itemText(i));
    // The listed names must follow the file's language order, so index 1 is Deutsch, 2 Français
    // and 3 Español in the slots below.
    QCOMPARE(listed, (QStringList{QStringLiteral("English"), QStringLiteral("Deutsch"),
                                  QStringLiteral("Français"), QStringLiteral("Español"),
                                  QStringLiteral("Italiano"), QStringLiteral("Português"),
                                  QStringLiteral("Polski"), QStringLiteral("Nederlands")}));
    QCOMPARE(settings->cmbLanguage->currentIndex(), 0);
    // The box is not editable, so only a listed language can be chosen.
    QVERIFY(!settings->cmbLanguage->isEditable());
    settings->reject();
}

void TestLanguageChoice::choiceRetranslatesAtOnceAndSurvivesRestart() {
    TMainWindowFixture f;
    {
        TfrmMain& w = f.Open();
        w.show();
        // The trailing space belongs to the text as the program passes it to Translate, so it is
        // part of the expected English tool tip too.
        QCOMPARE(w.ui.btnPin->toolTip(), QStringLiteral("Pin/Unpin "));
        QCOMPARE(Header(w, 0), QStringLiteral("Clipboard items"));
        TfrmSettings* settings = w.SettingsForm();
        settings->show();
        // headerSignals counts headerDataChanged, so the header view is told to repaint instead of
        // only returning new text on request.
        int headerSignals = 0;
        connect(w.ui.lvItems->model(), &QAbstractItemModel::headerDataChanged, this,
                [&] { ++headerSignals; });

        ChooseLanguage(settings->cmbLanguage, 1);

        // the main window, at once
        QCOMPARE(w.ui.btnPin->toolTip(), QStringLiteral("Anheften/Lösen "));
        QCOMPARE(w.ui.btnPin->accessibleName(), QStringLiteral("Anheften/Lösen"));
        QCOMPARE(w.ui.btNewCategory->toolTip(), QStringLiteral("Kategorie hinzufügen"));
        QCOMPARE(w.ui.btnAbout->toolTip(), QStringLiteral("Über..."));
        QCOMPARE(w.ui.chSearchBar->text(), QStringLiteral("Suchleiste"));
        QCOMPARE(Header(w, 0), QStringLiteral("Einträge der Zwischenablage"));
        QCOMPARE(Header(w, 1), QStringLiteral("Tastenkürzel"));
        QVERIFY(headerSignals > 0);
        QCOMPARE(w.ui.Label1->text(),
                 QStringLiteral("Shift+Ctrl+Z zum Minimieren/Wiederherstellen"));
        QCOMPARE(w.PreviewPane()->btnCancelEditing->text(), QStringLiteral("Abbrechen"));
        // the dialog itself
        QCOMPARE(settings->windowTitle(), QStringLiteral("Einstellungen"));
        QCOMPARE(settings->grpLanguage->title(), QStringLiteral("Sprache"));
        QCOMPARE(settings->chPasteAsPlainText->accessibleName(),
                 QStringLiteral("Inhalt als reinen Text einfügen"));
        QCOMPARE(settings->cmbLanguage->currentIndex(), 1);
        // reject closes the dialog without undoing the choice: the label stays German and "de"
        // stays stored.
        settings->reject();
        QCOMPARE(w.ui.Label1->text(),
                 QStringLiteral("Shift+Ctrl+Z zum Minimieren/Wiederherstellen"));
        QCOMPARE(StoredLanguageCode(), QStringLiteral("de"));
        // Close followed by Open on the same fixture stands for a restart of the program.
        f.Close();
    }

    // The next start: the system says English, the stored choice says German.
    LoadTranslationFrom(QStringLiteral("en"), ShippedFile);
    TfrmMain& w = f.Open();
    w.show();
    QCOMPARE(w.ui.btnMoveUp->toolTip(), QStringLiteral("Nach oben"));
    QCOMPARE(Header(w, 0), QStringLiteral("Einträge der Zwischenablage"));
    w.SettingsForm()->show();
    QCOMPARE(w.SettingsForm()->cmbLanguage->currentIndex(), 1);
    QCOMPARE(w.SettingsForm()->btnClose->text(), QStringLiteral("Schließen"));
    w.SettingsForm()->reject();
}

void TestLanguageChoice::closingWithoutChangeStoresAndRetranslates() {
    TMainWindowFixture f;
    TfrmMain& w = f.Open();
    w.show();
    TfrmSettings* settings = w.SettingsForm();
    settings->show();
    ChooseLanguage(settings->cmbLanguage, 2);
    QCOMPARE(w.ui.btnMoveDown->toolTip(), QStringLiteral("Descendre"));
    // With the stored file removed and the tool tip cleared, a repeated pick of the same entry is
    // observable: both the tool tip and the "fr" code must come back.
    QFile::remove(LanguageStoreFileName());
    w.ui.btnMoveDown->setToolTip(QString());

    ChooseLanguage(settings->cmbLanguage, 2); // the list opened and closed on the same entry
    QCOMPARE(StoredLanguageCode(), QStringLiteral("fr"));
    QCOMPARE(w.ui.btnMoveDown->toolTip(), QStringLiteral("Descendre"));

    // With the list closed, the arrow keys choose too.
    settings->cmbLanguage->setFocus();
    // With the list closed and the box focused, Down moves the index from 2 to 3 and applies
    // Español at once.
    QTest::keyClick(settings->cmbLanguage, Qt::Key_Down);
    QCOMPARE(settings->cmbLanguage->currentIndex(), 3);
    QCOMPARE(w.ui.btnMoveDown->toolTip(), QStringLiteral("Bajar"));
    QCOMPARE(StoredLanguageCode(), QStringLiteral("es"));

    // Choosing English again is stored as "en" and restores the English texts.
    ChooseLanguage(settings->cmbLanguage, 0); // back to English
    QCOMPARE(w.ui.btnMoveDown->toolTip(), QStringLiteral("Move Down"));
    QCOMPARE(Header(w, 0), QStringLiteral("Clipboard items"));
    QCOMPARE(StoredLanguageCode(), QStringLiteral("en"));
    settings->reject();
}

void TestLanguageChoice::noFileLeavesTheBoxEmpty() {
    // A missing file leaves no languages to list, while the main window keeps its built-in English
    // texts.
    LoadTranslationFrom(QStringLiteral("de"), FConfig.filePath(QStringLiteral("absent.dt")));
    TMainWindowFixture f;
    TfrmMain& w = f.Open();
    w.show();
    TfrmSettings* settings = w.SettingsForm();
    settings->show();
    QCOMPARE(settings->cmbLanguage->count(), 0);
    // Index -1 on the empty box changes nothing, so no language file may be written.
    ChooseLanguage(settings->cmbLanguage, -1);
    QCOMPARE(w.ui.btnPin->toolTip(), QStringLiteral("Pin/Unpin "));
    QVERIFY(!QFile::exists(LanguageStoreFileName())); // nothing chosen, nothing stored
    settings->reject();
}

// QTEST_MAIN creates a full application object, which the widgets of the main window and the
// dialog need.
QTEST_MAIN(TestLanguageChoice)
#include "test_language_choice.moc"
