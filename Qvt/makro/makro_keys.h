// How a key stroke of a macro reaches the program: its events in order (Alt, Shift and
// Ctrl pressed around the key and released in reverse order), each a QKeyEvent sent to
// the widget the player chose (the focus widget as a rule). Virtual keys map to Qt keys by a table;
// characters carry their text. GUI thread.
#pragma once

#include <vector>

#include "Qvt/makro/makro_step.h"

class QWidget;

struct MakroKeyEvent {
  int progressBit;  // kProgressAltDown ...
  int virtualKey;   // 18 Alt, 16 Shift, 17 Ctrl or the step's key
  bool down;
};

// The events of the step that its modifiers call for.
std::vector<MakroKeyEvent> MakroKeyEvents(const MakroMessage& step);
// Whether the modifier of a release event is still down after the step's progress.
bool IsMakroModifierHeld(const MakroMessage& step, const MakroKeyEvent& release);
// Sends one event to target (nothing without one); the modifiers it carries follow the
// step's progress.
void SendMakroKeyEvent(const MakroMessage& step, const MakroKeyEvent& event, QWidget* target);
// The Qt key of a virtual key (0 when none).
int QtKeyOfVirtualKey(int virtualKey);
