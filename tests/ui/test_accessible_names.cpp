// Every control of the main window and of its dialogs announces a name to screen readers, so
// desktop automation finds it by that name.
#include "MainWindowFixture.h"

#include "ui/preview/PreviewPane.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

class TestAccessibleNames : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void mainWindowControls();
    void namePrompt();
};

// The controls a person can operate or read: buttons, boxes, lists and edit fields.
static QList<QWidget*> Controls(QWidget* ARoot) {
    QList<QWidget*> controls;
    for (QWidget* w : ARoot->findChildren<QWidget*>())
        if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) ||
            qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractItemView*>(w) ||
            qobject_cast<QPlainTextEdit*>(w))
            controls.append(w);
    return controls;
}

static QString AnnouncedName(QWidget* AWidget) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(AWidget);
    return face ? face->text(QAccessible::Name) : QString();
}

void TestAccessibleNames::mainWindowControls() {
    TMainWindowFixture f;
    TfrmMain& w = f.Open();
    const QList<QWidget*> controls = Controls(&w);
    QVERIFY(controls.size() > 15);
    for (QWidget* control : controls) {
        // the line edit inside the category box belongs to the box
        if (qobject_cast<QLineEdit*>(control) && qobject_cast<QComboBox*>(control->parent()))
            continue;
        QVERIFY2(!AnnouncedName(control).trimmed().isEmpty(),
                 qPrintable(control->metaObject()->className() + QStringLiteral(" ") +
                            control->objectName()));
    }
    // the icon-only buttons announce their hints
    QCOMPARE(AnnouncedName(w.ui.btnDelete), QStringLiteral("Remove Clip"));
    QCOMPARE(AnnouncedName(w.ui.btNewCategory), QStringLiteral("Add Category"));
    QCOMPARE(AnnouncedName(w.PreviewPane()->btnEdit_Apply), QStringLiteral("Edit..."));
}

void TestAccessibleNames::namePrompt() {
    TfrmNamePrompt dialog({QStringLiteral("New Category"), QStringLiteral("Category name:"),
                           QStringLiteral("proposal")},
                          nullptr);
    const QList<QWidget*> controls = Controls(&dialog);
    QCOMPARE(controls.size(), 3);
    for (QWidget* control : controls)
        QVERIFY2(!AnnouncedName(control).trimmed().isEmpty(), qPrintable(control->objectName()));
    QCOMPARE(AnnouncedName(dialog.edtName), QStringLiteral("Category name:"));
    QCOMPARE(dialog.edtName->text(), QStringLiteral("proposal"));
    QCOMPARE(AnnouncedName(dialog.btnOK), QStringLiteral("OK"));
    QCOMPARE(AnnouncedName(dialog.btnCancel), QStringLiteral("Cancel"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("New Category"));
}

QTEST_MAIN(TestAccessibleNames)
#include "test_accessible_names.moc"
