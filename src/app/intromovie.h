// The intro movie Tovel.avi, played in a window of its own. Without the file
// or without a multimedia back-end nothing plays and nothing fails.
#pragma once
#include <QObject>
#include <QString>
#include <memory>

namespace tovel {

class IntroMovie : public QObject {
    Q_OBJECT
public:
    explicit IntroMovie(QObject* parent = nullptr);
    ~IntroMovie() override;

    // Ends any playback in progress and closes the movie window.
    void stop();
    void close();
    // Opens the file and starts playing without waiting. False when nothing
    // can play (no file, no multimedia support).
    bool openAndPlay(const QString& fileName);
    bool isOpen() const;

signals:
    // Playback reached the end of the movie.
    void finished();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace tovel
