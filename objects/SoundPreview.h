#pragma once
// Playing sound files for the user: the preview of the sound pickers and the
// dialogue editor (one file at a time, in the background, until stopped or
// replaced) and the short play of a sound generator's sound in the Sound Gen
// window. Both go through the machine's sound output (platform/SoundOutput.h).
#include <string>

// Starts playing a file, given below the game folder ("Data Files\Sound\x.wav")
// or absolute, and returns at once. Nothing happens for an empty path, a file
// that does not exist or a folder. A preview already playing is stopped
// first. "Sound Error: Can not create filter graph." when there is no player,
// "Sound Error: Can not play file. %s" (the absolute path) when the file does
// not play.
void PlaySoundFile(const char* path);
// Stops any preview and releases the player.
void StopSoundFile();
// A sound record's file ("Data Files\Sound\" + its file name) played once in
// the background; nothing when the output is busy or the file is missing.
void PlayShortSound(const char* path);

// The absolute host path the preview asks the output to play.
std::string SoundPreviewPath(const char* path);
