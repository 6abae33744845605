// The commands and states of a record run and the call-back codes with which a run tells
// its parent window (and a driver tells the run) what happens.
#pragma once

#include <cstdint>

#include "Qvt/record_codes.h"

// What the loop is told to do next; any thread sets it (CQVTLoop::SetCommand).
enum class LoopCommand : std::int32_t {
  Pause = 0,
  First = 1,
  Last = 2,
  Goto = 3,
  Next = 4,
  Previous = 5,
  Finish = 6,
  Abort = 7,
  DeleteNext = 8,
};

// Where the loop stands; only the loop thread writes it.
enum class LoopState : std::int32_t {
  NoNext = 0,
  NoPrevious = 1,
  NothingRead = 2,
  NoSortIndex = 3,
  Finished = 4,
  Aborted = 5,
  Skipped = 6,
  Read = 7,
  Ready = 8,
  Paused = 9,
};

// Events offered to the parent window (CallMeBack::Call (code, argument, 0)).
inline constexpr int kEventLoopAborted = 4115;
inline constexpr int kMsgStartRun = 4116;  // to the report dialog: 1 prepare and resume, 0 release
inline constexpr int kEventLoopStart = 4117;
inline constexpr int kEventLoopPaused = 4118;
inline constexpr int kEventLoopFinished = 4119;
inline constexpr int kEventNothingRead = 4120;
inline constexpr int kEventRecordRead = 4121;
// kEventRecordReady (4122) is in Qvt/record_codes.h: owners of chosen records share it.
inline constexpr int kEventNoNextRecord = 4123;
inline constexpr int kEventNoPreviousRecord = 4124;
inline constexpr int kEventRecordSkipped = 4125;
inline constexpr int kEventSortIndexFault = 4126;
inline constexpr int kMsgCloseRun = 4128;  // to the run's own window: close and release

// Numbers of the message file's texts that the default reactions show.
inline constexpr int kMessageSortIndexFault = 13;
inline constexpr int kMessageNothingRead = 14;

// The progress window's controls.
inline constexpr int kControlReadText = 1110;
inline constexpr int kControlFoundText = 1111;
inline constexpr int kControlCancel = 502;
