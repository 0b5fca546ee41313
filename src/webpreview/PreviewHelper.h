#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>

class QSocketNotifier;
class QWebEngineProfile;
class QWebEngineView;
class QWindow;

// The browser side of the preview pane: a web view, run in a process of its own, whose window
// is embedded in the pane of the program that started it. Commands arrive on standard input,
// answers leave on standard output, one line each (the line format is described in
// src/ui/preview/WebPreview.cpp). The process ends when its input ends.
//
// The view runs no script, and a page cannot reach other local files or remote addresses.
class TPreviewHelper : public QObject {
    Q_OBJECT
public:
    TPreviewHelper();
    ~TPreviewHelper() override;

private:
    void ReadInput();
    void HandleLine(const QByteArray& ALine);
    void Answer(const QByteArray& ACommand, const QList<QByteArray>& AArguments = {});

    QSocketNotifier* FInput;
    QByteArray FPending;
    QWebEngineProfile* FProfile;
    QWebEngineView* FView;
    QWindow* FHost = nullptr;
};
