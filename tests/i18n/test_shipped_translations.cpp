// The translation file delivered with the program against the program's sources: every text the
// sources pass to Translate as a literal has a row, every language translates it, and each
// translation keeps the English text's placeholders in their order.
#include "i18n/TranslationFile.h"

#include <QDirIterator>
#include <QFile>
#include <QSet>
#include <QtTest>

class TestShippedTranslations : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void literalsOfTheSources();
    void everyTextOfTheProgramHasATranslatedRow();
    void placeholdersMatch();
    void languagesAndCodes();

private:
    QStringList FLines;
    int FLanguages = 0;
    QList<QStringList> FRows; // each row: English, then the other languages in file order
};

namespace {

// Reads the C++ string literal starting at AText[APos] (an opening quote); APos ends after it.
bool ReadLiteral(const QString& AText, qsizetype& APos, QString& AValue) {
    if (AText.at(APos) != u'"')
        return false;
    QByteArray bytes;
    for (++APos; APos < AText.size(); ++APos) {
        const QChar c = AText.at(APos);
        if (c == u'"') {
            ++APos;
            AValue += QString::fromUtf8(bytes);
            return true;
        }
        if (c == u'\\' && APos + 1 < AText.size()) {
            const QChar escaped = AText.at(++APos);
            bytes += escaped == u'n' ? '\n' : escaped == u't' ? '\t' : escaped.toLatin1();
            continue;
        }
        bytes += QString(c).toUtf8();
    }
    return false;
}

void SkipSpace(const QString& AText, qsizetype& APos) {
    while (APos < AText.size() && AText.at(APos).isSpace())
        ++APos;
}

} // namespace

// The literal arguments of Translate(...) in a source text. Adjacent literals join into one;
// a call whose argument is not made of literals alone is not a literal text and is skipped.
static QStringList TranslatedLiterals(const QString& ASource) {
    QStringList texts;
    static const QString call = QStringLiteral("Translate(");
    for (qsizetype at = ASource.indexOf(call); at >= 0; at = ASource.indexOf(call, at + 1)) {
        if (at > 0 && (ASource.at(at - 1).isLetterOrNumber() || ASource.at(at - 1) == u'_'))
            continue; // another name ending in Translate
        qsizetype pos = at + call.size();
        QString text;
        bool literal = false;
        for (;;) {
            SkipSpace(ASource, pos);
            if (pos >= ASource.size() || ASource.at(pos) != u'"')
                break;
            literal = ReadLiteral(ASource, pos, text);
            if (!literal)
                break;
        }
        SkipSpace(ASource, pos);
        if (literal && pos < ASource.size() && ASource.at(pos) == u')')
            texts.append(text);
    }
    return texts;
}

static QStringList ProgramTexts() {
    QStringList texts;
    QDirIterator it(QStringLiteral(STASHWELL_SOURCE_DIR),
                    {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            texts += TranslatedLiterals(QString::fromUtf8(file.readAll()));
    }
    texts.removeDuplicates();
    return texts;
}

void TestShippedTranslations::initTestCase() {
    QFile file(QStringLiteral(STASHWELL_TRANSLATION_FILE));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    FLines = SplitTextLines(file.readAll());
    QVERIFY(!FLines.isEmpty());
    FLanguages = FLines.first().toInt();
    QVERIFY(FLanguages > 1);
    QCOMPARE((FLines.size() - 1) % FLanguages, 0); // no incomplete group is shipped
    for (qsizetype first = 1; first < FLines.size(); first += FLanguages)
        FRows.append(FLines.mid(first, FLanguages));
}

void TestShippedTranslations::literalsOfTheSources() {
    // The scan itself, on a source with the shapes the program uses.
    const QString source =
        QStringLiteral("a = Translate(\"Remove Clip\");\n"
                       "b = Translate(\"Unable to register \"\n  \"the hotkey.\");\n"
                       "c = Translate(\"Delete \\\"%s\\\"?\");\n"
                       "d = Translate(name);  e = MyTranslate(\"Other\");\n"
                       "f = Translate(\"Image • %d×%d px\") + Translate( \"x\" \"y\" );\n");
    QCOMPARE(TranslatedLiterals(source),
             (QStringList{QStringLiteral("Remove Clip"),
                          QStringLiteral("Unable to register the hotkey."),
                          QStringLiteral("Delete \"%s\"?"), QStringLiteral("Image • %d×%d px"),
                          QStringLiteral("xy")}));
    QVERIFY(ProgramTexts().contains(QStringLiteral("Pin/Unpin ")));
}

void TestShippedTranslations::everyTextOfTheProgramHasATranslatedRow() {
    QHash<QString, QStringList> rows;
    for (qsizetype r = 2; r < FRows.size(); ++r) {
        QVERIFY2(!rows.contains(FRows[r].first()), qPrintable(FRows[r].first()));
        rows.insert(FRows[r].first(), FRows[r]);
    }
    QStringList missing, untranslated;
    for (const QString& text : ProgramTexts()) {
        if (!rows.contains(text))
            missing.append(text);
        else if (rows.value(text).contains(QString()))
            untranslated.append(text);
    }
    QVERIFY2(missing.isEmpty(),
             qPrintable(QStringLiteral("add a row in every language to src/i18n/transl.dt for: ") +
                        missing.join(u'|')));
    QVERIFY2(untranslated.isEmpty(),
             qPrintable(QStringLiteral("empty translation: ") + untranslated.join(u'|')));
}

void TestShippedTranslations::placeholdersMatch() {
    QStringList wrong;
    for (qsizetype r = 2; r < FRows.size(); ++r) {
        const QStringList english = PlaceholdersOf(FRows[r].first());
        for (int k = 1; k < FLanguages; ++k)
            if (PlaceholdersOf(FRows[r][k]) != english)
                wrong.append(FRows[1][k] + QStringLiteral(": ") + FRows[r][k]);
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'|')));
}

void TestShippedTranslations::languagesAndCodes() {
    QCOMPARE(FRows[0].first(), QStringLiteral("English"));
    QCOMPARE(FRows[1],
             (QStringList{QStringLiteral("en"), QStringLiteral("de"), QStringLiteral("fr"),
                          QStringLiteral("es"), QStringLiteral("it"), QStringLiteral("pt"),
                          QStringLiteral("pl"), QStringLiteral("nl")}));
    // Loaded as the program loads it, nothing is dropped for its placeholders.
    QFile file(QStringLiteral(STASHWELL_TRANSLATION_FILE));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const std::optional<TTranslationTable> table = ParseTranslationFile(file.readAll());
    QVERIFY(table);
    for (const QStringList& language : *table)
        QVERIFY2(!language.contains(QString()), qPrintable(language.first()));
}

QTEST_GUILESS_MAIN(TestShippedTranslations)
#include "test_shipped_translations.moc"
