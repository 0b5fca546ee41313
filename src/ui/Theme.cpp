/*
 * Switches the whole application to the Fusion style, then lays a palette and an application style
 * sheet over it; the style is created before anything is changed, so when Fusion is missing the
 * application's look stays untouched.
 */
#include "ui/Theme.h"

#include "i18n/translation.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

bool ApplyLightBlueTheme(QApplication& AApp, QString& AError) {
    QStyle* style = QStyleFactory::create(QStringLiteral("Fusion"));
    if (!style) {
        AError = Translate("The style \"Fusion\" is not available.");
        return false;
    }
    // The application takes ownership of the style object, so it is not deleted here.
    AApp.setStyle(style);

    QPalette palette;
    const QColor window(0xEA, 0xF3, 0xFB);
    const QColor base(0xFF, 0xFF, 0xFF);
    const QColor text(0x1B, 0x2A, 0x38);
    const QColor accent(0x2F, 0x7F, 0xC8);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, QColor(0xF3, 0xF8, 0xFD));
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, QColor(0xDD, 0xEB, 0xF7));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Highlight, accent);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xF0));
    palette.setColor(QPalette::ToolTipText, text);
    // setColor without a group sets the colour for every group; these three lines then override
    // only the Disabled group, so disabled text, button labels and window text get their own
    // colour.
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0x8A, 0x99, 0xA8));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x8A, 0x99, 0xA8));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x8A, 0x99, 0xA8));
    AApp.setPalette(palette);

    // The style sheet adds borders, rounding, and hover and pressed states that the palette cannot
    // express; it applies to every widget of these classes in the program.
    AApp.setStyleSheet(QStringLiteral(
        "QToolButton { border: 1px solid transparent; border-radius: 4px; }"
        "QToolButton:hover { background: #d2e6f7; border-color: #9cc4e8; }"
        "QToolButton:pressed { background: #b9d8f2; }"
        "QTableView { border: 1px solid #a9c8e4; selection-background-color: #2f7fc8; }"
        "QHeaderView::section { background: #dcebf8; border: none; border-right: 1px solid "
        "#b8d3ea; border-bottom: 1px solid #b8d3ea; padding: 3px 6px; }"
        "QLineEdit, QComboBox, QPlainTextEdit { border: 1px solid #a9c8e4; border-radius: 3px; "
        "padding: 2px 4px; background: white; }"
        "QLineEdit:focus, QComboBox:focus { border-color: #2f7fc8; }"));
    return true;
}
