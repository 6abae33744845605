// Copy, cut and paste of a mask window: on selected fields in edit mode, else through the
// focused field control.
#include <gtest/gtest.h>

#include <vector>

#include "Qvt/frames/mask_clipboard.h"

namespace {

class FakeControl : public CallMeBack {
 public:
  explicit FakeControl(CString text = CString()) : text(std::move(text)) {}
  intptr_t Call(int code, void* first, void*) override {
    codes.push_back(code);
    if (code == kFieldGetText) *static_cast<CString*>(first) = text;
    if (code == kFieldSetText) text = *static_cast<CString*>(first);
    return answer;
  }
  CString text;
  std::vector<int> codes;
  intptr_t answer = 1;
};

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
  clipboard.SetState({}, true, &focus);
  clipboard.Copy();
  clipboard.Cut();
  clipboard.Paste();
  clipboard.Undo();
  EXPECT_TRUE(clipboard.CanPaste());
  EXPECT_EQ(focus.codes, (std::vector<int>{kFieldCopy, kFieldCut, kFieldPaste, kFieldUndo,
                                            kFieldCanPaste}));
  EXPECT_TRUE(board.empty());
  clipboard.SetState({}, true, nullptr);
  EXPECT_FALSE(clipboard.CanCopy());
  EXPECT_FALSE(clipboard.CanUndo());
}

TEST_F(ClipboardFixture, CopyAndCutJoinTheEditableSelectedFields) {
  FakeControl name("Meier"), locked("intern"), town("Bonn");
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
  board = "Meier\r\nBonn\r\n";
  clipboard.Paste();
  EXPECT_EQ(first.text, "Meier");
  EXPECT_EQ(second.text, "Bonn");
  EXPECT_EQ(third.text, "c");
  EXPECT_EQ(first.codes.back(), kFieldTakeOver);
  EXPECT_TRUE(third.codes.empty());
  EXPECT_EQ(changes, 2);
}

TEST_F(ClipboardFixture, OutsideEditModeASelectionIsLeftToTheFocusedField) {
  FakeControl selected("x"), focus;
  clipboard.SetState({{&selected, true}}, false, &focus);
  board = "neu";
  clipboard.Paste();
  EXPECT_EQ(selected.text, "x");
  EXPECT_EQ(focus.codes, std::vector<int>{kFieldPaste});
}

}  // namespace
