/*
 * Checks how a playback turns a clock in milliseconds into frame numbers, and how its buttons,
 * scroll bar and outside callers change the course. No real timer runs: the fixture owns the
 * clock, and Wait advances it and passes it to Tick, which makes the frames exact. Calls that set
 * the playback going again take the same clock, and later frames count from that moment.
 */
#include "shell/PreviewPlayback.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A model of 4 seconds: frames 0 to 60 at 15 a second, the clock in ms.
class PreviewPlaybackTest : public ::testing::Test {
protected:
    void SetUp() override { p.Start(4.0f, now); }
    void Wait(std::uint32_t ms) {
        now += ms;
        p.Tick(now);
    }
    PreviewPlayback p;
    // Not 0, so a playback that counted from 0 instead of from its start would show up 15 frames
    // ahead.
    std::uint32_t now = 1000;
};

TEST_F(PreviewPlaybackTest, TheClockMovesTheFrameAndTheEndStopsOrLoops) {
    EXPECT_EQ(p.LastFrame(), 60);
    EXPECT_TRUE(p.PlayDown());
    Wait(1000); // 1000 ms x 0.015 = 15 frames
    EXPECT_EQ(p.Frame(), 15);
    Wait(30); // 0.45 of a frame is dropped, not carried
    EXPECT_EQ(p.Frame(), 15);
    // 4000 ms is 60 more frames, and 15 + 60 is held at the last frame, 60.
    Wait(4000);
    EXPECT_EQ(p.Frame(), 60);
    EXPECT_FALSE(p.PlayDown()); // "Play" pops up at the end
    EXPECT_TRUE(p.Dirty());
    // Drawn takes back the request to redraw, so the next Tick can show that a finished playback
    // makes no new one.
    p.Drawn();
    EXPECT_FALSE(p.Tick(now + 40)); // nothing to draw at the end

    p.Play(now);
    p.SetLoop(true, now);
    // 5000 ms is 75 frames. The excess over 60 is dropped, so the frame is 0 and not 15.
    Wait(5000);
    EXPECT_EQ(p.Frame(), 0); // looping goes back to the start
    EXPECT_TRUE(p.PlayDown());
}

TEST_F(PreviewPlaybackTest, PlayAfterStopStartsOverAndAfterPauseGoesOn) {
    struct Case {
        const char* name;
        // The clock is passed along because SetPause needs it; Stop does not.
        std::function<void(PreviewPlayback&, std::uint32_t)> hold;
        int frameAfterPlay;
        bool stopDown, pauseDown;
    };
    const std::vector<Case> cases = {
        {"Stop", [](PreviewPlayback& q, std::uint32_t) { q.Stop(); }, 0, true, false},
        {"Pause", [](PreviewPlayback& q, std::uint32_t t) { q.SetPause(true, t); }, 15, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        p.Start(4.0f, now);
        Wait(1000);
        c.hold(p, now);
        EXPECT_TRUE(p.Paused());
        EXPECT_EQ(p.StopDown(), c.stopDown);
        EXPECT_EQ(p.PauseDown(), c.pauseDown);
        Wait(2000); // paused: the frame stays
        EXPECT_EQ(p.Frame(), 15);
        // Stop has left the frame at 15 just as Pause did; it is Play that goes back to 0 after a
        // Stop.
        p.Play(now);
        EXPECT_EQ(p.Frame(), c.frameAfterPlay);
        EXPECT_TRUE(p.PlayDown());
        EXPECT_FALSE(p.StopDown());
        Wait(1000);
        // The 2000 ms on hold would be 30 frames; they must not be added here.
        EXPECT_EQ(p.Frame(), c.frameAfterPlay + 15);
    }
    // "Pause" released resumes from the clock of the release.
    p.Start(4.0f, now);
    Wait(1000);
    p.SetPause(true, now);
    // The clock moves without a Tick. Counted in, these 5000 ms would carry the frame to the end,
    // but the result is 15 + 15 = 30.
    now += 5000;
    p.SetPause(false, now);
    Wait(1000);
    EXPECT_EQ(p.Frame(), 30);
    // Pause does nothing while "Play" is up.
    p.End();
    Wait(40);
    EXPECT_FALSE(p.PlayDown());
    p.SetPause(true, now);
    EXPECT_FALSE(p.PauseDown());
}

TEST_F(PreviewPlaybackTest, TheScrollBarMovesByLinesPagesAndTheThumb) {
    struct Case {
        int from;
        std::function<void(PreviewPlayback&)> scroll;
        int to;
    };
    // A page is 75 frames and a line is 1, held within 0 to 200: 100 - 75 = 25, while 70 - 75
    // stops at 0 and 190 + 75 at 200.
    const std::vector<Case> cases = {
        {70, [](PreviewPlayback& q) { q.PageLeft(); }, 0},
        {100, [](PreviewPlayback& q) { q.PageLeft(); }, 25},
        {75, [](PreviewPlayback& q) { q.PageLeft(); }, 0},
        {0, [](PreviewPlayback& q) { q.LineLeft(); }, 0},
        {10, [](PreviewPlayback& q) { q.LineRight(); }, 11},
        {100, [](PreviewPlayback& q) { q.PageRight(); }, 175},
        {190, [](PreviewPlayback& q) { q.PageRight(); }, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        p.Start(200.0f / 15.0f, now);
        p.ShowFrame(c.from);
        c.scroll(p);
        EXPECT_EQ(p.Frame(), c.to);
    }
    p.Track(42);
    EXPECT_TRUE(p.Tracking());
    Wait(1000);
    EXPECT_EQ(p.Frame(), 42); // the thumb holds the frame
    p.EndTrack(now);
    // Frames count from this moment, so the second under the thumb is left out: 42 + 15 = 57.
    p.Resume(now);
    Wait(1000);
    EXPECT_EQ(p.Frame(), 57);
}

TEST_F(PreviewPlaybackTest, BeginEndAndTheAnimationDialogsFrame) {
    p.End();
    EXPECT_EQ(p.Frame(), 60);
    p.Begin();
    EXPECT_EQ(p.Frame(), 0);
    p.ShowFrame(30);
    EXPECT_TRUE(p.Paused());
    // Frame 30 at 15 a second is 2 seconds in.
    EXPECT_FLOAT_EQ(p.Time(), 2.0f);
    Wait(1000);
    EXPECT_EQ(p.Frame(), 30);
    // Goes on from the frame shown, without the paused second: 30 + 15 = 45.
    p.Resume(now);
    Wait(1000);
    EXPECT_EQ(p.Frame(), 45);
    p.Clear();
    EXPECT_FALSE(p.Animated());
    EXPECT_EQ(p.Frame(), 0);
}

} // namespace
