// The typed controls of dialogs: the text kept for the owner, the width from letters "M",
// and function keys that reach the enclosing window as commands.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <utility>
#include <vector>

#include "Qvt/windows/app/typed_controls.h"
#include "Qvt/keys/command_table.h"
#include "Qvt/keys/key_filter.h"
#include "field_fixture.h"
#include "platform/window/keys.h"

namespace {

class RecordingKeyHost : public FunctionKeyHost {
 public:
  // The window's keys: the global table with F2 bound to "SPEIC" (136), as a function-key
  // list of a window binds it.
  RecordingKeyHost() : keys(GlobalKeyTable()) { keys[22] = GetFKeyDef(136); }
  const KeyTable& Keys() const override { return keys; }
  bool IsBusy() const override { return false; }
  void SendKeyCommand(int virtualKey, int command) override { sent.emplace_back(virtualKey, command); }
  QWidget* FocusControlWidget() const override { return nullptr; }
  KeyTable keys;
  std::vector<std::pair<int, int>> sent;
};

class Typed : public FieldPage {};

TEST_F(Typed, TheEditFieldsTextIsTakenWhenItLosesTheFocus) {
  auto* edit = new QVTTypedEdit(page.get());
  edit->CreateAt(QPoint(1, 1), 20, 7, "alt", false);
  auto* other = new QLineEdit(page.get());
  other->show();
  edit->setFocus();
  QApplication::processEvents();
  edit->selectAll();
  QTest::keyClicks(edit, "neu");
  EXPECT_EQ(edit->Text(), "alt");
  other->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(edit->Text(), "neu");
  EXPECT_EQ(edit->OwnerValue(), 7);
}

TEST_F(Typed, AComboForTenCharactersIsTenLettersMWideAndReachesAsFarDown) {
  auto* combo = new QVTTypedCombo(page.get());
  combo->CreateAt(QPoint(5, 5), 10, 0, "Text", true);
  const int width = combo->fontMetrics().horizontalAdvance("MMMMMMMMMM");
  EXPECT_EQ(combo->width(), width);
  EXPECT_EQ(combo->DropHeight(), width);
  EXPECT_EQ(combo->pos(), QPoint(5, 5));
  EXPECT_EQ(combo->currentText(), "Text");
}

TEST_F(Typed, AFunctionKeyInAComboReachesTheEnclosingWindowAsItsCommand) {
  LoadKeyTable();
  RecordingKeyHost host;
  AttachKeyHost(*page, &host);
  auto* combo = new QVTTypedCombo(page.get());
  combo->CreateAt(QPoint(0, 0), 10, 0, "", true);
  combo->setFocus();
  QApplication::processEvents();
  QTest::keyClick(combo, Qt::Key_F2);
  ASSERT_EQ(host.sent.size(), 1u);
  EXPECT_EQ(host.sent[0].second, 136);
  EXPECT_EQ(combo->currentText(), "");  // the key went no further
  // A 4098 sent to the control itself goes on to the window.
  EXPECT_EQ(combo->OnCommandKey(qvtwin::kVkF1 + 1, 150), 1);
  EXPECT_EQ(host.sent.back().second, 150);
  AttachKeyHost(*page, nullptr);
}

}  // namespace
