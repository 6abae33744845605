// The application chooser: sorting, preselection, type-ahead (as a table and in the
// dialog), lookups by name and shortcut.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>

#include "Qvtappl/ui/app_chooser.h"
#include "Qvtappl/ui/type_ahead.h"
#include "platform/window/dialog.h"
#include "platform/window/ids.h"
#include "platform/window/text.h"
#include "ui_test_support.h"

namespace {

// The entries hold the cases the tests need: two equal display names, one name in lower case,
// shortcut 3 given twice and two entries with shortcut 0.
std::vector<AppChoice> ChooserEntries() {
  return {{"Kunden", "KU", "KU.DB", 0},
          {"Artikel", "AR", "AR.DB", 3},
          {"artikel klein", "ak", "ak.DB", 0},
          {"Lager", "LA", "LA.DB", 3},
          {"Artikel", "AR2", "AR2.DB", 5}};
}

// The short name is appended because the two "Artikel" entries could not be told apart by their
// display name.
std::vector<std::string> ChooserDisplayNames(const std::vector<AppChoice>& entries) {
  std::vector<std::string> names;
  for (const AppChoice& entry : entries) names.push_back(entry.display_name + "/" + entry.app_name);
  return names;
}

// By byte value capitals come before small letters ('L' is 0x4C, 'a' is 0x61), so "artikel klein"
// goes behind "Lager". The indexes expected below refer to this sorted order.
TEST(AppChooser, SortsBytewiseAndPreselectsTheExactName) {
  std::vector<AppChoice> entries = ChooserEntries();
  SortAppChoices(entries);
  const std::vector<std::string> sorted = {"Artikel/AR", "Artikel/AR2", "Kunden/KU", "Lager/LA",
                                           "artikel klein/ak"};
  EXPECT_EQ(ChooserDisplayNames(entries), sorted);
  struct Case {
    const char* default_name;
    int index;
  };
  // The preselection compares the short name with its case: "AR2" finds row 1, while "ar2" falls
  // back to row 0 like an empty or unknown name.
  const Case cases[] = {{"AR2", 1}, {"KU", 2}, {"ar2", 0}, {"", 0}, {"XX", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.default_name);
    EXPECT_EQ(PreselectedAppIndex(entries, c.default_name), c.index);
  }
}

// The steps share one search object, so each builds on the text left by the one before and their
// order matters. Typed letters are kept as capitals and compared without regard to case. A refused
// character answers -1 and leaves the text alone, which is why the backspace after the refused
// blank turns "ART" into "AR".
TEST(AppChooser, TypeAheadSelectsByPrefixAndDropsACharacterNoLineContinues) {
  const std::vector<std::string> lines = {"Artikel", "Artikel", "Kunden", "Lager",
                                          "artikel klein", "\xC4nderungen"};
  TypeAhead search;
  struct Step {
    char typed;
    int line;        // -1: selection unchanged
    const char* text;
  };
  const Step steps[] = {
      {'k', 2, "K"}, {'u', 2, "KU"}, {'N', 2, "KUN"},
      {'x', -1, "KUN"},  // no line continues: dropped again
      {TypeAhead::kBackspace, 2, "KU"}, {TypeAhead::kBackspace, 2, "K"},
      {TypeAhead::kBackspace, 0, ""},  // the empty text fits the first line
      {'a', 0, "A"}, {'r', 0, "AR"}, {'t', 0, "ART"},
      {' ', -1, "ART"},  // no "ART " anywhere
      {TypeAhead::kBackspace, 0, "AR"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.text);
    EXPECT_EQ(search.Type(step.typed, lines), step.line);
    EXPECT_EQ(search.Text(), step.text);
  }
  // The steps leave "AR" behind; without clearing it, the next character would be searched as a
  // continuation of that text.
  search.Clear();
  EXPECT_EQ(search.Type('\xE4', lines), 5);  // ä finds Ä
  EXPECT_EQ(TypeAhead::SearchChar('7'), 0);
  EXPECT_EQ(TypeAhead::SearchChar('/'), '/');
  EXPECT_EQ(TypeAhead::SearchChar('\xDF'), '\xDF');
}

// Follows one session through the sorted list AR, AR2, KU, LA, ak: the default name selects row 1,
// typing "kun" row 2, the refused "x" changes nothing, and the down key moves to row 3 and clears
// the search text. OK then returns LA.
TEST(AppChooser, DialogTypesAheadClearsOnArrowsAndReturnsTheChoice) {
  uitest::TestFrame frame;
  OpenApp chooser(ChooserEntries());
  chooser.SetDefaultFileName("AR2");
  int preselected = -1, after_typing = -1, after_down = -1;
  std::string shown_search, shown_after_down;
  // The answer is registered before RunModal, which returns only once the dialog has ended. The
  // lambda just records values, and they are compared afterwards; the start value -1 is no valid
  // row, so a step that did not run shows up.
  qvtwin::AnswerNextModal([&](QDialog& dialog) {
    auto* list = qvtwin::FindControlAs<QListWidget>(&dialog, 1001);
    auto* search = qvtwin::FindControlAs<QLabel>(&dialog, 1009);
    preselected = list->currentRow();
    for (const char* key : {"k", "u", "n", "x"}) {
      // The key code is left unknown, so the typed text alone can drive the search.
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, key);
      QApplication::sendEvent(list, &press);
    }
    after_typing = list->currentRow();
    shown_search = qvtwin::FromQString(search->text());
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(list, &down);
    after_down = list->currentRow();
    shown_after_down = qvtwin::FromQString(search->text());
    qvtwin::ClickControl(&dialog, qvtwin::kIdOk);
  });
  EXPECT_EQ(frame.RunModal(chooser), qvtwin::kIdOk);
  EXPECT_EQ(preselected, 1);
  EXPECT_EQ(after_typing, 2);
  EXPECT_EQ(shown_search, "KUN");
  EXPECT_EQ(after_down, 3);
  EXPECT_EQ(shown_after_down, "");
  ASSERT_NE(chooser.GetApp(), nullptr);
  EXPECT_EQ(chooser.ShortName(), "LA");
  EXPECT_EQ(chooser.FileName(), "LA.DB");

  // These lookups take the entry from the whole list, independent of the choice made. The short
  // name is found in either case, and an unknown name or shortcut gives null.
  EXPECT_EQ(chooser.GetApp("ku")->app_name, "KU");
  EXPECT_EQ(chooser.GetApp("zz"), nullptr);
  // AR and LA share shortcut 3, KU and ak share 0; the entry that stands first in the list wins.
  EXPECT_EQ(chooser.GetApp(3)->app_name, "AR");   // the first with that shortcut
  EXPECT_EQ(chooser.GetApp(0)->app_name, "KU");   // the first without one
  EXPECT_EQ(chooser.GetApp(9), nullptr);
}

// A long name is shown whole, without a horizontal scroll bar, and the buttons keep their
// natural width.
TEST(AppChooser, TheListFitsItsLongestEntryAndTheButtonsKeepTheirWidth) {
  uitest::TestFrame frame;
  const std::string long_name =
      "Auftragsbearbeitung mit Lieferscheinen, Rechnungen und Gutschriften f\xFCr den Gro\xDFhandel";
  OpenApp chooser({{"Kunden", "KU", "KU.DB", 0}, {long_name, "AU", "AU.DB", 0}});
  qvtwin::AnswerNextModal([&](QDialog& dialog) {
    // Lets the layout settle before any width is measured.
    dialog.adjustSize();
    auto* list = qvtwin::FindControlAs<QListWidget>(&dialog, 1001);
    ASSERT_NE(list, nullptr);
    const int text_width = list->fontMetrics().horizontalAdvance(qvtwin::ToQString(long_name));
    // The viewport is measured, not the list itself, because the list's frame takes part of its
    // width.
    EXPECT_GE(list->viewport()->width(), text_width);
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
    for (int id : {qvtwin::kIdOk, qvtwin::kIdCancel}) {
      QWidget* button = qvtwin::FindControl(&dialog, id);
      // Two pixels of tolerance are allowed; a button stretched by the layout would exceed its
      // size hint by far more.
      EXPECT_LE(button->width(), button->sizeHint().width() + 2) << id;
    }
    qvtwin::ClickControl(&dialog, qvtwin::kIdCancel);
  });
  EXPECT_EQ(chooser.DoModal(), qvtwin::kIdCancel);
}

// GetApp without an argument answers the confirmed choice, so after a cancelled first run it has
// to be null although the chooser has entries.
TEST(AppChooser, CancelLeavesTheChoiceAsItWas) {
  uitest::TestFrame frame;
  OpenApp chooser(ChooserEntries());
  qvtwin::AnswerNextModal([](QDialog& dialog) { qvtwin::ClickControl(&dialog, qvtwin::kIdCancel); });
  EXPECT_EQ(chooser.DoModal(), qvtwin::kIdCancel);
  EXPECT_EQ(chooser.GetApp(), nullptr);
}

}  // namespace
