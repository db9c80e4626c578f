#include "platform/media/QtSoundOutput.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QSoundEffect>
#include <QUrl>

namespace platform::media {

namespace {

// How long Play waits for the player to tell whether the file can be played.
constexpr int LoadWaitMilliseconds = 3000;

class QtSoundOutput : public SoundOutput {
public:
    ~QtSoundOutput() override { Close(); }

    bool Open() override {
        if (player_) return true;
        if (!QCoreApplication::instance()) return false;
        auto player = std::make_unique<QMediaPlayer>();
        if (!player->isAvailable()) return false;
        audio_ = std::make_unique<QAudioOutput>();
        player->setAudioOutput(audio_.get());
        player_ = std::move(player);
        return true;
    }

    bool Play(const std::string& path) override {
        if (!player_ || !HasAudioOutputDevice()) return false;
        player_->setSource(QUrl::fromLocalFile(QString::fromLocal8Bit(path.c_str())));
        // Like the renderer of the file, the answer whether it plays comes
        // before playing starts: wait until the player has looked at it.
        QElapsedTimer waited;
        waited.start();
        while (player_->mediaStatus() == QMediaPlayer::LoadingMedia &&
               waited.elapsed() < LoadWaitMilliseconds)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (player_->mediaStatus() == QMediaPlayer::InvalidMedia || player_->error() != QMediaPlayer::NoError)
            return false;
        player_->play();
        return true;
    }

    void Close() override {
        if (player_) player_->stop();
        player_.reset();
        audio_.reset();
    }

    void PlayShort(const std::string& path) override {
        if (!QCoreApplication::instance() || !HasAudioOutputDevice()) return;
        if (effect_ && effect_->isPlaying()) return; // the output is busy: no waiting
        effect_ = std::make_unique<QSoundEffect>();
        effect_->setSource(QUrl::fromLocalFile(QString::fromLocal8Bit(path.c_str())));
        effect_->play();
    }

private:
    std::unique_ptr<QAudioOutput> audio_;
    std::unique_ptr<QMediaPlayer> player_;
    std::unique_ptr<QSoundEffect> effect_;
};

} // namespace

std::unique_ptr<SoundOutput> MakeQtSoundOutput() {
    return std::make_unique<QtSoundOutput>();
}

void InstallSoundOutput() {
    SetSoundOutput(MakeQtSoundOutput());
}

bool HasAudioOutputDevice() {
    return QCoreApplication::instance() && !QMediaDevices::audioOutputs().isEmpty();
}

} // namespace platform::media
