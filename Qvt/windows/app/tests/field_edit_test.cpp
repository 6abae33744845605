// The mask edit field as a user meets it: typing through the type filter, storing into
// the bound field, showing the field's value, the clipboard commands and the commands
// with which the application commands it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <clocale>
#include <iterator>
#include <string>

#include "Qvt/windows/app/field_button.h"
#include "Qvt/windows/app/field_combo.h"
#include "Qvt/windows/app/field_edit.h"
#include "Qvtappl/print/print_control.h"
#include "Qvtappl/print/print_data.h"
#include "field_fixture.h"
#include "platform/window/ids.h"
#include "platform/window/text.h"

using namespace fieldcode;

namespace {

CString TextOf(QLineEdit& edit) { return qvtwin::FromQString(edit.text()); }

class EditField : public FieldPage {
 protected:
  // An editable, shown edit field over a new item.
  QVTFieldEdit& Edit(int length, int typeCode, const char* value) {
    BoundItem& bound = AddEdit(length, typeCode, value);
    auto* edit = new QVTFieldEdit(*bound.item, Context(), page.get());
    edit->Unlock();
    edit->SetShown(true);
    return *edit;
  }
  // A second field to move the focus to.
  void FocusElsewhere() {
    QLineEdit* other = new QLineEdit(page.get());
    other->show();
    other->setFocus();
    QApplication::processEvents();
  }
  void Focus(QWidget& control) {
    control.setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(control.hasFocus());
  }
  // An editable, shown combo box over a new item.
  QVTFieldComboBox& Combo(int length, int typeCode, const char* value) {
    BoundItem& bound = AddCombo(length, typeCode, value);
    auto* box = new QVTFieldComboBox(static_cast<CPrintComboBox&>(*bound.item), Context(), page.get());
    box->Unlock();
    box->SetShown(true);
    return *box;
  }
};

struct TypingCase {
  const char* name;
  int typeCode;
  const char* typed;
  const char* shown;   // in the window before leaving it
  const char* stored;  // in the field after leaving it
  int beeps;
};

TEST_F(EditField, TypingGoesThroughTheFieldsTypeFilterAndIsStoredOnLeaving) {
  const TypingCase cases[] = {
      // kept as typed, then refused on leaving: the field keeps its old value
      {"letter into a number", 2, "1a", "1a", "", 0},
      {"negative decimal comma", 2, "-1,5", "-1,5", "     -1.50", 0},
      {"decimal comma", 2, "1,5", "1,5", "      1.50", 0},
      {"date", 10, "3,4.2024x", "3.4.2024", "03.04.2024", 1},
      {"text takes every character", 6, "ab,-x", "ab,-x", "ab,-x", 0},
  };
  for (const TypingCase& c : cases) {
    SCOPED_TRACE(c.name);
    beeps = 0;
    QVTFieldEdit& edit = Edit(10, c.typeCode, "");
    Focus(edit);
    edit.selectAll();
    QTest::keyClicks(&edit, c.typed);
    // The date's commas become points only when it is stored.
    if (c.typeCode != 10) {
      EXPECT_EQ(TextOf(edit), c.shown);
    }
    EXPECT_EQ(beeps, c.beeps);
    FocusElsewhere();
    EXPECT_EQ(items.back()->FieldText(), c.stored);
  }
}

// A German desktop: creating the QApplication sets the process's number locale from the
// environment, under which the C library reads "1.5" as 1. The fixture makes the locale
// German for the test whatever the environment says.
class GermanDesktopField : public EditField {
 protected:
  void SetUp() override {
    EditField::SetUp();
    old_ = std::setlocale(LC_NUMERIC, nullptr);
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "no de_DE.UTF-8 locale installed";
  }
  void TearDown() override {
    std::setlocale(LC_NUMERIC, old_.c_str());
    EditField::TearDown();
  }

 private:
  std::string old_;
};

struct GermanNumberCase {
  const char* typed;
  // In fields with 0, 2 and 3 decimals and with free decimals (whose value comes back
  // from the data item as a number, which such a field formats without decimals); null
  // where the field refuses the number (a fraction in a whole number): it beeps and
  // keeps its value.
  const char* stored[4];
};

struct NumericKind {
  int typeCode;
  std::int32_t formatFlags;
  std::size_t column;  // of GermanNumberCase::stored
};

TEST_F(GermanDesktopField, TypedNumbersAreStoredAndShownAgainInEveryNumericKind) {
  const NumericKind kinds[] = {
      {0, 0, 0}, {2, 0, 1}, {3, 0, 2}, {51, 0, 3},
      {2, kFormatThousands, 1},  // shown as "1.234,50"
      {2, kFormatThousands | kFormatDecimalPoint, 1},  // shown as "1,234.50"
  };
  const GermanNumberCase cases[] = {
      {"1,5", {nullptr, "      1.50", "     1.500", "         2"}},
      {"-1,5", {nullptr, "     -1.50", "    -1.500", "        -2"}},
      {"1.234,50", {nullptr, "   1234.50", "  1234.500", "      1235"}},
      {"1.234,00", {"      1234", "   1234.00", "  1234.000", "      1234"}},
      {"0,005", {nullptr, "      0.01", "     0.005", "         0"}},
      {"12", {"        12", "     12.00", "    12.000", "        12"}},
      {"", {"         0", "      0.00", "     0.000", "         0"}},
  };
  for (const GermanNumberCase& c : cases) {
    for (const NumericKind& kind : kinds) {
      const bool point = (kind.formatFlags & kFormatDecimalPoint) != 0;
      if (point && std::string(c.typed).find('.') != std::string::npos) continue;  // not this notation
      SCOPED_TRACE(std::string("\"") + c.typed + "\" into type " + std::to_string(kind.typeCode) + ", format " +
                   std::to_string(kind.formatFlags));
      beeps = 0;
      BoundItem& bound = AddEdit(10, kind.typeCode, "7");
      bound.item->Settings().SetFormatFlags(kind.formatFlags);
      auto* edit = new QVTFieldEdit(*bound.item, Context(), page.get());
      edit->Unlock();
      edit->SetShown(true);
      Focus(*edit);
      edit->selectAll();
      QTest::keyClick(edit, Qt::Key_Delete);
      QTest::keyClicks(edit, c.typed);
      FocusElsewhere();
      if (c.stored[kind.column] == nullptr) {
        EXPECT_GT(beeps, 0);
        EXPECT_EQ(items.back()->FieldText(), "7");
        continue;
      }
      EXPECT_EQ(beeps, 0);
      EXPECT_EQ(items.back()->FieldText(), c.stored[kind.column]);
      // Shown again: the shown value, taken into the field once more, stays the same.
      const CString shown = TextOf(*edit);
      Focus(*edit);
      QTest::keyClick(edit, Qt::Key_End);
      QTest::keyClicks(edit, " ");
      FocusElsewhere();
      EXPECT_EQ(items.back()->FieldText(), c.stored[kind.column]);
      EXPECT_EQ(TextOf(*edit), shown);
    }
  }
}

TEST_F(EditField, AZeroNumberShowsEmptyWhileFocusedAndFormattedOtherwise) {
  BoundItem& bound = AddEdit(8, 2, "0");
  bound.item->Settings().SetFormatFlags(kFormatPrintZero);
  auto* zero = new QVTFieldEdit(*bound.item, Context(), page.get());
  zero->Unlock();
  zero->SetShown(true);
  QVTFieldEdit& edit = *zero;
  const CString formatted = TextOf(edit);
  EXPECT_FALSE(formatted.empty());
  Focus(edit);
  EXPECT_EQ(TextOf(edit), "");
  FocusElsewhere();
  EXPECT_EQ(TextOf(edit), formatted);
  EXPECT_EQ(items.back()->FieldText(), "    0.00");
}

// A script run by a key may change the field while its control has the focus; the control
// shows the new value only when its window next flushes its refreshes. Stored by the
// program or left without typing, the control keeps the script's value.
TEST_F(EditField, AnUntypedControlKeepsTheValueAScriptGaveItsFieldMeanwhile) {
  enum Kind { kEditKind, kComboKind, kCheckBoxKind };
  const struct {
    const char* name;
    Kind kind;
    int typeCode;
    const char* before;
    const char* script;
  } cases[] = {
      {"text", kEditKind, 6, "Meier", "Meier 64"},
      {"number", kEditKind, 2, "      1.00", "      2.50"},
      {"date", kEditKind, 10, "03.04.2024", "05.06.2024"},
      {"combo box", kComboKind, 6, "eins", "zwei"},
      {"check box", kCheckBoxKind, 6, "0", "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget* control = nullptr;
    FieldControl* calls = nullptr;
    if (c.kind == kComboKind) {
      QVTFieldComboBox& box = Combo(10, c.typeCode, c.before);
      control = &box;
      calls = &box;
    } else if (c.kind == kCheckBoxKind) {
      BoundItem& bound = AddButton(kButtonCheckBox, c.before);
      auto* box = new QVTFieldButton(static_cast<CPrintButton&>(*bound.item), Context(), page.get());
      box->Unlock();
      box->SetShown(true);
      control = box;
      calls = box;
    } else {
      QVTFieldEdit& edit = Edit(10, c.typeCode, c.before);
      control = &edit;
      calls = &edit;
    }
    Focus(*control);
    items.back()->field.Copy(c.script);
    calls->Store(0);
    EXPECT_EQ(items.back()->FieldText(), c.script);
    FocusElsewhere();
    EXPECT_EQ(items.back()->FieldText(), c.script);
  }
}

// What the person types into a combo box's text is stored when the box loses the focus.
TEST_F(EditField, TextTypedIntoAComboBoxIsStoredOnLeaving) {
  QVTFieldComboBox& box = Combo(10, 6, "eins");
  Focus(box);
  box.lineEdit()->selectAll();
  QTest::keyClicks(box.lineEdit(), "drei");
  FocusElsewhere();
  EXPECT_EQ(items.back()->FieldText(), "drei");
}

TEST_F(EditField, ADateThatIsNoDateStaysAsTyped) {
  QVTFieldEdit& edit = Edit(10, 10, "");
  Focus(edit);
  QTest::keyClicks(&edit, "99,99");
  FocusElsewhere();
  EXPECT_EQ(items.back()->FieldText(), "99.99");
}

struct ClipCase {
  const char* name;
  bool editable;
  int start;
  int length;  // 0: the caret at start
  void (FieldControl::*command)();
  const char* clipBefore;
  const char* textAfter;
  const char* clipAfter;
};

TEST_F(EditField, ClipboardCommandsWorkOnTheSelection) {
  const ClipCase cases[] = {
      {"cut the second and third", true, 1, 2, &FieldControl::Cut, "", "ad", "bc"},
      {"copy", true, 1, 2, &FieldControl::Copy, "", "abcd", "bc"},
      {"paste at the start", true, 0, 0, &FieldControl::Paste, "xy", "xyabcd", "xy"},
      {"paste over the selection", true, 1, 2, &FieldControl::Paste, "xy", "axyd", "xy"},
      {"paste two lines", true, 0, 0, &FieldControl::Paste, "xy\r\nzz", "xyabcd", "xy\r\nzz"},
      {"paste longer than the field", true, 4, 0, &FieldControl::Paste, "123456789", "abcd123456", "123456789"},
      {"cut on a locked field", false, 1, 2, &FieldControl::Cut, "", "abcd", "bc"},
      {"paste on a locked field", false, 0, 0, &FieldControl::Paste, "xy", "abcd", "xy"},
  };
  for (const ClipCase& c : cases) {
    SCOPED_TRACE(c.name);
    QApplication::clipboard()->setText(qvtwin::ToQString(c.clipBefore));
    QVTFieldEdit& edit = Edit(10, 6, "abcd");
    if (!c.editable) edit.Lock();
    Focus(edit);
    if (c.length > 0) {
      edit.setSelection(c.start, c.length);
    } else {
      edit.deselect();
      edit.setCursorPosition(c.start);
    }
    (edit.*c.command)();
    EXPECT_EQ(TextOf(edit), c.textAfter);
    EXPECT_EQ(qvtwin::FromQString(QApplication::clipboard()->text()), c.clipAfter);
    FocusElsewhere();
  }
}

TEST_F(EditField, APastedTextIsStoredAtOnceAndANonNumberKeepsTheOldValue) {
  QVTFieldEdit& number = Edit(8, 2, "7");
  Focus(number);
  number.selectAll();
  QApplication::clipboard()->setText("abc");
  number.Paste();
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(items.back()->FieldText(), "7");
  EXPECT_EQ(TextOf(number), "7,00");

  QVTFieldEdit& text = Edit(6, 6, "old");
  Focus(text);
  text.selectAll();
  QApplication::clipboard()->setText("new");
  text.Paste();
  EXPECT_EQ(items.back()->FieldText(), "new");
}

TEST_F(EditField, ATypedNumberWithoutRoomInTheFieldKeepsTheOldValue) {
  // Six places with two decimals hold 999,99 at most: "9999" would need seven.
  QVTFieldEdit& amount = Edit(6, 2, "7");
  Focus(amount);
  amount.selectAll();
  QTest::keyClick(&amount, Qt::Key_Delete);
  QTest::keyClicks(&amount, "9999");
  FocusElsewhere();
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(items.back()->FieldText(), "7");
  EXPECT_EQ(TextOf(amount), "  7,00");
}

TEST_F(EditField, AClipboardWithoutTextChangesNothing) {
  QVTFieldEdit& edit = Edit(6, 6, "keep");
  Focus(edit);
  QApplication::clipboard()->clear();
  EXPECT_FALSE(edit.CanPaste());
  edit.Paste();
  EXPECT_EQ(TextOf(edit), "keep");
  EXPECT_FALSE(edit.isModified());
  EXPECT_EQ(owner.calls, std::vector<std::string>{"MayEdit"});
}

// Qt's own menu offered undo on Strg+Z, the program's key for the current time.
TEST_F(EditField, TheRightClickMenuIsTheProgramsOwnAndPastesAsTheFieldPastes) {
  QVTFieldEdit& edit = Edit(10, 2, "7");
  Focus(edit);
  edit.selectAll();
  QApplication::clipboard()->setText("1.234,5");
  QStringList texts;
  QTimer::singleShot(0, [&texts] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) return;
    for (QAction* action : menu->actions()) {
      texts << action->text();
      if (qvtwin::CommandId(action) == 57637) action->trigger();
    }
    menu->close();
  });
  const QPoint at(4, 4);
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, edit.mapToGlobal(at));
  QApplication::sendEvent(&edit, &event);
  EXPECT_EQ(texts, QStringList({"&Ausschneiden\tStrg+X", "&Kopieren\tStrg+C", QString::fromUtf8("E&infügen\tStrg+V"),
                                "", "Alles &markieren"}));
  EXPECT_EQ(items.back()->FieldText(), "   1234.50");
}

TEST_F(EditField, SelectSelectsAllOneCharacterOrNothing) {
  QVTFieldEdit& edit = Edit(6, 6, "abcd");
  edit.Select(0);
  EXPECT_EQ(edit.selectedText(), "abcd");
  EXPECT_TRUE(edit.CanCopy());
  edit.Select(2);
  EXPECT_EQ(edit.selectedText(), "c");
  edit.Select(-1);
  EXPECT_FALSE(edit.hasSelectedText());
  EXPECT_FALSE(edit.CanCut());
}

TEST_F(EditField, EditStateFollowsTheApplicationsEditRights) {
  owner.mayEdit = false;
  QVTFieldEdit& edit = Edit(6, 6, "");
  EXPECT_EQ(edit.EditState(), kLocked);
  EXPECT_TRUE(edit.isReadOnly());
  owner.mayEdit = true;
  edit.Unlock();
  EXPECT_EQ(edit.EditState(), kEditable);
  EXPECT_FALSE(edit.isReadOnly());
  // In place: visible over the item's bounds.
  EXPECT_EQ(edit.InPlaceState(), kEditable);
  edit.SetShown(false);
  EXPECT_EQ(edit.InPlaceState(), 0);
}

TEST_F(EditField, TextCommandsReadTheWindowAndSetTheFieldThenShowIt) {
  QVTFieldEdit& edit = Edit(6, 6, "abc");
  CString text;
  edit.GetText(text);
  EXPECT_EQ(text, "abc");
  CString next = "xyz";
  edit.SetText(next);
  EXPECT_EQ(items.back()->FieldText(), "xyz");
  EXPECT_EQ(TextOf(edit), "xyz");
}

TEST_F(EditField, DeferredRefreshShowsTheFieldAndADetachedFieldLeavesTheList) {
  QVTFieldEdit& first = Edit(6, 6, "one");
  QVTFieldEdit& second = Edit(6, 6, "two");
  // What a worker does after reading a record: the items take their fields' values and
  // tell their controls.
  items[0]->field.Copy("uno");
  items[0]->item->UpdateFromDB();
  items[1]->item->UpdateFromDB();
  EXPECT_EQ(TextOf(first), "one");
  second.Detach();
  EXPECT_EQ(site.FlushRefreshes(), 1);
  EXPECT_EQ(TextOf(first), "uno");
  EXPECT_EQ(items[1]->item->Link().GetBoundControl(), nullptr);
}

}  // namespace
