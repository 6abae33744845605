/*
 * Turns one macro step into an ordered list of key presses and releases, and sends them one at a
 * time as Qt key events. Which modifiers count as held is worked out from the step's progress
 * bits. Nothing here changes those bits, so the caller has to record an event's bit in the step
 * before going on to the next.
 */
#include "Qvt/makro/makro_keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "platform/window/text.h"

namespace {

// Windows virtual key codes, the numbering that the steps and events use throughout.
constexpr int kVkShift = 16;
constexpr int kVkCtrl = 17;
constexpr int kVkAlt = 18;

struct Sequence {
  int progressBit;
  int modifier;  // 0: the key itself
  bool down;
};
// The order matters: modifiers go down before the key and come up after it in reverse. Shift+Ctrl
// with a key gives 16 down, 17 down, key down, key up, 17 up, 16 up.
constexpr Sequence kSequence[] = {
    {kProgressAltDown, kMakroAlt, true},    {kProgressShiftDown, kMakroShift, true},
    {kProgressCtrlDown, kMakroCtrl, true},  {kProgressKeyDown, 0, true},
    {kProgressKeyUp, 0, false},             {kProgressCtrlUp, kMakroCtrl, false},
    {kProgressShiftUp, kMakroShift, false}, {kProgressAltUp, kMakroAlt, false},
};

// Anything but Alt and Shift counts as Ctrl, so a caller must rule out 0 first.
int VirtualKeyOf(int modifier) {
  switch (modifier) {
    case kMakroAlt: return kVkAlt;
    case kMakroShift: return kVkShift;
    default: return kVkCtrl;
  }
}

// 0 means the key is no modifier; callers use this as the test.
int ModifierOf(int virtualKey) {
  switch (virtualKey) {
    case kVkAlt: return kMakroAlt;
    case kVkShift: return kMakroShift;
    case kVkCtrl: return kMakroCtrl;
    default: return 0;
  }
}

int DownBit(int modifier) {
  return modifier == kMakroAlt ? kProgressAltDown
         : modifier == kMakroShift ? kProgressShiftDown : kProgressCtrlDown;
}

int UpBit(int modifier) {
  return modifier == kMakroAlt ? kProgressAltUp
         : modifier == kMakroShift ? kProgressShiftUp : kProgressCtrlUp;
}

// A modifier is held when the step asks for it, its press is in the progress and its release is
// not.
Qt::KeyboardModifiers HeldModifiers(const MakroMessage& step, int progress) {
  Qt::KeyboardModifiers held;
  const std::pair<int, Qt::KeyboardModifier> pairs[] = {{kMakroAlt, Qt::AltModifier},
                                                        {kMakroShift, Qt::ShiftModifier},
                                                        {kMakroCtrl, Qt::ControlModifier}};
  for (const auto& [modifier, qt] : pairs) {
    if ((step.modifiers & modifier) != 0 && (progress & DownBit(modifier)) != 0 &&
        (progress & UpBit(modifier)) == 0) {
      held |= qt;
    }
  }
  return held;
}

// Qt's codes for Latin letters are those of the capitals, so 'a' (97) becomes 65, which is
// Qt::Key_A. A character that converts to nothing gives 0.
int QtKeyOfCharacter(unsigned char character) {
  const QString text = qvtwin::ToQString(std::string(1, static_cast<char>(character)));
  if (text.isEmpty()) return 0;
  return text.at(0).toUpper().unicode();
}

}  // namespace

// A step without modifiers gives just two events, the key down and up. Each event carries the
// progress bit that stands for it.
std::vector<MakroKeyEvent> MakroKeyEvents(const MakroMessage& step) {
  std::vector<MakroKeyEvent> events;
  for (const Sequence& s : kSequence) {
    if (s.modifier == 0) {
      events.push_back({s.progressBit, step.virtualKey, s.down});
    } else if ((step.modifiers & s.modifier) != 0) {
      events.push_back({s.progressBit, VirtualKeyOf(s.modifier), s.down});
    }
  }
  return events;
}

// Tells whether this release is still owed: the press is recorded and the release is not. For a
// key that is no modifier the answer is false.
bool IsMakroModifierHeld(const MakroMessage& step, const MakroKeyEvent& release) {
  const int modifier = ModifierOf(release.virtualKey);
  return modifier != 0 && (step.progress & DownBit(modifier)) != 0 &&
         (step.progress & UpBit(modifier)) == 0;
}

// Digits and capital letters have their ASCII codes here, and 112 to 123 are F1 to F12, so 116
// gives F5. A code not listed gives 0, which SendMakroKeyEvent still sends unless the step has a
// character.
int QtKeyOfVirtualKey(int virtualKey) {
  if (virtualKey >= '0' && virtualKey <= '9') return Qt::Key_0 + (virtualKey - '0');
  if (virtualKey >= 'A' && virtualKey <= 'Z') return Qt::Key_A + (virtualKey - 'A');
  if (virtualKey >= 112 && virtualKey <= 123) return Qt::Key_F1 + (virtualKey - 112);
  switch (virtualKey) {
    case 8: return Qt::Key_Backspace;
    case 9: return Qt::Key_Tab;
    case 13: return Qt::Key_Return;
    case kVkShift: return Qt::Key_Shift;
    case kVkCtrl: return Qt::Key_Control;
    case kVkAlt: return Qt::Key_Alt;
    case 27: return Qt::Key_Escape;
    case 32: return Qt::Key_Space;
    case 33: return Qt::Key_PageUp;
    case 34: return Qt::Key_PageDown;
    case 35: return Qt::Key_End;
    case 36: return Qt::Key_Home;
    case 37: return Qt::Key_Left;
    case 38: return Qt::Key_Up;
    case 39: return Qt::Key_Right;
    case 40: return Qt::Key_Down;
    case 45: return Qt::Key_Insert;
    case 46: return Qt::Key_Delete;
    default: return 0;
  }
}

void SendMakroKeyEvent(const MakroMessage& step, const MakroKeyEvent& event, QWidget* target) {
  if (target == nullptr) return;
  // The second test covers a step whose own key is a modifier, such as 17 alone.
  const bool isKey = ModifierOf(event.virtualKey) == 0 || event.virtualKey == step.virtualKey;
  // A modifier's own press already carries it; its release no longer does.
  const int progress = step.progress | event.progressBit;
  const Qt::KeyboardModifiers modifiers = HeldModifiers(step, progress);
  int key = QtKeyOfVirtualKey(event.virtualKey);
  QString text;
  // The character wins over the key table, so signs the table lacks still get a key and a text.
  // The modifiers' own events never take this path unless the modifier is the step's key.
  if (isKey && step.character != 0) {
    key = QtKeyOfCharacter(step.character);
    text = qvtwin::ToQString(std::string(1, static_cast<char>(step.character)));
  } else if (isKey && event.virtualKey == 13) {
    // Return and Tab get the text a real keyboard would send with them, even when the step has no
    // character.
    text = QStringLiteral("\r");
  } else if (isKey && event.virtualKey == 9) {
    text = QStringLiteral("\t");
  }
  QKeyEvent keyEvent(event.down ? QEvent::KeyPress : QEvent::KeyRelease, key, modifiers,
                     static_cast<quint32>(step.scanCode), static_cast<quint32>(event.virtualKey), 0,
                     text);
  // sendEvent delivers before it returns, so the event may live on the stack; posting it would
  // need one from the heap.
  QCoreApplication::sendEvent(target, &keyEvent);
}
