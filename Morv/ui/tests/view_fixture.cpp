// The canvas widget tests' fixture (view_fixture.h).
#include "Morv/ui/tests/view_fixture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include "Qvtappl/forms/print_group.h"
#include "Qvtappl/print/print_bitmap.h"
#include "Qvtappl/print/print_font.h"
#include "platform/window/testing/gui_app.h"

namespace morvuitest {

// Builds a form with three groups, a text and a picture in the first one, and shows it in a view
// whose callbacks only record. The tests start with no current group and the cursor at the origin.
void ViewFixture::SetUp() {
  qvtwin::testing::EnsureGuiApplication();
  doc_ = std::make_unique<CMorvDoc>(app_, MorvDocKind::kForm);
  doc_->OnNewDocument();
  doc_->SetShortName("kd");
  doc_->SetGridShown(true);
  doc_->GetGrid().hStep = kCharWidth;
  doc_->GetGrid().vStep = kLineHeight;
  doc_->SetLayoutValue(1, kCharWidth);
  doc_->SetLayoutValue(3, kLineHeight);
  view_ = std::make_unique<morvui::CMorvView>(*doc_);
  view_->SetStatusPanes(&panes_);
  view_->openProperties = [this](CPrintItem* item) { opened_.push_back(item); };
  view_->showMessage = [this](const CString& text) { messages_.push_back(text); };
  DesignCanvas& canvas = view_->Canvas();
  for (PrintGroupID kind : {PrintGroupID(5), PrintGroupID(8), PrintGroupID(11)}) {
    CPrintGroup& group = canvas.NewGroup(kind);
    // Downward is negative, so this goes six lines below the origin of the group, which grows
    // along with the cursor.
    canvas.MoveCursorTo(0, -6 * kLineHeight, &group);  // six lines high
  }
  canvas.MoveCursorTo(2 * kCharWidth, -kLineHeight, &Group(0));
  text_ = canvas.CommitText("Kunde");
  auto picture = std::make_unique<CPrintBitmap>();
  const std::int32_t top = Group(0).GetBottom();
  // 1000 units wide and 600 high, lying 400 to 1000 units from the group's edge.
  picture->Frame().SetRect(CRect{2000, top - 1000, 3000, top - 400});
  // The plain pointer is taken before the move, which leaves the unique_ptr empty; from then on
  // the group owns the picture.
  picture_ = picture.get();
  Group(0).AddItem(std::move(picture));
  canvas.SetCurrentGroup(nullptr);
  canvas.MoveCursorTo(0, 0);
  view_->resize(700, 600);
  view_->show();
  // A fatal failure in SetUp makes the test framework skip the test body, so no test runs on a
  // view that never appeared.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view_.get()));
  view_->UpdateScrollSizes();
  // repaint draws before it returns, where update would wait for the event loop.
  view_->viewport()->repaint();  // the group titles are hit only once drawn
}

// The view works on doc_, so it is destroyed first.
void ViewFixture::TearDown() { view_.reset(); }

QPoint ViewFixture::CenterOf(const CRect& logical) const {
  return At(CPoint{(logical.left + logical.right) / 2, (logical.top + logical.bottom) / 2});
}

namespace {
// sendEvent delivers at once, so the effect can be checked on return. button is the one that
// changed and buttons those held afterwards: a release passes left and none, a move with the
// button held none and left.
void Send(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
          Qt::KeyboardModifiers modifiers) {
  QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, buttons, modifiers);
  QApplication::sendEvent(widget, &event);
}
}  // namespace

void ViewFixture::Press(QPoint at, Qt::KeyboardModifiers modifiers) {
  Send(view_->viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, modifiers);
}
void ViewFixture::MoveHeld(QPoint at) {
  Send(view_->viewport(), QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton, {});
}
void ViewFixture::Hover(QPoint at) { Send(view_->viewport(), QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, {}); }
void ViewFixture::Release(QPoint at) {
  Send(view_->viewport(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, {});
}
void ViewFixture::Drag(QPoint from, QPoint to) {
  Hover(from);
  Press(from);
  const QPoint step = (to - from) / 4;
  for (int i = 1; i < 4; ++i) MoveHeld(from + step * i);
  // Ends exactly on the target, because the quarter step is rounded: over 10 pixels it is 3, so
  // the moves reach 3, 6 and 9, and this one 10.
  MoveHeld(to);
  Release(to);
}

}  // namespace morvuitest
