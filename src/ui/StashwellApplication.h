#pragma once

#include <QApplication>

// The application object. An exception that escapes an event handler (a store error, say)
// ends only that handler: its text is shown in a message box and the program goes on.
class TStashwellApplication : public QApplication {
    Q_OBJECT
public:
    TStashwellApplication(int& argc, char** argv);
    bool notify(QObject* AReceiver, QEvent* AEvent) override;
};
