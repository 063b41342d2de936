#include "platform/instance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>
#include <unistd.h>

namespace tovel {

namespace {
const QByteArray kRaise = QByteArrayLiteral("raise\n");
const QByteArray kAck = QByteArrayLiteral("ok\n");

// The user's runtime folder; without one, the temporary folder with the
// user's number in the file names, so that users never share a lock.
QString runtimeBase(const QString& key) {
    const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!xdg.isEmpty() && QFileInfo(xdg).isDir() && QFileInfo(xdg).isWritable())
        return xdg + QLatin1Char('/') + key;
    return QDir::tempPath() + QLatin1Char('/') + key + QStringLiteral("-u") +
           QString::number(::getuid());
}
} // namespace

InstanceGuard::InstanceGuard(QObject* parent) : QObject(parent) {}

InstanceGuard::~InstanceGuard() {
    if (server_) server_->close();
    if (lock_) lock_->unlock();
}

QString InstanceGuard::keyFor(const QString& folder) {
    const QFileInfo fi(folder);
    QString path = fi.canonicalFilePath();
    if (path.isEmpty()) path = QDir::cleanPath(fi.absoluteFilePath());
    const QByteArray hash =
        QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1).toHex();
    return QStringLiteral("tovel-") + QString::fromLatin1(hash.left(16));
}

QString InstanceGuard::lockPath(const QString& key) {
    return runtimeBase(key) + QStringLiteral(".lock");
}

QString InstanceGuard::socketPath(const QString& key) {
    return runtimeBase(key) + QStringLiteral(".sock");
}

bool InstanceGuard::TstInstance(const QString& folder) {
    if (lock_ && lock_->isLocked()) return true; // already the first copy
    const QString key = keyFor(folder);
    auto lock = std::make_unique<QLockFile>(lockPath(key));
    // A lock left by a copy that died is taken over (its process is gone);
    // a live copy's lock never goes stale by age.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(200)) {
        askFirstCopyToRaise(socketPath(key));
        return false;
    }
    lock_ = std::move(lock);

    const QString socket = socketPath(key);
    QLocalServer::removeServer(socket); // a socket file left by a copy that died
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(socket)) {
        // Still the only copy (the lock says so); a second copy then cannot
        // raise this one, but it ends all the same.
        qWarning("single-copy socket %s: %s", qPrintable(socket),
                 qPrintable(server_->errorString()));
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* peer = server_->nextPendingConnection()) {
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
                while (peer->canReadLine()) {
                    if (peer->readLine() == kRaise) {
                        peer->write(kAck);
                        peer->flush();
                        emit raiseRequested();
                    }
                }
            });
        }
    });
    return true;
}

bool InstanceGuard::askFirstCopyToRaise(const QString& socket) {
    // The first copy may be between taking the lock and listening: try for a
    // short while.
    QDeadlineTimer deadline(3000);
    while (!deadline.hasExpired()) {
        QLocalSocket peer;
        peer.connectToServer(socket);
        if (peer.waitForConnected(500)) {
            peer.write(kRaise);
            if (peer.waitForBytesWritten(1000) && peer.waitForReadyRead(1000)) {
                const bool acked = peer.readLine() == kAck;
                peer.disconnectFromServer();
                return acked;
            }
            return false;
        }
        QThread::msleep(100);
    }
    return false;
}

} // namespace tovel
