// One step of a keyboard macro as the player queues it. Texts are 1252.
#pragma once

#include <string>

enum MakroKind : int {
  kMakroKeyStroke = 1,
  kMakroMenu = 2,
  kMakroExec = 3,
  kMakroMessage = 4,
  kMakroInput = 5,
  kMakroComment = 6,  // never queued
  kMakroEmpty = 7,    // put behind a step by the single-step dialog
};

// Modifier bits of a key stroke.
inline constexpr int kMakroAlt = 1;
inline constexpr int kMakroShift = 2;
inline constexpr int kMakroCtrl = 4;

// Playback progress of a key stroke: one bit per event already delivered.
inline constexpr int kProgressAltDown = 8;
inline constexpr int kProgressShiftDown = 16;
inline constexpr int kProgressCtrlDown = 32;
inline constexpr int kProgressKeyDown = 64;
inline constexpr int kProgressKeyUp = 128;
inline constexpr int kProgressCtrlUp = 256;
inline constexpr int kProgressShiftUp = 512;
inline constexpr int kProgressAltUp = 1024;
inline constexpr int kProgressComplete = 2048;

struct MakroMessage {
  int kind = kMakroEmpty;
  std::string text;  // a key stroke's display text, else the step's argument
  int modifiers = 0;
  int virtualKey = 0;
  int scanCode = 0;
  int progress = 0;
  // For a key stroke typed as a character: the character (0 for a named key).
  unsigned char character = 0;
};
