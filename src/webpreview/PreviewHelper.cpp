#include "PreviewHelper.h"

#include <QSocketNotifier>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QWindow>

#include <cstdio>
#include <unistd.h>

TPreviewHelper::TPreviewHelper() {
    FInput = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(FInput, &QSocketNotifier::activated, this, &TPreviewHelper::ReadInput);

    // A profile of its own, kept in memory only.
    FProfile = new QWebEngineProfile();
    FView = new QWebEngineView();
    FView->setWindowFlag(Qt::FramelessWindowHint);
    // Selecting a clip in the program must leave the keyboard with the program.
    FView->setAttribute(Qt::WA_ShowWithoutActivating);
    auto* page = new QWebEnginePage(FProfile, FView);
    QWebEngineSettings* settings = page->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    FView->setPage(page);
    connect(FView, &QWebEngineView::loadFinished, this, [this](bool AOk) {
        Answer("loaded", {AOk ? "1" : "0", FView->url().toEncoded(), FView->title().toUtf8()});
    });
}

TPreviewHelper::~TPreviewHelper() {
    // The page must go before the profile it was made with.
    delete FView;
    delete FProfile;
}

void TPreviewHelper::ReadInput() {
    char buffer[4096];
    const ssize_t count = read(STDIN_FILENO, buffer, sizeof buffer);
    if (count <= 0) {
        // The helper keeps nothing (the profile lives in memory), and the engine's orderly
        // shutdown takes seconds or, with the page's renderer in this process, may not end at
        // all: the process ends at once, and the engine's own processes end with it.
        std::fflush(stdout);
        _exit(0);
    }
    FPending.append(buffer, count);
    qsizetype end;
    while ((end = FPending.indexOf('\n')) >= 0) {
        const QByteArray line = FPending.left(end);
        FPending.remove(0, end + 1);
        HandleLine(line);
    }
}

void TPreviewHelper::HandleLine(const QByteArray& ALine) {
    QList<QByteArray> words = ALine.trimmed().split(' ');
    for (QByteArray& word : words)
        word = QByteArray::fromPercentEncoding(word);
    const QByteArray command = words.value(0);
    if (command == "embed" && words.size() >= 2) {
        // The view's window becomes a child of the pane's window before it is first mapped,
        // so no window manager ever sees it.
        FHost = QWindow::fromWinId(WId(words[1].toULongLong()));
        FView->winId();
        FView->windowHandle()->setParent(FHost);
        FView->move(0, 0);
        FView->show();
        Answer("ready");
    } else if (command == "size" && words.size() >= 3) {
        FView->resize(words[1].toInt(), words[2].toInt());
    } else if (command == "load" && words.size() >= 2) {
        FView->load(QUrl::fromEncoded(words[1]));
    } else if (command == "content" && words.size() >= 3) {
        const QByteArray id = words[1];
        auto answer = [this, id](const QString& AContent) {
            Answer("content", {id, AContent.toUtf8()});
        };
        if (words[2] == "html")
            FView->page()->toHtml(answer);
        else
            FView->page()->toPlainText(answer);
    }
}

void TPreviewHelper::Answer(const QByteArray& ACommand, const QList<QByteArray>& AArguments) {
    QByteArray line = ACommand;
    for (const QByteArray& argument : AArguments)
        line += ' ' + argument.toPercentEncoding();
    line += '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
}
