// One running copy per program folder and user. The first copy holds a lock
// file and listens on a local socket; a second copy on the same folder finds
// the lock taken, asks the first copy (through the socket) to bring its
// window to the front, and ends. Lock and socket live in the user's runtime
// folder on this computer, never in the program folder, so that other
// computers can open the same data folder on a shared drive.
#pragma once
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;
class QLockFile;

namespace tovel {

class InstanceGuard : public QObject {
    Q_OBJECT
public:
    explicit InstanceGuard(QObject* parent = nullptr);
    ~InstanceGuard() override;

    // True when this is the only copy on the folder: the guard then holds the
    // lock and listens until it is destroyed. False when another copy runs;
    // that copy has then been asked to raise its window (when it could be
    // reached) and this copy should end.
    bool TstInstance(const QString& folder);

    // The name that lock and socket carry for a folder (its canonical path,
    // hashed).
    static QString keyFor(const QString& folder);
    // Where the lock file and the socket of a key live.
    static QString lockPath(const QString& key);
    static QString socketPath(const QString& key);

signals:
    // A second copy asked this one to come to the front.
    void raiseRequested();

private:
    bool askFirstCopyToRaise(const QString& socket);

    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
};

} // namespace tovel
