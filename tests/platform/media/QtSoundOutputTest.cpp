// The program's sound output on Qt Multimedia, with a WAV file made here. The
// machine running the tests may have no audio device; playing is then
// skipped, and says so.
#include "platform/media/QtSoundOutput.h"

#include "tests/support/TempDir.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

void Put(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A quarter second of a square wave, mono 16-bit PCM at 22,050 Hz.
std::string SquareWav() {
    constexpr std::uint32_t Rate = 22050, Samples = Rate / 4;
    std::string wav = "RIFF";
    Put(wav, 36 + Samples * 2, 4);
    wav += "WAVEfmt ";
    Put(wav, 16, 4);
    Put(wav, 1, 2);
    Put(wav, 1, 2);
    Put(wav, Rate, 4);
    Put(wav, Rate * 2, 4);
    Put(wav, 2, 2);
    Put(wav, 16, 2);
    wav += "data";
    Put(wav, Samples * 2, 4);
    for (std::uint32_t i = 0; i < Samples; ++i)
        Put(wav, (i / 50) % 2 ? 0x2000 : 0xE000, 2);
    return wav;
}

TEST(QtSoundOutput, OpensAPlayerAndClosesItAgain) {
    auto output = platform::media::MakeQtSoundOutput();
    ASSERT_TRUE(output->Open()) << "Qt Multimedia has no media backend (gstreamer or ffmpeg plugin)";
    EXPECT_TRUE(output->Open()); // an open player stays
    output->Close();
    output->Close();
}

TEST(QtSoundOutput, PlaysAGeneratedWavThroughTheRealBackend) {
    if (!platform::media::HasAudioOutputDevice())
        GTEST_SKIP()
            << "This machine has no audio output device, so the real backend cannot play a sound here.";
    test::TempDir dir;
    const std::string path = dir.Write("tone.wav", SquareWav());
    auto output = platform::media::MakeQtSoundOutput();
    ASSERT_TRUE(output->Open());
    EXPECT_TRUE(output->Play(path));
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    output->Close();
    // A file that is no sound does not play.
    const std::string noise = dir.Write("noise.wav", "not a sound at all");
    ASSERT_TRUE(output->Open());
    EXPECT_FALSE(output->Play(noise));
    output->Close();
    output->PlayShort(path); // starts and forgets
}

} // namespace
