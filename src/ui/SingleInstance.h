#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLockFile;

// One Stashwell per user session: the first instance listens on a local socket; a later one
// asks it to come to the front and then ends.
class TSingleInstance : public QObject {
    Q_OBJECT
public:
    explicit TSingleInstance(QObject* AParent = nullptr);
    ~TSingleInstance() override;

    // True when this process is the only instance and now serves the others; false when
    // another instance runs (it has been asked to show itself).
    bool Claim();

Q_SIGNALS:
    void ActivationRequested();

private:
    QString FName;
    std::unique_ptr<QLockFile> FLock;
    QLocalServer* FServer = nullptr;
};
