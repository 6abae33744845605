// Copy, cut and paste of a mask window: on selected fields in edit mode, else through the
// focused field control.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Qvt/frames/mask_clipboard.h"

namespace {

// Records the commands it is given by name; the "can" questions answer yes.
class FakeControl : public FieldControl {
 public:
  // Records commands but not GetText and SetText; what was read or written shows in text instead.
  // An empty calls list therefore does not rule out a change of text.
  explicit FakeControl(CString text = CString()) : text(std::move(text)) {}
  void Cut() override { calls.push_back("Cut"); }
  void Copy() override { calls.push_back("Copy"); }
  void Paste() override { calls.push_back("Paste"); }
  bool CanPaste() override {
    calls.push_back("CanPaste");
    return true;
  }
  void GetText(CString& shown) override { shown = text; }
  void SetText(const CString& typed) override { text = typed; }
  void Select(int how) override { calls.push_back("Select " + std::to_string(how)); }
  void Detach() override {}
  CString text;
  std::vector<std::string> calls;
};

// Stands in for the system clipboard: the three callbacks read board, write board and count the
// reported changes. They capture only this, so a test can set board directly before a paste.
struct ClipboardFixture : ::testing::Test {
  MaskClipboard clipboard{{
      [this](CString& text) {
        text = board;
        return true;
      },
      [this](const CString& text) { board = text; },
      [this] { ++changes; },
  }};
  CString board;
  int changes = 0;
};

TEST_F(ClipboardFixture, WithoutASelectionTheFocusedFieldGetsTheCommands) {
  FakeControl focus;
  // SetState takes the selected fields with their editable flags, then edit mode, then the focused
  // control. Edit mode is on here, but with nothing selected the commands still go to the focus.
  // The board stays empty because copying is left to the control itself.
  clipboard.SetState({}, true, &focus);
  clipboard.Copy();
  clipboard.Cut();
  clipboard.Paste();
  clipboard.Undo();
  EXPECT_TRUE(clipboard.CanPaste());
  // A mask field has no undo: it is not asked.
  EXPECT_EQ(focus.calls, (std::vector<std::string>{"Copy", "Cut", "Paste", "CanPaste"}));
  EXPECT_TRUE(board.empty());
  clipboard.SetState({}, true, nullptr);
  EXPECT_FALSE(clipboard.CanCopy());
  EXPECT_FALSE(clipboard.CanUndo());
}

TEST_F(ClipboardFixture, CopyAndCutJoinTheEditableSelectedFields) {
  FakeControl name("Meier"), locked("intern"), town("Bonn");
  // The locked field is passed over by both commands: its text is neither joined nor cleared.
  // Lines are joined with CR LF in selection order, with none after the last.
  clipboard.SetState({{&name, true}, {&locked, false}, {&town, true}}, true, nullptr);
  EXPECT_TRUE(clipboard.CanCopy());
  clipboard.Copy();
  EXPECT_EQ(board, "Meier\r\nBonn");
  EXPECT_EQ(name.text, "Meier");
  clipboard.Cut();
  EXPECT_EQ(board, "Meier\r\nBonn");
  EXPECT_TRUE(name.text.empty());
  EXPECT_EQ(locked.text, "intern");
  EXPECT_TRUE(town.text.empty());
}

TEST_F(ClipboardFixture, ATwoLinePasteOntoThreeSelectedFieldsFillsTwo) {
  FakeControl first("a"), second("b"), third("c");
  clipboard.SetState({{&first, true}, {&second, true}, {&third, true}}, true, nullptr);
  // The closing line break does not count as a third, empty line; otherwise the third field would
  // be cleared. Two fields are filled, and two changes are reported.
  board = "Meier\r\nBonn\r\n";
  clipboard.Paste();
  EXPECT_EQ(first.text, "Meier");
  EXPECT_EQ(second.text, "Bonn");
  EXPECT_EQ(third.text, "c");
  EXPECT_EQ(first.calls.back(), "Select 0");  // taken over whole
  EXPECT_TRUE(third.calls.empty());
  EXPECT_EQ(changes, 2);
}

TEST_F(ClipboardFixture, OutsideEditModeASelectionIsLeftToTheFocusedField) {
  FakeControl selected("x"), focus;
  // With edit mode off the selected field is ignored although it is marked editable, and the
  // focused control receives the paste.
  clipboard.SetState({{&selected, true}}, false, &focus);
  board = "neu";
  clipboard.Paste();
  EXPECT_EQ(selected.text, "x");
  EXPECT_EQ(focus.calls, std::vector<std::string>{"Paste"});
}

}  // namespace
