// The main window's preview pane as the user meets it: a clip that cannot be shown reports
// its error whenever the user selects it, and a long information line never widens the
// window.
#include "MainWindowFixture.h"

#include "ui/preview/ElidedLabel.h"
#include "ui/preview/PreviewPane.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

class TestMainWindowPreview : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void invalidPictureReportedAtEverySelection();
    void invalidPictureFirstAtStartUp();
    void longInformationLineKeepsTheWidth();
};

namespace {

qint64 AddBrokenPicture(TdmData& AData) {
    return AData.AddClip(ckImage, {}, {}, {}, {}, {}, {}, QByteArray("\x89PNG but no picture"), {},
                         {}, false);
}

int Errors(const TMainWindowFixture& AFixture) {
    int count = 0;
    for (const TMessage& message : AFixture.Messages)
        count += message.Kind == TMessageKind::Error ? 1 : 0;
    return count;
}

// The user selects a row. Writing the broken picture back to the clipboard fails on its own,
// after the preview; that error is not the preview's and is left aside here.
void SelectAsUser(TMainWindowFixture& AFixture, int ARow) {
    try {
        AFixture.UserSelectsRow(ARow);
    } catch (const std::exception&) {
    }
}

} // namespace

void TestMainWindowPreview::invalidPictureReportedAtEverySelection() {
    TMainWindowFixture f;
    {
        TdmData data;
        data.OpenDatabase(TdmData::DefaultDBPath());
        AddBrokenPicture(data);
        data.AddText(QStringLiteral("newest"), {}, false);
    }
    TfrmMain& w = f.Open();
    QCOMPARE(Errors(f), 0);

    SelectAsUser(f, 1);
    QCOMPARE(Errors(f), 1);
    QVERIFY(f.Messages.last().Text.contains(QStringLiteral("PNG")));
    QVERIFY(!w.ui.pnlPreviewHost->isHidden()); // visible and empty
    QCOMPARE(w.PreviewPane()->InfoLine(), QString());
    QVERIFY(w.ui.btnDelete->isEnabled()); // the selection completed: the clip can be removed

    w.ReloadItems(); // a rebuild keeps the selection without reporting again
    QCOMPARE(Errors(f), 1);

    w.ui.lvItems->clearSelection();
    SelectAsUser(f, 1); // selected again by the user
    QCOMPARE(Errors(f), 2);

    SelectAsUser(f, 0);
    QCOMPARE(w.PreviewPane()->memoPreview->toPlainText(), QStringLiteral("newest"));
    SelectAsUser(f, 1);
    QCOMPARE(Errors(f), 3);
}

void TestMainWindowPreview::invalidPictureFirstAtStartUp() {
    TMainWindowFixture f;
    {
        TdmData data;
        data.OpenDatabase(TdmData::DefaultDBPath());
        data.AddText(QStringLiteral("older"), {}, false);
        AddBrokenPicture(data);
    }
    TfrmMain& w = f.Open();
    QCOMPARE(Errors(f), 1);
    // the rest of the start-up still ran
    QCOMPARE(w.ListModel()->rowCount(), 2);
    QCOMPARE(w.SelectedClipId(), w.ListModel()->IdAt(0));
    QVERIFY(w.ui.btnPin->isEnabled());
    QVERIFY(w.ui.btnMoveDown->isEnabled());
}

void TestMainWindowPreview::longInformationLineKeepsTheWidth() {
    TMainWindowFixture f;
    QString text;
    for (int line = 0; line < 5000; ++line)
        text += QStringLiteral("line %1 of the clip\r\n").arg(line, 4, 10, QLatin1Char('0'));
    {
        TdmData data;
        data.OpenDatabase(TdmData::DefaultDBPath());
        data.AddText(text, {}, false);
        data.AddText(QStringLiteral("short"), {}, false);
    }
    TfrmMain& w = f.Open();
    w.resize(w.minimumSizeHint().width(), 500);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const int width = w.width();

    f.UserSelectsRow(1);
    TPreviewPane* pane = w.PreviewPane();
    const QString info = pane->InfoLine();
    QVERIFY2(
        info.startsWith(QString::fromUtf8("Text • %1 chars • 5001 line(s) • ").arg(text.size())),
        qPrintable(info));
    // the line does not fit beside the edit button
    QVERIFY(pane->lblInfo->fontMetrics().horizontalAdvance(info) + pane->btnEdit_Apply->width() >
            pane->width());
    QTest::qWait(200); // layout requests reach the window
    QCOMPARE(w.width(), width);
    QVERIFY(w.minimumSizeHint().width() <= width);
    QVERIFY(pane->lblInfo->text().endsWith(QChar(0x2026)));
    QCOMPARE(pane->lblInfo->toolTip(), info);
    QVERIFY(pane->lblInfo->width() <= pane->width());

    // made wide enough, the whole line shows
    w.resize(1400, 500);
    QTRY_COMPARE(pane->lblInfo->text(), info);
}

QTEST_MAIN(TestMainWindowPreview)
#include "test_main_window_preview.moc"
