// Info boxes: the edit part types like a mask field, Down and the arrow button report the
// box to the application, and the edit rights reach the arrow.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "Qvt/windows/app/info_box.h"
#include "field_fixture.h"
#include "platform/window/text.h"

using namespace fieldcode;

namespace {

class InfoBoxes : public FieldPage {
 protected:
  QVTInfoBox& Box(int typeCode, const char* value) {
    items.push_back(std::make_unique<BoundItem>(std::make_unique<CPrintInfoBox>(), 8, typeCode, value,
                                                static_cast<int>(items.size())));
    auto* box = new QVTInfoBox(static_cast<CPrintInfoBox&>(*items.back()->item), Context(), page.get());
    box->Unlock();
    box->SetShown(true);
    return *box;
  }
};

TEST_F(InfoBoxes, DownInTheEditPartActsAsTheArrowButton) {
  QVTInfoBox& box = Box(6, "abc");
  box.EditPart()->setFocus();
  QApplication::processEvents();
  QTest::keyClick(box.EditPart(), Qt::Key_Down);
  ASSERT_FALSE(owner.calls.empty());
  EXPECT_EQ(owner.calls.back(), "InfoButton");
  owner.calls.clear();
  QTest::mouseClick(box.ArrowButton(), Qt::LeftButton);
  EXPECT_EQ(owner.calls, std::vector<std::string>{"InfoButton"});
}

TEST_F(InfoBoxes, TheEditPartTakesAndStoresLikeAMaskField) {
  QVTInfoBox& box = Box(2, "");
  box.EditPart()->setFocus();
  QApplication::processEvents();
  // A letter in a number is kept as typed and the number refused, not stored without it.
  QTest::keyClicks(box.EditPart(), "x2,5");
  EXPECT_EQ(beeps, 0);
  box.Store(0);
  EXPECT_EQ(beeps, 1);
  EXPECT_DOUBLE_EQ(items.back()->field.GetDouble(), 0.0);
  box.EditPart()->selectAll();
  QTest::keyClicks(box.EditPart(), "2,5");
  box.Store(0);
  EXPECT_DOUBLE_EQ(items.back()->field.GetDouble(), 2.5);
  // The box sits left of its square arrow.
  EXPECT_EQ(box.ArrowButton()->width(), box.ArrowButton()->height());
  EXPECT_EQ(box.ArrowButton()->x(), box.EditPart()->geometry().right() + 1);
}

TEST_F(InfoBoxes, LockingDisablesTheArrowAndDetachingClearsTheItem) {
  QVTInfoBox& box = Box(6, "");
  EXPECT_TRUE(box.ArrowButton()->isEnabled());
  box.Lock();
  EXPECT_FALSE(box.ArrowButton()->isEnabled());
  EXPECT_TRUE(box.EditPart()->isReadOnly());
  CPrintData& item = *items.back()->item;
  EXPECT_EQ(item.Link().GetBoundControl(), &box);
  box.Detach();
  EXPECT_EQ(item.Link().GetBoundControl(), nullptr);
}

}  // namespace
