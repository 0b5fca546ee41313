// The clip list's pure rules: the search filter and the widths of its two columns.
#include "ui/ClipListSource.h"
#include "ui/ColumnLayout.h"

#include <QtTest>

// Only free functions are tested, so no window or event loop is created.
class TestClipListRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void filterMatches_data();
    void filterMatches();
    void columnsAfterRebuild_data();
    void columnsAfterRebuild();
    void columnsOnResize_data();
    void columnsOnResize();
};

// The four text arguments are searched separately. The filter is trimmed, compared without regard
// to case, and must occur whole inside one of them.
void TestClipListRules::filterMatches_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("titleAndText");
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("rtf");
    QTest::addColumn<QString>("filesAndHotkey");
    QTest::addColumn<bool>("matches");

    // An empty filter or one of spaces only matches every clip.
    QTest::newRow("empty filter") << ""
                                  << "x"
                                  << ""
                                  << ""
                                  << "" << true;
    QTest::newRow("spaces only") << "   "
                                 << "x"
                                 << ""
                                 << ""
                                 << "" << true;
    QTest::newRow("title, other case") << "abc"
                                       << "xABCx "
                                       << ""
                                       << ""
                                       << "" << true;
    // File paths and hotkey text are passed together in one argument, so a folder name or a
    // modifier name is found there.
    QTest::newRow("folder in a path") << "abc"
                                      << " "
                                      << ""
                                      << ""
                                      << "/home/u/abc/f.txt\r\n " << true;
    QTest::newRow("hotkey text") << "ctrl"
                                 << " "
                                 << ""
                                 << ""
                                 << " Shift+Ctrl+K" << true;
    QTest::newRow("across title and text") << "foo bar"
                                           << "foo bar and more"
                                           << ""
                                           << ""
                                           << "" << true;
    // HTML and RTF are searched as raw markup, so tags and control words match like ordinary text.
    QTest::newRow("html search text") << "href"
                                      << " "
                                      << "<a href=x>"
                                      << ""
                                      << "" << true;
    QTest::newRow("rtf control words") << "\\rtf1"
                                       << " "
                                       << ""
                                       << "{\\rtf1 x}"
                                       << "" << true;
    QTest::newRow("filter is trimmed") << "  abc  "
                                       << "abc"
                                       << ""
                                       << ""
                                       << "" << true;
    // % and _ are matched literally, not as SQL LIKE wildcards, so a_c does not find abc.
    QTest::newRow("percent is a plain character") << "%"
                                                  << "abc"
                                                  << ""
                                                  << ""
                                                  << "" << false;
    QTest::newRow("underscore is a plain character") << "a_c"
                                                     << "abc"
                                                     << ""
                                                     << ""
                                                     << "" << false;
    // "ab" only appears across the end of one text and the start of the next, and the texts are
    // not joined, so there is no match.
    QTest::newRow("no piece spans two texts") << "ab"
                                              << "xa"
                                              << "bx"
                                              << ""
                                              << "" << false;
    // Case folding covers non-ASCII letters, so ÄRGER finds ärger.
    QTest::newRow("non-ASCII letters ignore case") << "ÄRGER"
                                                   << "ärger"
                                                   << ""
                                                   << ""
                                                   << "" << true;
    QTest::newRow("no match") << "zzz"
                              << "abc"
                              << "def"
                              << "ghi"
                              << "jkl" << false;
}

void TestClipListRules::filterMatches() {
    QFETCH(QString, filter);
    QFETCH(QString, titleAndText);
    QFETCH(QString, html);
    QFETCH(QString, rtf);
    QFETCH(QString, filesAndHotkey);
    QFETCH(bool, matches);
    QCOMPARE(MatchesFilter(filter, titleAndText, html, rtf, filesAndHotkey), matches);
}

// The clip column gets what remains after the scroll bar, the hotkey column and 8 more pixels, but
// never less than 80: 400 - 16 - 110 - 8 = 266.
void TestClipListRules::columnsAfterRebuild_data() {
    QTest::addColumn<int>("clientWidth");
    QTest::addColumn<int>("hotkeyWidth");
    QTest::addColumn<int>("remembered");
    QTest::addColumn<int>("expectedClips");
    QTest::addColumn<int>("expectedHotkey");
    QTest::addColumn<int>("expectedRemembered");

    // scroll bar width 16 throughout
    QTest::newRow("design widths") << 400 << 110 << 0 << 266 << 110 << 110;
    // A hotkey column dragged to zero takes the remembered width. With nothing remembered, it
    // takes a default that depends on the client width: 110 at 400 and 160 at 800.
    QTest::newRow("dragged to zero, nothing remembered, 400") << 400 << 0 << 0 << 266 << 110 << 110;
    QTest::newRow("dragged to zero, nothing remembered, 800") << 800 << 0 << 0 << 616 << 160 << 160;
    // 400 - 16 - 150 - 8 leaves 226 for the clips.
    QTest::newRow("dragged to zero, remembered 150") << 400 << 0 << 150 << 226 << 150 << 150;
    // A nonzero hotkey width is kept as it is, and after a rebuild it does not replace a
    // remembered 150.
    QTest::newRow("user width kept") << 400 << 200 << 150 << 176 << 200 << 150;
    // 200 - 16 - 150 - 8 is 26, which is raised to 80, so the two columns together may exceed the
    // client width.
    QTest::newRow("clip column at least 80") << 200 << 150 << 150 << 80 << 150 << 150;
}

// remembered is passed by reference and may change, so its value after the call is checked too.
void TestClipListRules::columnsAfterRebuild() {
    QFETCH(int, clientWidth);
    QFETCH(int, hotkeyWidth);
    QFETCH(int, remembered);
    const TColumnWidths widths = FitColumnsAfterRebuild(clientWidth, 16, hotkeyWidth, remembered);
    QTEST(widths.Clips, "expectedClips");
    QTEST(widths.Hotkey, "expectedHotkey");
    QTEST(remembered, "expectedRemembered");
}

// On resize, unlike after a rebuild, any nonzero hotkey width becomes the remembered one.
void TestClipListRules::columnsOnResize_data() {
    QTest::addColumn<int>("clientWidth");
    QTest::addColumn<int>("hotkeyWidth");
    QTest::addColumn<int>("remembered");
    QTest::addColumn<int>("expectedClips");
    QTest::addColumn<int>("expectedHotkey");
    QTest::addColumn<int>("expectedRemembered");

    QTest::newRow("first resize remembers the design width")
        << 400 << 110 << 0 << 266 << 110 << 110;
    QTest::newRow("a dragged width is remembered") << 400 << 170 << 110 << 206 << 170 << 170;
    QTest::newRow("zero width gets the remembered one") << 400 << 0 << 170 << 206 << 170 << 170;
    QTest::newRow("zero width, nothing remembered") << 800 << 0 << 0 << 616 << 160 << 160;
    // A remembered 50 is raised to 110 before use and stored back as 110.
    QTest::newRow("a small remembered width is raised to 110")
        << 400 << 0 << 50 << 266 << 110 << 110;
}

// The clip column uses the same arithmetic as after a rebuild: 400 - 16 - 170 - 8 = 206.
void TestClipListRules::columnsOnResize() {
    QFETCH(int, clientWidth);
    QFETCH(int, hotkeyWidth);
    QFETCH(int, remembered);
    const TColumnWidths widths = FitColumnsOnResize(clientWidth, 16, hotkeyWidth, remembered);
    QTEST(widths.Clips, "expectedClips");
    QTEST(widths.Hotkey, "expectedHotkey");
    QTEST(remembered, "expectedRemembered");
}

// These functions need no widgets, so a QCoreApplication from the guiless main is enough.
QTEST_GUILESS_MAIN(TestClipListRules)
#include "test_clip_list_rules.moc"
