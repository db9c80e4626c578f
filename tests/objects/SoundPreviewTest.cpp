/*
 * Runs the sound preview functions against an output that writes down its calls, then compares the
 * log with the expected sequence. The log belongs to the fixture, so it survives replacing the
 * output in the middle of a test. Files are written for real, because the preview looks on disk
 * before it asks the output for anything.
 */
#include "objects/SoundPreview.h"

#include "ObjectTestSupport.h"
#include "platform/SoundOutput.h"

#include <filesystem>
#include <vector>

namespace {

using namespace object_test;

// Records what the editor asked of the sound output.
class RecordingOutput : public platform::SoundOutput {
public:
    // The two flags are the answers Open and Play will give, so a test can make either step fail
    // by itself. The log is borrowed and has to outlive the output.
    explicit RecordingOutput(std::vector<std::string>* log, bool opens = true, bool plays = true)
        : log_(log), opens_(opens), plays_(plays) {}
    bool Open() override {
        log_->push_back("open");
        return opens_;
    }
    bool Play(const std::string& path) override {
        log_->push_back("play " + path);
        return plays_;
    }
    void Close() override { log_->push_back("close"); }
    void PlayShort(const std::string& path) override { log_->push_back("short " + path); }

private:
    std::vector<std::string>* log_;
    bool opens_, plays_;
};

class Preview : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories("Data Files/Sound/fx"); }
    void Install(bool opens = true, bool plays = true) {
        platform::SetSoundOutput(std::make_unique<RecordingOutput>(&log_, opens, plays));
    }
    void TearDown() override {
        // Stopping comes first, while an output is still installed to receive the close. The
        // output is then removed before the log it points to is destroyed with the fixture.
        StopSoundFile();
        platform::SetSoundOutput(nullptr);
    }
    GameFolder game_;
    std::vector<std::string> log_;
};

TEST_F(Preview, PlaysAnExistingFileByItsAbsolutePathAndStopsTheOneBefore) {
    Install();
    WriteFileBytes("Data Files/Sound/fx/bell.wav", "RIFF");
    // The request says FX and Bell.wav with backslashes, yet the result carries the spelling on
    // disk, fx/bell.wav.
    const std::string absolute = SoundPreviewPath("Data Files\\Sound\\FX\\Bell.wav");
    EXPECT_EQ(absolute.front(), '/');
    EXPECT_NE(absolute.find("Data Files/Sound/fx/bell.wav"), std::string::npos);
    PlaySoundFile("Data Files\\Sound\\FX\\Bell.wav");
    PlaySoundFile("Data Files\\Sound\\fx\\bell.wav");
    StopSoundFile();
    // The first close comes from the second play, which ends the running sound before opening
    // again, and the last one from the explicit stop.
    EXPECT_EQ(log_, (std::vector<std::string>{"open", "play " + absolute, "close", "open", "play " + absolute,
                                              "close"}));
}

TEST_F(Preview, AMissingFileAFolderOrNoPathPlaysNothing) {
    Install();
    WriteFileBytes("Data Files/Sound/fx/bell.wav", "RIFF");
    PlaySoundFile(nullptr);
    PlaySoundFile("");
    PlaySoundFile("Data Files\\Sound\\fx\\missing.wav");
    // This path exists but is a folder, so existence alone is not enough to play.
    PlaySoundFile("Data Files\\Sound\\fx");
    PlayShortSound("Data Files\\Sound\\fx\\missing.wav");
    EXPECT_TRUE(log_.empty());
}

TEST_F(Preview, ReportsAPlayerItCannotMakeAndAFileItCannotPlay) {
    QuietReports reports;
    WriteFileBytes("Data Files/Sound/x.mp3", "ID3");
    Install(false);
    PlaySoundFile("Data Files\\Sound\\x.mp3");
    EXPECT_NE(ReadFileBytes("Warnings.txt").find("Sound Error: Can not create filter graph."),
              std::string::npos);
    // Open succeeds this time, so the second report can only come from Play.
    Install(true, false);
    PlaySoundFile("Data Files\\Sound\\x.mp3");
    EXPECT_NE(ReadFileBytes("Warnings.txt")
                  .find("Sound Error: Can not play file. " + SoundPreviewPath("Data Files\\Sound\\x.mp3")),
              std::string::npos);
    EXPECT_EQ(reports.Count(), 2);
    platform::SetSoundOutput(nullptr);
    PlaySoundFile("Data Files\\Sound\\x.mp3"); // no output at all
    EXPECT_EQ(reports.Count(), 3);
}

TEST_F(Preview, AGeneratorsSoundPlaysShortWithoutTheFilterGraph) {
    Install();
    WriteFileBytes("Data Files/Sound/step.wav", "RIFF");
    PlayShortSound("Data Files\\Sound\\step.wav");
    // The short path logs no open and no close around the sound.
    EXPECT_EQ(log_, (std::vector<std::string>{"short " + SoundPreviewPath("Data Files\\Sound\\step.wav")}));
}

} // namespace
