// The small controls driven as a user meets them: the levelled check control, the list
// with its cell cursor, synchronised list boxes and links (with a fake desktop opener).
#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>
#include <vector>

#include "Qvtappl/ui/controls/check_ctrl.h"
#include "Qvtappl/ui/controls/list_box_helper.h"
#include "Qvtappl/ui/controls/list_ctrl_ex.h"
#include "Qvtappl/ui/controls/static_link.h"
#include "platform/window/dialog.h"
#include "platform/window/gui_thread.h"
#include "platform/window/ids.h"
#include "platform/window/text.h"
#include "ui_test_support.h"

namespace {

// Levels 0, 1, 2, 1, 0 form a tree in list order: items 1 to 3 lie below item 0, item 2 lies below
// item 1, and item 4 starts a new branch.
TEST(CheckCtrl, CheckingAnItemChecksTheDeeperItemsAfterIt) {
  uitest::TestFrame frame;
  QWidget window;
  QVTCheckCtrl control;
  control.Create("Felder", QRect(5, 5, 300, 200), &window, 1050);
  for (const int level : {0, 1, 2, 1, 0}) control.AddItem("Feld " + std::to_string(level), level);
  const auto checks = [&control] {
    std::vector<int> states;
    for (int i = 0; i < control.GetItemCount(); ++i) states.push_back(control.GetCheck(i));
    return states;
  };
  window.show();
  // The point is in the item's own coordinates: near its left edge and at half its height, so it
  // hits whatever the font's size.
  QTest::mouseClick(control.Item(0), Qt::LeftButton, {}, QPoint(5, control.Item(0)->height() / 2));
  // The check runs on from item 0 through the deeper items 1, 2 and 3 and stops at item 4, which
  // is on level 0 again.
  EXPECT_EQ(checks(), (std::vector<int>{1, 1, 1, 1, 0}));
  QTest::mouseClick(control.Item(0), Qt::LeftButton, {}, QPoint(5, control.Item(0)->height() / 2));
  EXPECT_EQ(checks(), (std::vector<int>{0, 0, 0, 0, 0}));
  control.SetCheck(1, 1);
  // Item 1 takes only item 2 along, since item 3 is on the same level 1. Item 0 stays unchecked: a
  // check goes down to deeper items, not up.
  EXPECT_EQ(checks(), (std::vector<int>{0, 1, 1, 0, 0}));
  control.SetCheck(3, 1);
  // Item 3 has no deeper item after it. Item 0 stays unchecked even now that all items below it
  // are checked.
  EXPECT_EQ(checks(), (std::vector<int>{0, 1, 1, 1, 0}));
  EXPECT_EQ(qvtwin::ControlId(control.Item(4)), 505);
  // Five items give the valid indexes 0 to 4.
  EXPECT_FALSE(control.IsValid(5));
  // Deeper items are indented by the text height.
  EXPECT_GT(control.Item(2)->x(), control.Item(1)->x());
  // Items 1 and 3 are both on level 1. Their left edges can be compared because the five items
  // share one column; a further column would shift x as well.
  EXPECT_EQ(control.Item(1)->x(), control.Item(3)->x());
}

TEST(CheckCtrl, NinetyNineItemsInColumnsAndTheHundredthRefused) {
  uitest::TestFrame frame;
  QWidget window;
  QVTCheckCtrl control;
  control.Create("Felder", QRect(0, 0, 600, 300), &window, 1050);
  for (int i = 0; i < 99; ++i) control.AddItem("Feld " + std::to_string(i), 0);
  EXPECT_EQ(control.GetItemCount(), 99);
  // Columns: no item reaches past the bottom, and later items lie further right.
  for (int i = 0; i < 99; ++i) EXPECT_LE(control.Item(i)->geometry().bottom(), 300) << i;
  EXPECT_GT(control.Item(98)->x(), control.Item(0)->x());
  std::string shown;
  // The hundredth AddItem shows a modal message and returns only after it is closed, so the answer
  // is armed first. If the label is not found, the text stays empty and the comparison below fails
  // without a null access.
  qvtwin::AnswerNextModal([&shown](QDialog& dialog) {
    auto* label = qvtwin::FindControlAs<QLabel>(&dialog, 1002);
    if (label != nullptr) shown = qvtwin::FromQString(label->text());
    qvtwin::ClickControl(&dialog, qvtwin::kIdOk);
  });
  control.AddItem("Feld 99", 0);
  EXPECT_EQ(shown, "QVTCheckCtrl - zu viele Eintr\xE4ge");
  // The refused item leaves the list as it was, with indexes 0 to 98.
  EXPECT_EQ(control.GetItemCount(), 99);
}

// The cursor starts at -1, which means no item, and that position is part of the circle. With
// three items, going down runs -1, 0, 1, 2, -1, 0, and going up from 0 gives -1 and then 2. The
// calls return the new position.
TEST(CheckCtrl, CursorWalksThroughNoItemBetweenLastAndFirst) {
  uitest::TestFrame frame;
  QWidget window;
  QVTCheckCtrl control;
  control.Create("Felder", QRect(0, 0, 300, 200), &window, 1050);
  for (int i = 0; i < 3; ++i) control.AddItem("Feld", 0);
  EXPECT_EQ(control.CsrDown(), 0);
  EXPECT_EQ(control.CsrDown(), 1);
  EXPECT_EQ(control.CsrDown(), 2);
  EXPECT_EQ(control.CsrDown(), -1);
  EXPECT_EQ(control.CsrDown(), 0);
  EXPECT_EQ(control.CsrUp(), -1);
  EXPECT_EQ(control.CsrUp(), 2);
}

// A parent that opens the list's editor in each cell it enters, as a table editor does.
class CellParent : public QWidget, public ListCtrlExParent {
 public:
  // Events that belong to no cell are recorded with column and row -1.
  enum Event { kLeft, kEntered, kEscape, kInsert, kDelete, kFocusLost };
  void CellLeft(int column, int row) override { calls.push_back({kLeft, column, row}); }
  void CellEntered(int column, int row) override {
    calls.push_back({kEntered, column, row});
    // The arguments change order here: the callback gets column and row, StartEdit wants row and
    // column.
    list->StartEdit(row, column, "text", false);
  }
  void EditEscape() override { calls.push_back({kEscape, -1, -1}); }
  void EditFocusLost() override { calls.push_back({kFocusLost, -1, -1}); }
  void InsertKey() override { calls.push_back({kInsert, -1, -1}); }
  void DeleteKey() override { calls.push_back({kDelete, -1, -1}); }
  struct Seen {
    Event event;
    int column, row;
    // Lets whole call lists be compared with EXPECT_EQ, so an extra, missing or reordered call
    // fails the test.
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> calls;
  // Has to be set before the list enters a cell, because CellEntered uses it without a check. It
  // cannot be set at construction, since the list itself is built with the parent.
  CListCtrlEx* list = nullptr;
};

TEST(ListCtrlEx, TabWalksTheCellsAndTellsTheParent) {
  qvtwin::testing::EnsureGuiApplication();
  CellParent parent;
  CListCtrlEx list(&parent);
  parent.list = &list;
  parent.resize(400, 200);
  list.setGeometry(0, 0, 400, 200);
  list.setHeaderLabels({"Nr.", "Name", "Ort"});
  for (int row = 0; row < 3; ++row)
    new QTreeWidgetItem(&list, {QString::number(row), "Meier", "Bonn"});
  // The same call twice: it returns true while full row selection was still on and false once it
  // is off.
  EXPECT_TRUE(list.SetFullRowSel(false));
  EXPECT_FALSE(list.SetFullRowSel(false));
  list.SetColCount(3);
  parent.show();
  // A click on a cell makes it current.
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                    list.visualItemRect(list.topLevelItem(0)).topLeft() +
                        QPoint(list.columnWidth(0) + list.columnWidth(1) + 5, 5));
  using Seen = CellParent::Seen;
  // The entries read event, column, row. The list starts on cell 0, 0, so the click into the third
  // column first leaves that cell and then enters column 2 of row 0.
  EXPECT_EQ(parent.calls, (std::vector<Seen>{{CellParent::kLeft, 0, 0}, {CellParent::kEntered, 2, 0}}));
  ASSERT_TRUE(list.Editor()->isVisible());
  parent.calls.clear();
  QTest::keyClick(list.Editor(), Qt::Key_Tab);
  // Column 2 is the last of the three, so Tab goes on to column 0 of the next row.
  EXPECT_EQ(parent.calls, (std::vector<Seen>{{CellParent::kLeft, 2, 0}, {CellParent::kEntered, 0, 1}}));
  EXPECT_EQ(list.Editor()->text(), QString("text"));  // no Tab typed into it
  // Back to row 0, column 0; Shift+Tab there does nothing.
  list.GoToCell(0, 0);
  // Drops the calls caused by going to the cell, so that only those of Shift+Tab would count.
  parent.calls.clear();
  QTest::keyClick(list.Editor(), Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_TRUE(parent.calls.empty());
  EXPECT_EQ(list.CurrentRow(), 0);
  EXPECT_EQ(list.CurrentColumn(), 0);
  // The editor's other keys.
  QTest::keyClick(list.Editor(), Qt::Key_Down);
  EXPECT_EQ(list.CurrentRow(), 1);
  parent.calls.clear();
  // Escape goes to the open editor, but Insert and Delete go to the list itself, which passes them
  // to the parent.
  QTest::keyClick(list.Editor(), Qt::Key_Escape);
  QTest::keyClick(&list, Qt::Key_Insert);
  QTest::keyClick(&list, Qt::Key_Delete);
  EXPECT_EQ(parent.calls, (std::vector<Seen>{{CellParent::kEscape, -1, -1},
                                             {CellParent::kInsert, -1, -1},
                                             {CellParent::kDelete, -1, -1}}));
  std::string text;
  // Escape only told the parent, and this parent does nothing about it, so the editor still holds
  // "text". The typed X is appended, and EndEdit hands out "textX" and hides the editor.
  QTest::keyClicks(list.Editor(), "X");
  list.EndEdit(text);
  EXPECT_EQ(text, "textX");
  EXPECT_FALSE(list.Editor()->isVisible());
}

TEST(ListCtrlEx, AFinishedScrollMovesTheCellOrCallsTheHook) {
  qvtwin::testing::EnsureGuiApplication();
  // Overrides only CellEntered; the other callbacks keep the empty or default bodies of the base
  // class.
  class ScrollParent : public QWidget, public ListCtrlExParent {
   public:
    void CellEntered(int, int row) override { entered_rows.push_back(row); }
    std::vector<int> moved, entered_rows;
  } parent;
  CListCtrlEx list(&parent);
  list.setGeometry(0, 0, 300, 150);
  list.setHeaderLabels({"Nr."});
  for (int row = 0; row < 60; ++row) new QTreeWidgetItem(&list, {QString::number(row)});
  parent.show();
  list.SetFullRowSel(false);
  // Sixty rows do not fit into a height of 150, so the scroll bar has the range for this.
  // Scrolling from 0 to 10 moves the current cell from row 0 to row 10 and reports it once.
  list.verticalScrollBar()->setValue(10);
  EXPECT_EQ(list.CurrentRow(), 10);
  EXPECT_EQ(parent.entered_rows, (std::vector<int>{10}));
  // With a hook set, the list passes on the distance, new position minus old: 4 - 10 = -6. The
  // cell is then not moved and no row is entered.
  list.SetVScrollHook([&parent](int moved) { parent.moved.push_back(moved); });
  list.verticalScrollBar()->setValue(4);
  EXPECT_EQ(parent.moved, (std::vector<int>{-6}));
  EXPECT_EQ(list.CurrentRow(), 10);  // the hook's owner decides
}

TEST(ListCtrlEx, TrimHeaderAndFullRowDrawing) {
  // Blanks, colons and stars are cut from the end only: "Name : " loses three characters, while
  // the star inside "a*b" stays.
  const std::pair<std::string, std::string> cases[] = {
      {"Name : ", "Name"}, {"Summe*", "Summe"}, {"Ort", "Ort"}, {"a*b", "a*b"}};
  for (const auto& [in, out] : cases) {
    std::string text = in;
    CListCtrlEx::TrimHeader(text);
    EXPECT_EQ(text, out);
  }
  qvtwin::testing::EnsureGuiApplication();
  CListCtrlEx list;
  list.resize(300, 120);
  list.setHeaderLabels({"Nr.", "Bezeichnung"});
  list.setColumnWidth(1, 60);
  auto* line = new QTreeWidgetItem(&list, {"1", "Eine sehr lange Bezeichnung"});
  list.setCurrentItem(line);
  line->setSelected(true);
  list.show();
  // The selected line is filled to the right edge of the client area.
  const QImage image = list.viewport()->grab().toImage();
  const QRect row = list.visualItemRect(line);
  // Compares two points of the same line, one near the right edge and one at its left border, both
  // clear of the text. The selection colour itself depends on the style, so no fixed colour is
  // expected.
  EXPECT_EQ(image.pixelColor(list.viewport()->width() - 3, row.center().y()),
            image.pixelColor(row.left() + 1, row.center().y()));
  // Unselected lines in the list's text background colour.
  new QTreeWidgetItem(&list, {"2", "Kurz"});
  list.SetTextBkColor(QColor(255, 255, 200));
  const QImage tinted = list.viewport()->grab().toImage();
  const QRect second = list.visualItemRect(list.topLevelItem(1));
  // The second line is not selected, so here the colour set above can be expected exactly.
  EXPECT_EQ(tinted.pixelColor(list.viewport()->width() - 3, second.center().y()), QColor(255, 255, 200));
}

TEST(ListBoxHelper, PartnersFollowSelectionAndScrolling) {
  qvtwin::testing::EnsureGuiApplication();
  QWidget window;
  // Declared after the window, the lists are destroyed before it. A QWidget deletes the children
  // it still has, which must not happen to objects on the stack.
  ListBoxHelper names(&window), symbols(&window), numbers(&window);
  for (ListBoxHelper* list : {&names, &symbols, &numbers}) {
    for (int i = 0; i < 40; ++i) list->addItem(QString::number(i));
    list->resize(100, 100);
  }
  // Partners are set per direction: names and symbols drive each other and numbers, while numbers
  // has no partner and only follows. As names and symbols point at each other, a change must not
  // be handed back and forth without end.
  names.SetPartner1(&symbols);
  names.SetPartner2(&numbers);
  symbols.SetPartner1(&names);
  symbols.SetPartner2(&numbers);
  window.show();
  names.setCurrentRow(7);
  EXPECT_EQ(symbols.currentRow(), 7);
  EXPECT_EQ(numbers.currentRow(), 7);
  symbols.verticalScrollBar()->setValue(20);
  EXPECT_EQ(names.TopIndex(), 20);
  EXPECT_EQ(numbers.TopIndex(), 20);
  // Switching off at one list also reaches its partner, as the next line checks on symbols.
  names.SetSync(false);
  EXPECT_FALSE(symbols.IsSync());
  names.setCurrentRow(9);
  EXPECT_EQ(symbols.currentRow(), 7);  // scrolled along, but not selected
  EXPECT_EQ(symbols.TopIndex(), names.TopIndex());
}

// Replaces the process-wide opener and beep with recorders, so no address reaches the desktop.
// Both hooks capture this fixture, so TearDown has to put the former ones back before the object
// is gone.
class LinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qvtwin::testing::EnsureGuiApplication();
    previous_opener_ = CHyperlink::SetOpener([this](const std::string& address) {
      // The address is recorded before the result is given, so failed attempts show up in the list
      // too.
      opened.push_back(address);
      return open_succeeds;
    });
    previous_beep_ = qvtwin::SetBeepHook([this] { ++beeps; });
  }
  void TearDown() override {
    CHyperlink::SetOpener(previous_opener_);
    qvtwin::SetBeepHook(previous_beep_);
  }
  // A dialog with the static text 1126 turned into a link.
  void ClickLink(QWidget& window, int id) {
    auto* link = qvtwin::FindControlAs<CStaticLink>(&window, id);
    // An ASSERT in a helper leaves only the helper; the test that called it runs on.
    ASSERT_NE(link, nullptr);
    QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(2, 2));
  }

  std::vector<std::string> opened;
  bool open_succeeds = true;
  int beeps = 0;

 private:
  CHyperlink::Opener previous_opener_;
  std::function<void()> previous_beep_;
};

TEST_F(LinkTest, OpensAddressesOnlyAndBecomesPlainTextWhenNothingOpens) {
  // The candidates are tried in the order target, shown text, string resource with the control's
  // id. In the third case the target is empty and "Unsere Seite" is no address, so the mailto
  // resource is opened. If none of the three is accepted, the link beeps once.
  struct Case {
    std::string target;
    std::string text;
    std::string resource;
    std::vector<std::string> opened;
    int beeps;
  };
  const Case cases[] = {
      {"https://www.example.com/hilfe", "Hilfe", "", {"https://www.example.com/hilfe"}, 0},
      {"", "http://www.example.com", "", {"http://www.example.com"}, 0},
      {"", "Unsere Seite", "mailto:info@example.com", {"mailto:info@example.com"}, 0},
      // Neither a program nor a file nor an address with a blank is opened.
      {"/usr/bin/xterm", "xterm -e sh", "file:///etc/passwd", {}, 1},
      {"", "Kein Link", "", {}, 1},
      {"https://a.example b", "", "", {}, 1},
  };
  int id = 1126;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Raised before use, so the first case has id 1127 and no two cases share a control id or a
    // string resource.
    ++id;
    opened.clear();
    beeps = 0;
    qvtwin::SetStringResource(id, c.resource);
    QWidget window;
    auto* label = new QLabel(qvtwin::ToQString(c.text), &window);
    // SubclassDlgItem finds the label by this id, so the id has to be set first. Afterwards
    // ClickLink finds the link itself under the same id.
    qvtwin::SetControlId(label, id);
    auto* link = new CStaticLink(c.target, true);
    ASSERT_TRUE(link->SubclassDlgItem(id, &window));
    EXPECT_TRUE(link->font().underline());
    window.show();
    ClickLink(window, id);
    EXPECT_EQ(opened, c.opened);
    EXPECT_EQ(beeps, c.beeps);
    EXPECT_EQ(link->NoLink(), c.beeps > 0);
    if (c.beeps > 0) {
      // Plain text from now on: no underline, no hand, and a click does nothing.
      EXPECT_FALSE(link->font().underline());
      EXPECT_EQ(link->cursor().shape(), Qt::ArrowCursor);
      ClickLink(window, id);
      // Still 1 from the first click: the second one neither beeps nor opens.
      EXPECT_EQ(beeps, 1);
      EXPECT_TRUE(opened.empty());
    } else {
      EXPECT_EQ(link->palette().color(QPalette::WindowText), CStaticLink::g_colorVisited);
    }
    qvtwin::SetStringResource(id, "");
  }
}

TEST_F(LinkTest, AFailingOpenTriesTheNextText) {
  open_succeeds = false;
  QWidget window;
  auto* label = new QLabel("https://www.example.com/b", &window);
  qvtwin::SetControlId(label, 1200);
  CStaticLink link("https://www.example.com/a");
  ASSERT_TRUE(link.SubclassDlgItem(1200, &window));
  window.show();
  ClickLink(window, 1200);
  // Both addresses are well formed, so the opener is asked for the target first and, as that
  // fails, for the label's text.
  EXPECT_EQ(opened, (std::vector<std::string>{"https://www.example.com/a", "https://www.example.com/b"}));
  // The beep comes once, after the last candidate has failed, not after each attempt.
  EXPECT_EQ(beeps, 1);
  EXPECT_FALSE(CHyperlink("").Navigate());
  EXPECT_EQ(static_cast<const std::string&>(CHyperlink("mailto:a@b.example")), "mailto:a@b.example");
}

}  // namespace
