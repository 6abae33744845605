// The grid control driven as a user drives it: clicks and keys through QTest on a grid
// over a table source, with the owner receiving the grid's notifications.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QWheelEvent>
#include <QScrollBar>

#include "Qvtappl/ui/grid/grid_edit.h"
#include "Qvtappl/ui/grid/text_fit.h"
#include "grid_test_support.h"
#include "platform/window/keys.h"

namespace {

using gridtest::Click;
using gridtest::Owner;
using gridtest::TableSource;

TEST(GridLayout, VerticalBarGoesWhenTheRowsFitOnePage) {
  // Rows removed one at a time, and all at once (a count that jumps past the page size
  // must hide the bar as well).
  for (const bool one_at_a_time : {true, false}) {
    SCOPED_TRACE(one_at_a_time);
    Owner owner;
    TableSource source(100);
    QVTGrid grid;
    gridtest::MakeGrid(grid, owner, &source);
    const int page = grid.GetCountPerPage();
    ASSERT_GT(page, 2);
    EXPECT_TRUE(grid.verticalScrollBar()->isVisible());
    EXPECT_EQ(grid.verticalScrollBar()->maximum(), 100 - page);
    if (one_at_a_time) {
      while (static_cast<int>(source.cells.size()) > page) {
        source.cells.pop_back();
        grid.UpdateRow(-1);
        EXPECT_EQ(grid.verticalScrollBar()->isVisible(), static_cast<int>(source.cells.size()) > page);
      }
    } else {
      source.cells.resize(2);
      grid.UpdateRow(-1);
    }
    EXPECT_FALSE(grid.verticalScrollBar()->isVisible());
    EXPECT_EQ(grid.GetTopIndex(), 0);
    // The room of the bar goes to the rows again.
    EXPECT_EQ(grid.viewport()->width(), grid.contentsRect().width());
    source.cells.resize(100, source.cells.front());
    grid.UpdateRow(-1);
    EXPECT_TRUE(grid.verticalScrollBar()->isVisible());
  }
}

TEST(GridLayout, WheelTurnsOneRowPerStep) {
  Owner owner;
  TableSource source(100);
  QVTGrid grid;
  gridtest::MakeGrid(grid, owner, &source);
  const auto turn = [&grid](int delta) {
    QWheelEvent wheel(QPointF(20, 20), grid.viewport()->mapToGlobal(QPointF(20, 20)), QPoint(),
                      QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid.viewport(), &wheel);
  };
  turn(-120);
  turn(-120);
  EXPECT_EQ(grid.GetTopIndex(), 2);
  EXPECT_EQ(grid.verticalScrollBar()->value(), 2);
  turn(120);
  EXPECT_EQ(grid.GetTopIndex(), 1);
  // The current row was pulled into view, and stays where it is while it is in view.
  EXPECT_EQ(grid.GetEditRow(), 2);
  for (int i = 0; i < 5; ++i) turn(120);
  EXPECT_EQ(grid.GetTopIndex(), 0);
}

TEST(GridLayout, HorizontalBarWhenColumnsAreWiderThanTheArea) {
  Owner owner;
  TableSource source(3);
  QVTGrid grid;
  gridtest::MakeGrid(grid, owner, &source);
  EXPECT_FALSE(grid.horizontalScrollBar()->isVisible());
  grid.InsertColumn(-1, -1, "Bemerkung", 0, 200);
  EXPECT_TRUE(grid.horizontalScrollBar()->isVisible());
  EXPECT_EQ(grid.horizontalScrollBar()->maximum(), grid.GetTotalWidth() - grid.viewport()->width());
  // A page sideways is the average column width.
  QTest::mouseClick(grid.horizontalScrollBar(), Qt::LeftButton, {},
                    QPoint(grid.horizontalScrollBar()->width() - 30, 5));
  EXPECT_EQ(grid.horizontalScrollBar()->value(),
            std::min(grid.GetTotalWidth() / 4, grid.horizontalScrollBar()->maximum()));
  EXPECT_EQ(grid.Header()->Offset(), grid.horizontalScrollBar()->value());
}

TEST(GridSelection, CtrlAndShiftClicksInMultiRowMode) {
  Owner owner;
  TableSource source(100);
  QVTGrid grid;
  gridtest::MakeGrid(grid, owner, &source);
  grid.SetMode(kGridSelectRows);
  const auto selected_rows = [&grid] {
    std::vector<int> rows;
    for (int row = grid.FindFirstSelRow(); row != -1; row = grid.FindNextSelRow()) rows.push_back(row);
    return rows;
  };
  Click(grid, 0, 2);
  Click(grid, 1, 4, Qt::ControlModifier);
  Click(grid, 0, 6, Qt::ControlModifier);
  EXPECT_EQ(selected_rows(), (std::vector<int>{2, 4, 6}));
  Click(grid, 2, 4, Qt::ControlModifier);  // deselects only that row
  EXPECT_EQ(selected_rows(), (std::vector<int>{2, 6}));
  Click(grid, 0, 5, Qt::ShiftModifier);  // from the lowest selected row to the clicked one
  EXPECT_EQ(selected_rows(), (std::vector<int>{2, 3, 4, 5, 6}));
  Click(grid, 0, 1);  // a plain click starts again
  EXPECT_EQ(selected_rows(), (std::vector<int>{1}));
  EXPECT_EQ(grid.GetEditRow(), 1);

  // One row at most in single-row mode, Shift or not.
  grid.SetMode(kGridSelectRow);
  Click(grid, 0, 3, Qt::ShiftModifier);
  EXPECT_EQ(selected_rows(), (std::vector<int>{3}));
  // Down moves the selected row with the current cell.
  QTest::keyClick(&grid, Qt::Key_Down);
  EXPECT_EQ(selected_rows(), (std::vector<int>{4}));
}

TEST(GridSelection, DeleteKeyDeletesSelectedRowsFromTheLast) {
  Owner owner;
  TableSource source(100);
  QVTGrid grid;
  gridtest::MakeGrid(grid, owner, &source);
  grid.SetMode(kGridSelectRows);
  Click(grid, 0, 2);
  Click(grid, 0, 7, Qt::ControlModifier);
  Click(grid, 0, 4, Qt::ControlModifier);
  QTest::keyClick(&grid, Qt::Key_Delete);
  EXPECT_EQ(source.deleted, (std::vector<int>{7, 4, 2}));
  EXPECT_EQ(grid.GetSelectedCount(), 0);
  EXPECT_EQ(owner.Notifications(), (std::vector<std::intptr_t>{kGridNotifyRowsDeleted}));
  EXPECT_EQ(source.cells[2][0], "Z3S0");
  // Without a selection Delete is the owner's key.
  owner.messages.clear();
  QTest::keyClick(&grid, Qt::Key_Delete);
  ASSERT_EQ(owner.messages.size(), 1u);
  EXPECT_EQ(owner.messages[0].message, qvtwin::kWmKeyDown);
  EXPECT_EQ(owner.messages[0].wparam, static_cast<std::uintptr_t>(qvtwin::kVkDelete));
}

TEST(GridKeys, NotificationsAndKeysForTheOwner) {
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    std::uint32_t message;
    std::intptr_t code_or_key;
  };
  const Case cases[] = {
      {Qt::Key_Return, {}, qvtwin::kWmNotify, kGridNotifyEnter},
      {Qt::Key_Enter, Qt::KeypadModifier, qvtwin::kWmNotify, kGridNotifyEnter},
      {Qt::Key_Escape, {}, qvtwin::kWmNotify, kGridNotifyEscape},
      {Qt::Key_Return, Qt::AltModifier, qvtwin::kWmNotify, kGridNotifyAltEnter},
      {Qt::Key_F5, {}, qvtwin::kWmKeyDown, qvtwin::kVkF1 + 4},
      {Qt::Key_Tab, {}, qvtwin::kWmKeyDown, qvtwin::kVkTab},
      {Qt::Key_X, Qt::AltModifier, qvtwin::kWmSysKeyDown, 'X'},
  };
  Owner owner;
  TableSource source(10);
  QVTGrid grid;
  gridtest::MakeGrid(grid, owner, &source);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    owner.messages.clear();
    QTest::keyClick(&grid, c.key, c.modifiers);
    // The modifier keys themselves reach the owner as keys too, as they are pressed.
    std::erase_if(owner.messages, [](const gridtest::Message& m) {
      return m.message != qvtwin::kWmNotify &&
             (m.wparam == qvtwin::kVkMenu || m.wparam == qvtwin::kVkShift);
    });
    ASSERT_EQ(owner.messages.size(), 1u);
    EXPECT_EQ(owner.messages[0].message, c.message);
    if (c.message == qvtwin::kWmNotify) {
      EXPECT_EQ(owner.messages[0].wparam, 1001u);
      EXPECT_EQ(owner.messages[0].lparam, c.code_or_key);
    } else {
      EXPECT_EQ(owner.messages[0].wparam, static_cast<std::uintptr_t>(c.code_or_key));
    }
  }
  // A double click notifies, on a row and below the rows.
  for (const int row : {1, 12}) {
    owner.messages.clear();
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, gridtest::CellCentre(grid, 1, row));
    EXPECT_EQ(owner.Notifications(), (std::vector<std::intptr_t>{kGridNotifyDoubleClick}));
  }
  EXPECT_EQ(grid.GetEditRow(), 1);
  EXPECT_EQ(grid.GetEditColumn(), 1);
  // Arrows move the current cell and tell the owner nothing.
  owner.messages.clear();
  QTest::keyClick(&grid, Qt::Key_Right);
  QTest::keyClick(&grid, Qt::Key_Down);
  EXPECT_EQ(grid.GetEditColumn(), 2);
  EXPECT_EQ(grid.GetEditRow(), 2);
  QTest::keyClick(&grid, Qt::Key_Right);  // from the last column to the next row
  EXPECT_EQ(grid.GetEditColumn(), 0);
  EXPECT_EQ(grid.GetEditRow(), 3);
  EXPECT_TRUE(owner.messages.empty());
}

TEST(GridEditing, TypedTextIsStoredThroughTheSource) {
  Owner owner;
  TableSource source(50);
  source.cells[3][2] = "   12,50";
  source.read_only_column = 1;
  QVTGrid grid;
  gridtest::MakeGrid(grid, owner, &source);
  grid.SetEditPreSelect(true);
  grid.SetMode(kGridEdit);
  ASSERT_TRUE(grid.IsEditing());
  Click(grid, 0, 3);
  GridEdit* edit = grid.Editor();
  ASSERT_TRUE(edit->isVisible());
  EXPECT_EQ(edit->text(), QString("Z3S0"));
  QTest::keyClicks(edit, "Meier");  // replaces the pre-selected text
  QTest::keyClick(edit, Qt::Key_Tab);
  EXPECT_EQ(source.stored, (std::vector<std::tuple<int, int, std::string>>{{0, 3, "Meier"}}));
  // The read-only column's editor takes no typing, and an unchanged cell is not stored.
  EXPECT_EQ(grid.GetEditColumn(), 1);
  EXPECT_TRUE(edit->isReadOnly());
  QTest::keyClicks(edit, "x");
  QTest::keyClick(edit, Qt::Key_Tab);
  EXPECT_EQ(source.stored.size(), 1u);
  // A right-aligned cell is edited without its leading blanks.
  EXPECT_EQ(grid.GetEditColumn(), 2);
  EXPECT_EQ(edit->text(), QString("12,50"));
  EXPECT_EQ(edit->alignment() & Qt::AlignRight, Qt::AlignRight);
  QTest::keyClick(edit, Qt::Key_End);
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClick(edit, Qt::Key_Down);  // moving down stores the cell
  EXPECT_EQ(std::get<2>(source.stored.back()), "12,5");
  EXPECT_EQ(grid.GetEditRow(), 4);
  // Escape goes to the owner, Enter stays in the editor.
  QTest::keyClick(edit, Qt::Key_Return);
  QTest::keyClick(edit, Qt::Key_Escape);
  EXPECT_EQ(owner.Notifications(), (std::vector<std::intptr_t>{kGridNotifyEscape}));
  // The owner's activate notification (from control 1001) hands the focus to the editor.
  grid.setFocus();
  qvtwin::SendMessage(grid.Id(), qvtwin::kWmNotify, 1001, kGridNotifyActivate);
  EXPECT_EQ(grid.window()->focusWidget(), edit);
  // Page down moves the current row and the view by a page.
  const int page = grid.GetCountPerPage();
  QTest::keyClick(edit, Qt::Key_PageDown);
  EXPECT_EQ(grid.GetEditRow(), 4 + page);
  EXPECT_GE(grid.GetEditRow(), grid.GetTopIndex());
  EXPECT_LT(grid.GetEditRow(), grid.GetTopIndex() + page);
}

TEST(GridWithoutSource, ShowsNoRowsAndAsksNoSource) {
  // The owner is itself a source; a grid given none must never ask it.
  class SourceOwner : public Owner {
   public:
    TableSource rows{20};
  } owner;
  QVTGrid grid;
  gridtest::MakeGrid(grid, owner, nullptr);
  EXPECT_EQ(grid.GetItemCount(), 0);
  for (const int mode : {kGridBrowse, kGridEdit, kGridSelectRows}) {
    grid.SetMode(mode);
    Click(grid, 0, 0);
    QTest::keyClick(&grid, Qt::Key_Down);
    QTest::keyClick(&grid, Qt::Key_PageDown);
    QTest::keyClick(&grid, Qt::Key_Delete);
    EXPECT_TRUE(qvtwin::testing::HasContent(grid.grab().toImage()));
  }
  EXPECT_FALSE(grid.IsEditing());
  EXPECT_EQ(grid.GetSelectedCount(), 0);
  EXPECT_EQ(owner.rows.calls, 0);
  EXPECT_FALSE(grid.verticalScrollBar()->isVisible());
}

TEST(GridHeaderDrag, SwapResizeAndADropOnItsOwnBox) {
  Owner owner;
  TableSource source(5);
  QVTGrid grid;
  gridtest::MakeGrid(grid, owner, &source);
  GridHeader* header = grid.Header();
  int notified = 0;
  header->SetNotify([&notified](int code) {
    EXPECT_EQ(code, GridHeader::kNotifyColumnsChanged);
    ++notified;
  });
  const int y = header->height() / 2;
  const auto drag = [&](int from_x, int to_x) {
    QTest::mousePress(header, Qt::LeftButton, {}, QPoint(from_x, y));
    QTest::mouseMove(header, QPoint((from_x + to_x) / 2, y));
    QTest::mouseMove(header, QPoint(to_x, y));
    QTest::mouseRelease(header, Qt::LeftButton, {}, QPoint(to_x, y));
  };
  const auto ids = [&grid] {
    return std::vector<int>{grid.GetColumnID(0), grid.GetColumnID(1), grid.GetColumnID(2)};
  };
  drag(100, 150);  // inside column 1's own box
  EXPECT_EQ(ids(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(notified, 0);
  drag(100, 200);  // column 1 onto column 2
  EXPECT_EQ(ids(), (std::vector<int>{0, 2, 1}));
  EXPECT_EQ(grid.GetColumnText(2), "Name:");
  EXPECT_EQ(notified, 1);
  drag(40, 290);  // right of all columns: the last one
  EXPECT_EQ(ids(), (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(notified, 2);
  drag(80, 110);  // the border of column 0: 30 pixels wider
  EXPECT_EQ(grid.GetColumnWidth(0), 110);
  EXPECT_EQ(notified, 3);
  drag(110, 20);  // never 4 pixels or narrower
  EXPECT_GT(grid.GetColumnWidth(0), 4);
}

TEST(GridColumns, DeleteColumnKeepsInsideTheColumns) {
  struct Case {
    int first;
    int last;
    int result;
    std::vector<int> left;
  };
  const Case cases[] = {
      {1, 2, 1, {0, 3}},       {1, -1, 1, {0}},   {0, 9, 1, {}},     {2, 1, 1, {0, 1, 3}},
      {3, -7, 1, {0, 1, 2}},   {-1, 2, 0, {0, 1, 2, 3}}, {4, 4, 0, {0, 1, 2, 3}},
  };
  Owner owner;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + "," + std::to_string(c.last));
    QVTGrid grid;
    grid.Create(QRect(0, 0, 200, 100), &owner, 1001, nullptr, 0);
    for (int i = 0; i < 4; ++i) grid.InsertColumn(-1, -1, "S" + std::to_string(i), 0, 60);
    EXPECT_EQ(grid.DeleteColumn(c.first, c.last), c.result);
    std::vector<int> left;
    for (int i = 0; i < grid.GetColumnCount(); ++i) left.push_back(grid.GetColumnID(i));
    EXPECT_EQ(left, c.left);
  }
}

TEST(GridColumns, TrimHeaderAndInsertPositions) {
  const std::pair<std::string, std::string> cases[] = {
      {"Name : ", "Name"}, {"Betrag*", "Betrag"}, {"Nr.: *:", "Nr."}, {"Ort", "Ort"},
      {"A:b", "A:b"},      {" :*", ""},
  };
  for (const auto& [in, out] : cases) {
    std::string label = in;
    QVTGrid::TrimHeader(label);
    EXPECT_EQ(label, out) << in;
  }
  Owner owner;
  QVTGrid grid;
  grid.Create(QRect(0, 0, 200, 100), &owner, 1001, nullptr, 0);
  EXPECT_EQ(grid.InsertColumn(5, -1, "b", 0, 10), 0);
  EXPECT_EQ(grid.InsertColumn(0, 7, "a", 0, 10), 0);
  EXPECT_EQ(grid.InsertColumn(-1, -1, "c", 0, 10), 2);
  EXPECT_EQ(grid.GetColumnText(0) + grid.GetColumnText(1) + grid.GetColumnText(2), "abc");
  EXPECT_EQ(grid.GetColumnID(0), 7);
  EXPECT_EQ(grid.GetColumnID(2), 2);
  EXPECT_EQ(grid.TestColumnHit(15), 1);
  EXPECT_EQ(grid.TestColumnHit(35), -1);
  EXPECT_GT(grid.GetStringWidth("MM"), grid.GetStringWidth("M"));
  EXPECT_EQ(grid.GetStringWidth(""), 0);
}

TEST(GridText, FitTextStartKeepsTheLongestFittingStart) {
  qvtwin::testing::EnsureGuiApplication();
  const QFontMetrics metrics(QApplication::font());
  const QString text = "Auftragsbearbeitung mit Lieferscheinen";
  for (int width : {0, 5, 40, 100, 1000}) {
    SCOPED_TRACE(width);
    const QString fitted = FitTextStart(metrics, text, width);
    EXPECT_TRUE(text.startsWith(fitted));
    EXPECT_LE(metrics.horizontalAdvance(fitted), std::max(width, 0));
    if (fitted.size() < text.size()) {
      EXPECT_GT(metrics.horizontalAdvance(text.left(fitted.size() + 1)), width);
    }
  }
}

}  // namespace
