// Fixture of the canvas widget tests: a form with a header, a positions group and a
// footer (grid of one character by one line), a text and a picture in the header, shown
// in a canvas under offscreen Qt and driven with synthesized mouse and key events.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Morv/core/morv_app.h"
#include "Morv/tests/morv_test_ui.h"
#include "Morv/ui/morv_view.h"
#include "Qvtappl/fields/dfield.h"

namespace morvuitest {

inline constexpr std::int32_t kCharWidth = 100;
inline constexpr std::int32_t kLineHeight = 200;

class RecordingPanes : public morvui::StatusPanes {
 public:
  void SetPaneText(int pane, const QString& text) override { (pane == morvui::kPaneMouse ? mouse : text_) = text; }
  QString mouse;
  QString text_;
};

class ViewFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The groups in document order: header (5), positions (8), footer (11), end (21).
  CPrintGroup& Group(std::size_t index) { return *doc_->GetGroups()[index]; }
  // A device point of a logical one.
  QPoint At(const CPoint& logical) const { return view_->ToDevice(logical); }
  QPoint CenterOf(const CRect& logical) const;

  void Press(QPoint at, Qt::KeyboardModifiers modifiers = {});
  void MoveHeld(QPoint at);
  void Hover(QPoint at);
  void Release(QPoint at);
  // The pointer comes to the point first, as a hand moves it.
  void Click(QPoint at) {
    Hover(at);
    Press(at);
    Release(at);
  }
  void Drag(QPoint from, QPoint to);

  morvtest::RecordingUi ui_;
  CMorvApp app_{ui_};
  std::unique_ptr<CMorvDoc> doc_;
  std::unique_ptr<morvui::CMorvView> view_;
  RecordingPanes panes_;
  CPrintItem* text_ = nullptr;
  CPrintItem* picture_ = nullptr;
  std::vector<CPrintItem*> opened_;  // property sheets asked for
  std::vector<CString> messages_;
};

}  // namespace morvuitest
