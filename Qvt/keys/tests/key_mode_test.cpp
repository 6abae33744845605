// The key mode of mask windows and the key field editor: stepping through keys, taking
// fields and the function keys per application kind, page and mode. The key editor's
// window, driven by keys through the key filter, is tested where the program opens it.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "Qvt/keys/key_field_editor.h"
#include "Qvt/keys/key_highlight.h"
#include "Qvt/keys/tests/fake_mask_host.h"
#include "platform/window/gui_thread.h"
#include "platform/window/keys.h"
#include "platform/window/testing/gui_app.h"

namespace {

using keystest::FakeMaskHost;

constexpr int kF2 = qvtwin::kVkF1 + 1;

// Counts warning sounds while it lives.
class BeepCounter {
 public:
  BeepCounter() { previous_ = qvtwin::SetBeepHook([this] { ++beeps; }); }
  ~BeepCounter() { qvtwin::SetBeepHook(previous_); }
  int beeps = 0;

 private:
  std::function<void()> previous_;
};

// Three keys: KDNR; NAME+ORT (NAME continues with ORT, which ends the key); ABC.
FakeMaskHost ThreeKeyMask() {
  FakeMaskHost host;
  host.keys = {"KDNR,u", "NAME+ORT,d", "ABC,Dn"};
  host.layout = {"KDNR", "NAME", "ORT", "ZUSATZ", "ABC"};
  return host;
}

TEST(KeyFieldEditor, F10AndF4StopAtTheFirstAndLastKeyWithABeep) {
  FakeMaskHost host = ThreeKeyMask();
  KeyFieldEditor editor(host, nullptr);
  BeepCounter beep;
  editor.SetKey(1);
  EXPECT_EQ(editor.CurrentKeyField(), "KDNR");
  editor.OnKeyCommand(kF2, shellcmd::kBackTab);
  EXPECT_EQ(beep.beeps, 1);
  EXPECT_EQ(editor.CurrentKey(), 1);
  editor.OnKeyCommand(kF2, shellcmd::kTab);
  editor.OnKeyCommand(kF2, shellcmd::kTab);
  EXPECT_EQ(editor.CurrentKey(), 3);
  EXPECT_EQ(editor.CurrentKeyField(), "ABC");
  editor.OnKeyCommand(kF2, shellcmd::kTab);
  EXPECT_EQ(beep.beeps, 2);
  EXPECT_EQ(editor.CurrentKey(), 3);
  EXPECT_EQ(host.focused.back(), "ABC");
  // Keys marked "n" are not highlighted.
  EXPECT_EQ(editor.Highlighted(), (std::vector<std::string>{"KDNR", "NAME", "ORT"}));
  EXPECT_TRUE(host.requests.empty());
  // The focus control heard every command first.
  EXPECT_EQ(host.control.commands.size(), 4u);
}

TEST(KeyFieldEditor, F2FollowsTheKeyOrHandsItToTheWorker) {
  struct Case {
    const char* what;
    int key;
    std::map<std::string, int> flags;
    int accepts;
    int positions;
    int expected_key;
    const char* expected_field;
    bool posted;
    int beeps;
  } cases[] = {
      {"without flag 16 the worker gets request 16", 1, {}, 1, 0, 1, "KDNR", true, 0},
      {"flag 16 goes on with the following field", 2, {{"NAME", 16}}, 1, 0, 2, "ORT", false, 0},
      {"a follower with flag 64 moves to the next key", 2, {{"NAME", 16}, {"ORT", 64}}, 1, 0, 3, "ABC", false, 0},
      {"a follower with flag 2 moves to the next key", 2, {{"NAME", 16}, {"ORT", 2}}, 1, 0, 3, "ABC", false, 0},
      {"at the last key the move beeps", 3, {{"ABC", 16}}, 1, 0, 3, "ABC", false, 1},
      {"a refused value beeps and stays", 2, {{"NAME", 16}}, 0, 0, 2, "NAME", false, 1},
      {"key 1 of a mask with positions may stay empty", 1, {}, 0, 2, 1, "KDNR", true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeMaskHost host = ThreeKeyMask();
    host.flags = c.flags;
    host.control.accepts = c.accepts;
    host.positions = c.positions;
    KeyFieldEditor editor(host, nullptr);
    BeepCounter beep;
    editor.SetKey(c.key);
    editor.OnKeyCommand(kF2, shellcmd::kEnter);
    EXPECT_EQ(editor.CurrentKey(), c.expected_key);
    EXPECT_EQ(editor.CurrentKeyField(), c.expected_field);
    EXPECT_EQ(host.requests.size(), c.posted ? 1u : 0u);
    if (c.posted) {
      EXPECT_EQ(host.requests[0], std::make_pair(kF2, shellcmd::kEnter));
    }
    EXPECT_EQ(beep.beeps, c.beeps);
  }
}

TEST(KeyFieldEditor, WithoutAFocusControlCommandsGoToTheWorker) {
  FakeMaskHost host = ThreeKeyMask();
  host.hasControl = false;
  KeyFieldEditor editor(host, nullptr);
  editor.SetKey(2);
  EXPECT_EQ(editor.OnKeyCommand(kF2, 0), 1);
  EXPECT_EQ(editor.OnKeyCommand(kF2, shellcmd::kTab), 1);
  EXPECT_EQ(host.requests, (std::vector<std::pair<int, int>>{{kF2, shellcmd::kTab}}));
  EXPECT_EQ(editor.CurrentKey(), 2);
}

TEST(MaskKeyMode, StartKeyModeHighlightsTheKeysAndFocusesTheGivenKey) {
  FakeMaskHost host = ThreeKeyMask();
  MaskKeyMode mode(host, nullptr);
  mode.StartKeyMode(2);
  EXPECT_TRUE(mode.InKeyMode());
  EXPECT_EQ(mode.CurrentKeyField(), "NAME");
  EXPECT_EQ(host.focused, (std::vector<std::string>{"NAME"}));
  EXPECT_EQ(host.highlighted.size(), 3u);
  EXPECT_EQ(host.enabled.front(), "");  // all controls first
  EXPECT_EQ(host.kicks, 1);

  // F2: a refused value beeps and is taken here unless the first key is filled; else the
  // focus moves on and the key goes on to the application, which reads by it.
  BeepCounter beep;
  host.control.accepts = 0;
  EXPECT_TRUE(mode.OnKeyModeCommand(shellcmd::kEnter));
  EXPECT_EQ(beep.beeps, 1);
  EXPECT_EQ(host.focused.back(), "NAME");
  host.set["KDNR"] = true;
  EXPECT_FALSE(mode.OnKeyModeCommand(shellcmd::kEnter));
  EXPECT_EQ(host.focused.back(), "ORT");
  EXPECT_EQ(beep.beeps, 1);
  // Outside page 1 the key commands are not the key mode's.
  host.page = 2;
  EXPECT_FALSE(mode.OnKeyModeCommand(shellcmd::kTab));
  EXPECT_EQ(mode.CurrentKey(), 2);
  // The window asks for nothing itself: it hands on what the key mode leaves.
  EXPECT_TRUE(host.requests.empty());

  FakeMaskHost other = ThreeKeyMask();
  MaskKeyMode no_key(other, nullptr);
  no_key.StartKeyMode(0);
  EXPECT_EQ(other.windowFocused, 1);
  EXPECT_TRUE(other.highlighted.empty());
}

TEST(MaskKeyMode, FunctionKeysFollowTheApplicationKindAndTheMode) {
  LoadKeyTable();
  struct Case {
    int kind;
    bool may_write;
    bool extended;
    bool key_mode;
    int page;
    std::vector<int> commands;  // front first: the last added first
  } cases[] = {
      {1, true, false, false, 1, {162, 172, 136, 165}},
      {1, true, false, false, 2, {162, 172, 136, 164}},  // back to page 1
      {1, false, true, false, 1, {162, 172, 144, 165}},
      {3, true, false, false, 1, {179, 162, 172, 136, 165}},
      {2, true, false, false, 1, {167, 162, 158, 144, 165, 163}},
      {1, true, false, true, 1, {163}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " page " << c.page);
    FakeMaskHost host = ThreeKeyMask();
    host.pages = 2;
    host.kind = c.kind;
    host.mayWrite = c.may_write;
    host.extended = c.extended;
    MaskKeyMode mode(host, nullptr);
    if (c.key_mode) mode.StartKeyMode(1);
    mode.BuildFunctionKeys(c.page);
    std::vector<int> commands;
    for (FKeyDef* def : mode.FunctionKeys().Items()) commands.push_back(def->command);
    EXPECT_EQ(commands, c.commands);
  }
}

TEST(KeyHighlight, AHighlightedControlTurnsLightBlueAndGetsItsOwnColourBack) {
  qvtwin::testing::EnsureGuiApplication();
  QLineEdit field;
  QPalette own = field.palette();
  own.setColor(QPalette::Base, QColor(1, 2, 3));
  field.setPalette(own);
  SetKeyHighlight(field, true);
  SetKeyHighlight(field, true);  // twice: still one saved palette
  EXPECT_TRUE(HasKeyHighlight(field));
  EXPECT_EQ(field.palette().color(QPalette::Base), QColor(210, 210, 255));
  SetKeyHighlight(field, false);
  EXPECT_FALSE(HasKeyHighlight(field));
  EXPECT_EQ(field.palette().color(QPalette::Base), QColor(1, 2, 3));
}

}  // namespace
