// Mask buttons: check boxes and radio buttons show their field as a check state and store
// the opposite on a click; push buttons report to the application; edit rights.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "Qvt/windows/app/field_button.h"
#include "Qvtappl/print/print_font.h"
#include "field_fixture.h"

using namespace fieldcode;

namespace {

// Each test creates buttons over new bound items, drives them by mouse, keyboard or direct calls,
// and reads the outcome from the control, from the field text in items or from the calls recorded
// by owner. items.back() belongs to the button created last, so creation order matters where a
// test makes two.
class Buttons : public FieldPage {
 protected:
  QVTFieldButton& Button(int style, const char* value) {
    BoundItem& bound = AddButton(style, value);
    // The page is the Qt parent and deletes the button, so tests hold only a reference.
    auto* button = new QVTFieldButton(static_cast<CPrintButton&>(*bound.item), Context(), page.get());
    // Unlock does not override missing edit rights: with mayEdit false a check box stays disabled
    // after it.
    button->Unlock();
    button->SetShown(true);
    return *button;
  }
};

TEST_F(Buttons, ACheckBoxShowsItsFieldAsACheckState) {
  // The answer is the state's code, not the field's text: "J" and "5" both read back as "1", an
  // empty field as "0".
  const struct {
    const char* value;
    QVTFieldButton::CheckState state;
    const char* answer;  // code 2024
  } cases[] = {
      {"J", QVTFieldButton::kChecked, "1"},
      {"5", QVTFieldButton::kChecked, "1"},
      {"2", QVTFieldButton::kUndetermined, "2"},
      {"", QVTFieldButton::kUnchecked, "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    QVTFieldButton& box = Button(kButtonCheckBox, c.value);
    EXPECT_EQ(box.State(), c.state);
    CString text;
    box.GetText(text);
    EXPECT_EQ(text, c.answer);
  }
}

TEST_F(Buttons, ClickingACheckedBoxStoresZeroAndShowsTheField) {
  QVTFieldButton& box = Button(kButtonCheckBox, "1");
  ASSERT_EQ(box.State(), QVTFieldButton::kChecked);
  QTest::mouseClick(&box, Qt::LeftButton);
  EXPECT_EQ(items.back()->FieldText(), "0");
  EXPECT_EQ(box.State(), QVTFieldButton::kUnchecked);
  QTest::mouseClick(&box, Qt::LeftButton);
  EXPECT_EQ(items.back()->FieldText(), "1");
  EXPECT_EQ(box.State(), QVTFieldButton::kChecked);
}

TEST_F(Buttons, APushButtonReportsToTheApplication) {
  QVTFieldButton& push = Button(0, "");
  QTest::mouseClick(&push, Qt::LeftButton);
  // Only the last recorded call is compared, so earlier entries do not matter.
  EXPECT_EQ(owner.calls.back(), "PushButton");
}

TEST_F(Buttons, WithoutEditRightsAPushButtonStaysEnabledAndACheckBoxIsDisabled) {
  owner.mayEdit = false;
  QVTFieldButton& push = Button(0, "");
  QVTFieldButton& box = Button(kButtonCheckBox, "1");
  EXPECT_TRUE(push.isEnabled());
  EXPECT_FALSE(box.isEnabled());
  // A locked box takes no click.
  QTest::mouseClick(&box, Qt::LeftButton);
  EXPECT_EQ(items.back()->FieldText(), "1");
  // Missing rights alone leave a push button enabled; an explicit Lock disables it too.
  push.Lock();
  EXPECT_FALSE(push.isEnabled());
}

TEST_F(Buttons, TabbingIntoARadioButtonHighlightsItsLabel) {
  QVTFieldButton& first = Button(0, "");
  QVTFieldButton& radio = Button(kButtonRadio, "0");
  CPrintText label;
  radio.SetLabel(&label);
  // Keyboard focus needs an active window; without it the hasFocus check below could fail.
  page->activateWindow();
  first.setFocus();
  QApplication::processEvents();
  QTest::keyClick(&first, Qt::Key_Tab);
  ASSERT_TRUE(radio.hasFocus());
  EXPECT_EQ(label.Frame().IsSelected(), 1);
  EXPECT_EQ(site.FocusControl(), &radio);
  QTest::keyClick(&radio, Qt::Key_Tab);
  EXPECT_EQ(label.Frame().IsSelected(), 0);
}

}  // namespace
