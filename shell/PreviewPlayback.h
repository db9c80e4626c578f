#pragma once
// The Preview Window's playback: the frame of an animated model at 15 frames
// a second, moved by the timer, the toolbar buttons and the scroll bar. It
// knows nothing of windows or models: the window hands it the time in
// milliseconds and shows what it says, so it runs the same under a fake clock.
#include <cstdint>

class PreviewPlayback {
public:
    static constexpr int FramesPerSecond = 15;
    static constexpr int PageFrames = 75;

    // A model animated for `lengthSeconds`: frame 0, playing, not looping.
    void Start(float lengthSeconds, std::uint32_t now);
    // Nothing plays (a model without animation).
    void Clear();

    int Frame() const { return frame_; }
    int LastFrame() const { return lastFrame_; }
    float Time() const { return static_cast<float>(frame_) / FramesPerSecond; }
    bool Animated() const { return animated_; }
    bool Paused() const { return paused_; }
    bool Looping() const { return looping_; }
    bool Tracking() const { return tracking_; }
    bool PlayDown() const { return playDown_; }
    bool StopDown() const { return stopDown_; }
    bool PauseDown() const { return pauseDown_; }
    bool Dirty() const { return dirty_; }
    void SetDirty() { dirty_ = true; }
    void Drawn() { dirty_ = false; }

    // The timer's advance by the clock: true when the view must be drawn.
    bool Tick(std::uint32_t now);

    // The toolbar.
    void Begin();
    void Stop();
    void Play(std::uint32_t now);
    void End();
    void SetLoop(bool on, std::uint32_t now);
    void SetPause(bool down, std::uint32_t now);
    // A model whose animation keeps its own time (its animation groups): the
    // frame shows that time.
    void Follow(float seconds);
    // The frame set from outside (the Animation dialog): playback pauses there.
    void ShowFrame(int frame);
    // Playback goes on from the frame it holds (the Animation dialog's -1);
    // the clock restarts, so the time spent paused is not played through.
    void Resume(std::uint32_t now);
    // Key 0: back to frame 0 and the clock restarted.
    void Restart(std::uint32_t now);

    // The scroll bar: lines of 1, pages of 75, the thumb.
    void LineLeft();
    void LineRight();
    void PageLeft();
    void PageRight();
    void Track(int frame);
    void EndTrack(std::uint32_t now);

private:
    void Clamp();

    bool animated_ = false;
    int frame_ = 0;
    int lastFrame_ = 0;
    std::uint32_t startTime_ = 0;
    bool paused_ = false;
    bool stopped_ = false; // the pause is "Stop"'s: "Play" starts over
    bool looping_ = false;
    bool tracking_ = false;
    bool dirty_ = true;
    bool playDown_ = false, stopDown_ = false, pauseDown_ = false;
};
