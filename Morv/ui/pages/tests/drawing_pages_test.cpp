// Font, colour macro, line and bitmap pages: the bits and texts they own change, the rest
// survives.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFontDialog>
#include <QTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "Morv/ui/pages/font_page.h"
#include "Morv/ui/pages/item_sheet.h"
#include "Qvtappl/print/print_bitmap.h"
#include "Qvtappl/print/print_data.h"
#include "Qvtappl/print/print_shapes.h"
#include "platform/window/testing/gui_app.h"

namespace drawtest {

using morvpages::BuildItemSheet;
using morvpages::CColorMacroDlg;
using morvpages::CPrintPropSheet;

// Searches the whole widget tree below root for a child of this type and object name. A miss is
// reported with the name, but EXPECT does not end the test and the null pointer is returned, so
// callers must pass a name that a page really sets.
template <typename T>
T* Find(const QObject& root, const char* name) {
  T* found = root.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(found, nullptr) << name;
  return found;
}

// click() runs the connected slots before it returns, so a test can read the item on the next
// line.
void PressOk(CPrintPropSheet& sheet) { Find<QPushButton>(sheet, "ok")->click(); }

class PagesTest : public ::testing::Test {
 protected:
  // A QWidget cannot be constructed without a QApplication, so this must come before the first
  // sheet is built.
  void SetUp() override { qvtwin::testing::EnsureGuiApplication(); }
};

TEST_F(PagesTest, ClearingTransparentClearsBitEightOnly) {
  CPrintText text;
  // With all 32 bits set, a bit that the pages lose between opening and OK shows up in the
  // comparison below.
  text.Flags().SetFlag(0xFFFFFFFFu);
  auto sheet = BuildItemSheet(text, {});
  auto* transparent = Find<QCheckBox>(*sheet, "transparent");
  EXPECT_TRUE(transparent->isChecked());
  transparent->setChecked(false);
  PressOk(*sheet);
  EXPECT_EQ(text.Flags().GetFlags(), 0xFFFFFFFFu & ~kItemTransparent);
  EXPECT_TRUE(text.Flags().Is(kItemEditable));
}

// A font chosen with "Ändern" for an item that had none of its own stays the item's font
// after OK, face and size alike.
TEST_F(PagesTest, AFontChosenForAnItemWithoutOneIsKept) {
  CPrintText text;
  text.GetCharFormat() = CCharFormat();  // no attribute of its own
  ASSERT_EQ(text.GetCharFormat().dwMask, 0u);
  auto sheet = BuildItemSheet(text, {});
  sheet->show();
  QTimer answer;
  // The click on "changeFont" does not return while the font dialog is open, so the dialog has to
  // be answered from inside its own event loop. The timer is therefore started before the click
  // and keeps firing until the dialog is the active modal widget.
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(14);
    dialog->setCurrentFont(font);
    dialog->accept();
  });
  answer.start(10);
  Find<QPushButton>(*sheet, "changeFont")->click();
  answer.stop();
  PressOk(*sheet);
  const CCharFormat& format = text.GetCharFormat();
  EXPECT_EQ(std::string(format.szFaceName), "DejaVu Sans");
  // One point is 20 twips. At 96 dpi 14 points are 18.67 pixels; rounded to 19 pixels that is
  // 14.25 points or 285 twips, inside the tolerance of 15.
  EXPECT_NEAR(format.yHeight, 280, 15);  // 14 points in twips, through whole pixels
  // The mask started at 0, and face and size count as the item's own only when their bits are set,
  // so the right values alone would not be enough.
  EXPECT_NE(format.dwMask & CFM_FACE, 0u);
  EXPECT_NE(format.dwMask & CFM_SIZE, 0u);
}

TEST_F(PagesTest, AlignmentOpensByLowBitsAndStoresWithKeepBit) {
  struct Case {
    std::int32_t stored;
    const char* opens;
    const char* choose;
    std::int32_t after;
  };
  // The radio button follows bits 1 and 2: 24 has neither and opens left, 0x8006 has both and
  // opens centred. A choice replaces the old value, so 24 becomes 0x8002, while a case without a
  // choice keeps its number, 24 not even gaining 0x8000.
  for (const Case& c : {Case{2, "alignRight", "alignCentre", 6 | 0x8000}, Case{6, "alignCentre", "alignLeft", 0x8000},
                        Case{24, "alignLeft", "alignRight", 2 | 0x8000}, Case{0x8006, "alignCentre", nullptr, 0x8006},
                        Case{24, "alignLeft", nullptr, 24}}) {
    SCOPED_TRACE(c.stored);
    CPrintText text;
    text.Look().SetTextAlign(c.stored);
    auto sheet = BuildItemSheet(text, {});
    EXPECT_TRUE(Find<QRadioButton>(*sheet, c.opens)->isChecked());
    if (c.choose != nullptr) Find<QRadioButton>(*sheet, c.choose)->setChecked(true);
    PressOk(*sheet);
    EXPECT_EQ(text.Look().GetTextAlign(), c.after);
  }
}

TEST_F(PagesTest, ColourIdsInRangeAndColourButtonsOnlyForMinusOne) {
  CPrintText text;
  // An index of -1 leaves the colour to the button, so that button is enabled; 7 names a colour by
  // its id and disables the other one.
  text.Look().SetTextColorIndex(-1);
  text.Look().SetBkColorIndex(7);
  auto sheet = BuildItemSheet(text, {});
  auto* textId = Find<QSpinBox>(*sheet, "textColorId");
  EXPECT_EQ(textId->minimum(), -1);
  EXPECT_EQ(textId->maximum(), 24);
  EXPECT_TRUE(Find<QPushButton>(*sheet, "textColor")->isEnabled());
  EXPECT_FALSE(Find<QPushButton>(*sheet, "bkColor")->isEnabled());
  // The button has to react to the spin box at once, before OK is pressed.
  textId->setValue(24);
  EXPECT_FALSE(Find<QPushButton>(*sheet, "textColor")->isEnabled());
  PressOk(*sheet);
  EXPECT_EQ(text.Look().GetTextColorIndex(), 24);
  EXPECT_EQ(text.Look().GetBkColorIndex(), 7);
}

TEST_F(PagesTest, ColourMacroShowsReturnZeroForEmptyAndStoresItEmpty) {
  struct Case {
    const char* stored;
    const char* shown;
    const char* typed;  // null: left as shown
    const char* after;
  };
  // The default text means "no macro": it is shown for an empty one and read back as empty, even
  // when it was typed over "RETURN 3;".
  for (const Case& c : {Case{"", "RETURN 0;", nullptr, ""}, Case{"RETURN 3;", "RETURN 3;", "RETURN 0;", ""},
                        Case{"", "RETURN 0;", "RETURN 4;", "RETURN 4;"}, Case{"RETURN 3;", "RETURN 3;", nullptr, "RETURN 3;"}}) {
    CColorMacroDlg dialog(c.stored);
    auto* text = Find<QPlainTextEdit>(dialog, "macro");
    EXPECT_EQ(text->toPlainText(), QString::fromLatin1(c.shown));
    if (c.typed != nullptr) text->setPlainText(QString::fromLatin1(c.typed));
    EXPECT_EQ(dialog.Macro(), c.after);
  }
}

TEST_F(PagesTest, DataItemGetsFontPageBeforeItsOwn) {
  CPrintData data;
  auto sheet = BuildItemSheet(data, {});
  ASSERT_GE(sheet->Pages().size(), 2u);
  EXPECT_EQ(sheet->Pages()[1]->objectName(), QStringLiteral("CPrintFontProp"));
  EXPECT_EQ(sheet->Pages().back()->objectName(), QStringLiteral("CCommentPropPage"));
}

TEST_F(PagesTest, LineWidthPresetsAndCustomRange) {
  struct Case {
    std::int32_t stored;
    const char* opens;
    const char* typed;  // into the custom width, after choosing "Benutzerdefiniert"
    std::int32_t after;
  };
  // 5 and 8 open as presets, 3 as custom. Of the widths typed, 12 and 19 are stored, whereas 25, 0
  // and an empty text leave the old width in place.
  for (const Case& c : {Case{5, "preset5", nullptr, 5}, Case{3, "custom", nullptr, 3}, Case{3, "custom", "25", 3},
                        Case{3, "custom", "0", 3}, Case{3, "custom", "19", 19}, Case{5, "preset5", "12", 12},
                        Case{8, "preset8", "", 8}}) {
    SCOPED_TRACE(c.stored);
    CPrintLine line;
    line.SetPenWidth(c.stored);
    auto sheet = BuildItemSheet(line, {});
    EXPECT_TRUE(Find<QRadioButton>(*sheet, c.opens)->isChecked());
    auto* customWidth = Find<QLineEdit>(*sheet, "customWidth");
    EXPECT_EQ(customWidth->isEnabled(), std::string(c.opens) == "custom");
    if (c.typed != nullptr) {
      Find<QRadioButton>(*sheet, "custom")->setChecked(true);
      customWidth->setText(QString::fromLatin1(c.typed));
    }
    PressOk(*sheet);
    EXPECT_EQ(line.GetPenWidth(), c.after);
  }
}

TEST_F(PagesTest, LinePresetButtonChecksItsRadio) {
  CPrintLine line;
  line.SetPenWidth(3);
  auto sheet = BuildItemSheet(line, {});
  Find<QPushButton>(*sheet, "presetButton8")->click();
  EXPECT_TRUE(Find<QRadioButton>(*sheet, "preset8")->isChecked());
  PressOk(*sheet);
  EXPECT_EQ(line.GetPenWidth(), 8);
}

TEST_F(PagesTest, BitmapReplacesFitBitsZeroAndOne) {
  CPrintBitmap bitmap;
  // The value ends in binary 0001. Unchecking one box and checking the other turns that into 0010,
  // hence 0x7FFFFFF2, with the bits above left as they were.
  bitmap.SetFitFlags(0x7FFFFFF1);
  auto sheet = BuildItemSheet(bitmap, {});
  Find<QCheckBox>(*sheet, "keepAspect")->setChecked(false);
  Find<QCheckBox>(*sheet, "keepOriginalSize")->setChecked(true);
  Find<QLineEdit>(*sheet, "fileName")->setText(QStringLiteral("C:\\LOGO.BMP"));
  Find<QPlainTextEdit>(*sheet, "dynamicAssignment")->setPlainText(QStringLiteral("RETURN \"A.BMP\";"));
  PressOk(*sheet);
  EXPECT_EQ(bitmap.GetFitFlags(), 0x7FFFFFF2);
  EXPECT_EQ(bitmap.GetFileName(), "C:\\LOGO.BMP");
  EXPECT_EQ(bitmap.GetDynamicAssignment(), "RETURN \"A.BMP\";");
}

}  // namespace drawtest
