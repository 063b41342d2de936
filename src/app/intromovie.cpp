/*
 * Plays one movie file in a window of its own when TOVEL_HAVE_MULTIMEDIA is defined; without it,
 * openAndPlay() returns false and nothing is created. openAndPlay() builds player, sound output
 * and view together and returns without waiting, and the end of playback arrives later as
 * finished(). The three objects outlive playback, so isOpen() says that a player exists, not that
 * it is running.
 */
#include "app/intromovie.h"

#include <QFileInfo>

#ifdef TOVEL_HAVE_MULTIMEDIA
#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoWidget>
#endif

namespace tovel {

struct IntroMovie::Impl {
#ifdef TOVEL_HAVE_MULTIMEDIA
    std::unique_ptr<QMediaPlayer> player;
    std::unique_ptr<QAudioOutput> audio;
    std::unique_ptr<QVideoWidget> view;
#endif
};

IntroMovie::IntroMovie(QObject* parent) : QObject(parent), d(std::make_unique<Impl>()) {}

IntroMovie::~IntroMovie() {
    close();
}

void IntroMovie::stop() {
#ifdef TOVEL_HAVE_MULTIMEDIA
    if (d->player) d->player->stop();
#endif
}

void IntroMovie::close() {
#ifdef TOVEL_HAVE_MULTIMEDIA
    // Cut first, so that a status change during the teardown cannot emit finished().
    if (d->player) d->player->disconnect(this);
    // The player goes before the two outputs it was given as plain pointers.
    d->player.reset();
    d->audio.reset();
    d->view.reset();
#endif
}

bool IntroMovie::isOpen() const {
#ifdef TOVEL_HAVE_MULTIMEDIA
    return d->player != nullptr;
#else
    return false;
#endif
}

bool IntroMovie::openAndPlay(const QString& fileName) {
    if (!QFileInfo(fileName).isFile()) return false;
#ifdef TOVEL_HAVE_MULTIMEDIA
    d->player = std::make_unique<QMediaPlayer>();
    d->audio = std::make_unique<QAudioOutput>();
    d->view = std::make_unique<QVideoWidget>();
    d->view->setWindowTitle(QStringLiteral("Tovel.avi"));
    d->player->setAudioOutput(d->audio.get());
    d->player->setVideoOutput(d->view.get());
    connect(d->player.get(), &QMediaPlayer::mediaStatusChanged, this,
            [this](QMediaPlayer::MediaStatus s) {
                if (s == QMediaPlayer::EndOfMedia) emit finished();
            });
    // A file the back-end cannot play is not reported.
    connect(d->player.get(), &QMediaPlayer::errorOccurred, this, [this] {
        // Only the window is hidden; the player stays, so isOpen() remains true.
        if (d->view) d->view->hide();
    });
    d->player->setSource(QUrl::fromLocalFile(fileName));
    d->view->resize(480, 360);
    d->view->show();
    d->player->play();
    return true;
#else
    return false;
#endif
}

} // namespace tovel
