/*
 * Holds the current frame of one animation and the pressed state of its buttons, moved by clock
 * readings and user actions. Start sets the length and the start time; Tick then compares the
 * clock with that start time, wraps or stops at the end, and reports whether to draw. A change of
 * frame marks the view dirty until Drawn clears the mark.
 */
#include "shell/PreviewPlayback.h"

#include <algorithm>
#include <cmath>

void PreviewPlayback::Start(float lengthSeconds, std::uint32_t now) {
    animated_ = true;
    // Rounded to the nearest frame and kept from going negative: 2.5 seconds give 37.5, so the
    // last frame is 38.
    lastFrame_ = std::max(0, static_cast<int>(std::lround(lengthSeconds * FramesPerSecond)));
    frame_ = 0;
    startTime_ = now;
    paused_ = stopped_ = tracking_ = false;
    playDown_ = true;
    stopDown_ = pauseDown_ = false;
    dirty_ = true;
}

void PreviewPlayback::Clear() {
    *this = PreviewPlayback();
}

void PreviewPlayback::Clamp() {
    frame_ = std::clamp(frame_, 0, lastFrame_);
}

bool PreviewPlayback::Tick(std::uint32_t now) {
    if (!animated_) return dirty_;
    // At the last frame, in a pause or during a thumb drag the clock moves nothing; the end check
    // below then runs just for a pending redraw.
    if (frame_ < lastFrame_ && !paused_ && !tracking_) {
        frame_ += static_cast<int>(static_cast<double>(now - startTime_) * 0.015);
        startTime_ = now;
        dirty_ = true;
    } else if (!dirty_) {
        return false;
    }
    if (frame_ >= lastFrame_) {
        if (looping_) {
            frame_ = 0;
        } else {
            frame_ = lastFrame_;
            playDown_ = false;
        }
    }
    return true;
}

void PreviewPlayback::Begin() {
    frame_ = 0;
    dirty_ = true;
}

void PreviewPlayback::Stop() {
    stopDown_ = true;
    playDown_ = pauseDown_ = false;
    // The frame stays where it is; stopped_ beside paused_ is what makes the next Play begin at 0.
    paused_ = stopped_ = true;
    dirty_ = true;
}

void PreviewPlayback::Play(std::uint32_t now) {
    // A pause from "Pause" resumes where it stopped; "Stop" starts over.
    if (!paused_ || stopped_) frame_ = 0;
    startTime_ = now;
    paused_ = stopped_ = false;
    playDown_ = true;
    stopDown_ = pauseDown_ = false;
    dirty_ = true;
}

void PreviewPlayback::End() {
    frame_ = lastFrame_;
    dirty_ = true;
}

void PreviewPlayback::SetLoop(bool on, std::uint32_t now) {
    looping_ = on;
    if (on) startTime_ = now;
}

void PreviewPlayback::SetPause(bool down, std::uint32_t now) {
    if (!playDown_) return;
    pauseDown_ = down;
    if (down) {
        paused_ = true;
        stopped_ = false;
    } else {
        startTime_ = now;
        paused_ = false;
    }
}

void PreviewPlayback::Follow(float seconds) {
    frame_ = static_cast<int>(std::lround(seconds * FramesPerSecond));
    dirty_ = true;
}

void PreviewPlayback::ShowFrame(int frame) {
    frame_ = frame;
    paused_ = true;
    dirty_ = true;
}

void PreviewPlayback::Resume(std::uint32_t now) {
    paused_ = stopped_ = false;
    startTime_ = now;
    dirty_ = true;
}

void PreviewPlayback::Restart(std::uint32_t now) {
    frame_ = 0;
    startTime_ = now;
    dirty_ = true;
}

void PreviewPlayback::LineLeft() {
    frame_ = std::max(frame_ - 1, 0);
    dirty_ = true;
}

void PreviewPlayback::LineRight() {
    ++frame_;
    Clamp();
    dirty_ = true;
}

void PreviewPlayback::PageLeft() {
    // From frame 80 a page back gives 5; from 75 or below it gives 0.
    frame_ = frame_ <= PageFrames ? 0 : frame_ - PageFrames;
    dirty_ = true;
}

void PreviewPlayback::PageRight() {
    frame_ += PageFrames;
    Clamp();
    dirty_ = true;
}

void PreviewPlayback::Track(int frame) {
    frame_ = frame;
    Clamp();
    tracking_ = true;
    dirty_ = true;
}

void PreviewPlayback::EndTrack(std::uint32_t now) {
    tracking_ = false;
    startTime_ = now;
    dirty_ = true;
}
