// Whole-file reads and writes for tests that look at the data folder's bytes.
#pragma once
#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QThread>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace testsupport {

// The file's bytes; empty when it cannot be read (or is missing).
inline QByteArray FileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes the bytes as the whole file; a failure fails the test.
inline void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Waits up to `ms` for the file to appear (another process's sign); true
// when it did.
inline bool WaitForFile(const QString& path, int ms = 60000) {
    QElapsedTimer t;
    t.start();
    while (!QFile::exists(path) && t.elapsed() < ms)
        QThread::msleep(10);
    return QFile::exists(path);
}

// The file's inode number, 0 when there is no such file: tells a file
// replaced under its name from the one that was there.
inline ino_t Inode(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

} // namespace testsupport
