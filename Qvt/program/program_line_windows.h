// ProgramLineWindows: the line-item windows of documents in the program. While it lives
// it installs the opener of the record maintenance's line window: when a document first
// enters its line items, a QVTPosWnd opens beside the application's mask window with the
// layout of its mask's line groups. The window's keys, scroll bar and clicks, editor text
// and pastes reach the maintenance's worker as requests (16, 23, 21, the editor's text,
// 7); the window closes with the maintenance or with the mask window.
//
// The worker never waits for the GUI thread here: opening, showing and closing are queued
// to it, so a GUI thread that waits for the worker (a close, a test) cannot deadlock with
// a document entering its lines.
//
// Threads: constructed and destroyed on the GUI thread; the opener runs on workers.
#pragma once

#include "Qvt/program/export.h"

class QMdiSubWindow;

class QVT_PROGRAM_API ProgramLineWindows {
 public:
  ProgramLineWindows();
  ~ProgramLineWindows();
  ProgramLineWindows(const ProgramLineWindows&) = delete;
  ProgramLineWindows& operator=(const ProgramLineWindows&) = delete;

  // The frame's paste (Ctrl+V, Shift+Ins, the menu) while a line window has the focus: the
  // window pastes itself, so that several lines become text lines. False (nothing done)
  // when no line window has the focus. GUI thread only.
  static bool PasteIntoFocusWindow();
  // The mask window of the line window that has the focus: the lines are the mask
  // window's, so its help is theirs. Null when no line window has the focus. GUI thread
  // only.
  static QMdiSubWindow* FocusMaskWindow();
};
