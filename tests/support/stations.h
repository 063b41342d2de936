// Second stations for tests of two or more processes on one data file: this
// test program started again, running one test that reads its task from an
// environment variable, and all of them waited for.
#pragma once

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace testsupport {

// Starts this test program as another station running `test` (a full gtest
// name) with variable=task in its environment; its output goes to ours, or
// with QProcess::SeparateChannels stays to be read. `inChild`, when set, runs
// in the new process before the program starts (to drop privileges, say).
// `wrapper`, when given, is a program and its arguments that run the station
// (faketime with its offset, say).
inline std::unique_ptr<QProcess>
StartStation(const QString& test, const QString& variable, const QString& task,
             QProcess::ProcessChannelMode channels = QProcess::ForwardedChannels,
             const std::function<void()>& inChild = {}, const QStringList& wrapper = {}) {
    auto p = std::make_unique<QProcess>();
    if (inChild) p->setChildProcessModifier(inChild);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(variable, task);
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(channels);
    QStringList args = wrapper.mid(1);
    args << QCoreApplication::applicationFilePath() << QStringLiteral("--gtest_filter=") + test;
    if (wrapper.isEmpty())
        p->start(QCoreApplication::applicationFilePath(), args.mid(1));
    else
        p->start(wrapper.first(), args);
    return p;
}

// Starts one station per task, all waiting for the file `go` before they
// begin; creates it once every station runs, so that they start at once.
inline std::vector<std::unique_ptr<QProcess>> StartStationsTogether(const QString& test,
                                                                    const QString& variable,
                                                                    const QStringList& tasks,
                                                                    const QString& go) {
    std::vector<std::unique_ptr<QProcess>> stations;
    for (const QString& task : tasks) {
        stations.push_back(StartStation(test, variable, task));
        EXPECT_TRUE(stations.back()->waitForStarted());
    }
    QFile(go).open(QIODevice::WriteOnly);
    return stations;
}

// A station's side: waits until the file `go` exists, so that it begins
// together with the others.
inline void WaitForGo(const QString& go) {
    while (!QFile::exists(go))
        QThread::msleep(1);
}

// Writes a text for another station or the test to read: into a side file
// renamed into place, so that a reader never sees half of it.
inline void WriteStationFile(const QString& path, const QString& text) {
    QFile f(path + QStringLiteral(".part"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
    f.close();
    ASSERT_TRUE(QFile::rename(path + QStringLiteral(".part"), path));
}

// What a station wrote with WriteStationFile; empty when there is no file.
inline QString ReadStationFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Waits for every station (one that has ended already is not waited for)
// and expects each to have ended normally with 0.
inline void ExpectStationsSucceed(const std::vector<std::unique_ptr<QProcess>>& stations,
                                  int timeoutMs = 120000) {
    for (const auto& p : stations) {
        if (p->state() != QProcess::NotRunning) {
            EXPECT_TRUE(p->waitForFinished(timeoutMs));
        }
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0);
    }
}

} // namespace testsupport
