// The canvas widget on the stored demo form and mask: drawn as they print, and edited.
#include <QTest>
#include <filesystem>

#include "Morv/core/morv_app.h"
#include "Morv/tests/morv_test_ui.h"
#include "Morv/ui/morv_view.h"
#include "Qvtappl/forms/print_group.h"
#include "platform/window/testing/gui_app.h"
#include "testsupport/source_path.h"

namespace morvuitest {
namespace {

// Builds the path from this source file, so the working directory does not matter. The three steps
// up go from Morv/ui/tests/documents_test.cpp to tests, then ui, then Morv, where fuzz/seeds lies.
std::string Seed(const char* name) {
  return (testsupport::SourcePath(__FILE__).parent_path().parent_path().parent_path() / "fuzz" / "seeds" /
          "morv_doc_load_fuzz" / name)
      .string();
}

struct StoredCase {
  const char* file;
  MorvDocKind kind;
  const char* shot;
};

class StoredDocumentTest : public ::testing::TestWithParam<StoredCase> {};

TEST_P(StoredDocumentTest, IsDrawnAndItsGroupsTakeTheirItemsOnCtrlA) {
  qvtwin::testing::EnsureGuiApplication();
  morvtest::RecordingUi ui;
  CMorvApp app(ui);
  CMorvDoc doc(app, GetParam().kind);
  doc.Open(Seed(GetParam().file));
  ASSERT_GE(doc.GetGroups().size(), 2u);
  // Works on doc, which is declared first and therefore outlives it.
  morvui::CMorvView view(doc);
  view.resize(800, 600);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  const QImage image = qvtwin::testing::SaveScreenshot(view, GetParam().shot);
  EXPECT_TRUE(qvtwin::testing::HasContent(image));
  // A click into the first group with items makes it current; Ctrl+A selects its items.
  for (const auto& group : doc.GetGroups()) {
    // An empty group would compare zero selected items with zero and prove nothing.
    if (group->GetItemList().empty() || group->ID() == kGroupEnd) continue;
    const CRect b = group->GetBounds();
    const QPoint inside = view.ToDevice(CPoint{b.left + 10, b.bottom - 10});
    // A point outside the visible part cannot be clicked; the search ends there and runs into the
    // failure below.
    if (!view.viewport()->rect().contains(inside)) break;
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(inside), view.viewport()->mapToGlobal(QPointF(inside)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(inside), view.viewport()->mapToGlobal(QPointF(inside)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &release);
    // The click may have made a different group current, in which case the next group is tried.
    if (view.Canvas().CurrentGroup() != group.get()) continue;
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(view.Canvas().Selection().size(), group->GetItemList().size());
    return;
  }
  // Reached when no group got as far as Ctrl+A, so the test cannot pass without having checked the
  // selection.
  ADD_FAILURE() << "no group with items could be made current";
}

// Each case has its own screenshot name, so the second run does not overwrite the picture of the
// first.
INSTANTIATE_TEST_SUITE_P(Stored, StoredDocumentTest,
                         ::testing::Values(StoredCase{"demo_form.fr", MorvDocKind::kForm, "morv_view_demo_form"},
                                           StoredCase{"demo_mask.ms", MorvDocKind::kMask, "morv_view_demo_mask"}));

}  // namespace
}  // namespace morvuitest
