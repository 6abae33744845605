// The grid and the small controls rendered under the offscreen platform, left in the
// build folder's screenshots/ for a person to look at: a grid with a selection, a grid
// with an open editor, the check control and the report list.
#include <gtest/gtest.h>

#include <QTreeWidget>

#include "Qvtappl/ui/controls/check_ctrl.h"
#include "Qvtappl/ui/controls/list_ctrl_ex.h"
#include "Qvtappl/ui/grid/grid_edit.h"
#include "grid_test_support.h"

namespace {

// Customers with a balance; overdue ones in red, closed ones struck through.
class CustomerSource : public GridData {
 public:
  std::string GetGridData(int column_id, int row) override {
    // Some literals are split because a hex escape takes every hex digit that follows: in "B\xE4"
    // "ckerei" the c would otherwise become part of the escape.
    static const char* const names[] = {"M\xFCller GmbH", "Schmidt & S\xF6hne", "B\xE4" "ckerei Weber",
                                        "Fischer KG", "Autohaus Wagner", "Becker Elektro",
                                        "Hoffmann Bau", "Sch\xE4" "fer Transporte"};
    // Every value is computed from the row number, so the pictures show the same data in each run.
    // The eight names repeat from row 8 on.
    switch (column_id) {
      case 0: return std::to_string(10001 + row);
      case 1: return names[row % 8];
      // The remainder is taken before 120 is added, so the whole part stays between 120 and 1019.
      // Row 2 gives "194,12"; row 25 gives 925 % 900 + 120 = 145 and so "145,35".
      case 2: return std::to_string(120 + row * 37 % 900) + "," + std::to_string(10 + row % 90);
      default: return row % 3 == 0 ? "Bonn" : "K\xF6ln";
    }
  }
  int GetGridRowCount() override { return 40; }
  bool GetGridDisabled(int, int row) override { return row == 4; }
  qvtdraw::Color GetGridTextColor(int column_id, int row) override {
    // Red applies to the balance column in rows 2, 7, 12 and so on; all other cells keep the base
    // class's colour.
    return column_id == 2 && row % 5 == 2 ? qvtdraw::Rgb(200, 0, 0) : GridData::GetGridTextColor(column_id, row);
  }
};

// The columns are inserted in the order in which CustomerSource numbers its cases: number, name,
// balance, town. Their widths add up to 390 and fit the grid's 400 pixels.
void MakeCustomerGrid(QVTGrid& grid, gridtest::Owner& owner, CustomerSource& source) {
  grid.Create(QRect(0, 0, 400, 220), &owner, 1001, &source, 0);
  grid.InsertColumn(-1, -1, "Kunde", kGridColumnRight, 60);
  grid.InsertColumn(-1, -1, "Name", 0, 130);
  grid.InsertColumn(-1, -1, "Saldo", kGridColumnRight, 80);
  grid.InsertColumn(-1, -1, "Ort", 0, 120);
  owner.resize(400, 220);
  owner.show();
}

TEST(ControlScreenshots, GridsCheckControlAndList) {
  std::vector<std::string> empty;
  // A picture without content is noted by name instead of ending the test, so the remaining
  // pictures are still made.
  const auto shoot = [&empty](QWidget& widget, const std::string& name) {
    if (!qvtwin::testing::HasContent(qvtwin::testing::SaveScreenshot(widget, name)))
      empty.push_back(name);
  };
  {
    gridtest::Owner owner;
    CustomerSource source;
    // Declared last and so destroyed first, while the owner and the source given to Create still
    // exist.
    QVTGrid grid;
    MakeCustomerGrid(grid, owner, source);
    grid.SetMode(kGridSelectRows);
    gridtest::Click(grid, 1, 1);
    // Shift asks for the range from the first click, Control for one more row, so that the picture
    // can show a selection with a gap.
    gridtest::Click(grid, 1, 3, Qt::ShiftModifier);
    gridtest::Click(grid, 1, 6, Qt::ControlModifier);
    shoot(grid, "grid-selection");
  }
  {
    gridtest::Owner owner;
    CustomerSource source;
    QVTGrid grid;
    MakeCustomerGrid(grid, owner, source);
    grid.SetEditPreSelect(true);
    grid.SetMode(kGridEdit);
    gridtest::Click(grid, 1, 2);
    // Without an open editor the picture would show just a plain grid, so the test stops here.
    ASSERT_TRUE(grid.Editor()->isVisible());
    shoot(grid, "grid-edit");
  }
  {
    // Qt needs its application object before the first widget is constructed; this block builds
    // its window directly, without the grid's owner.
    qvtwin::testing::EnsureGuiApplication();
    QWidget window;
    window.resize(330, 130);
    QVTCheckCtrl control;
    control.Create("Felder", QRect(5, 5, 320, 120), &window, 1050);
    // The number beside each text is its level in the tree. The checks below go by position from
    // 0, so 0 is "Adresse" and 5 is "Kontonummer".
    const std::pair<const char*, int> items[] = {
        {"Adresse", 0}, {"Stra\xDF" "e", 1}, {"Ort", 1}, {"Postleitzahl", 2}, {"Bank", 0},
        {"Kontonummer", 1}, {"Bankleitzahl", 1}, {"Umsatz", 0}};
    for (const auto& [text, level] : items) control.AddItem(text, level);
    control.SetCheck(0, 1);
    control.SetCheck(5, 1);
    window.show();
    shoot(window, "check-control");
  }
  {
    qvtwin::testing::EnsureGuiApplication();
    CListCtrlEx list;
    list.resize(380, 140);
    list.setHeaderLabels({"Nr.", "Bezeichnung", "Menge"});
    list.headerItem()->setTextAlignment(2, Qt::AlignRight);
    list.setColumnWidth(0, 50);
    list.setColumnWidth(1, 150);
    const char* const rows[][3] = {{"1", "Schrauben M6 verzinkt", "500"},
                                   {"2", "Unterlegscheiben f\xFCr Holzverbindungen", "1200"},
                                   {"3", "D\xFC" "bel 8 mm", "350"}};
    for (const auto& row : rows) {
      // Constructing the item with the list as parent appends it and hands it to the list, which
      // deletes it; the pointer is needed only for the alignment.
      auto* line = new QTreeWidgetItem(&list, {qvtwin::ToQString(row[0]), qvtwin::ToQString(row[1]),
                                               qvtwin::ToQString(row[2])});
      line->setTextAlignment(2, Qt::AlignRight);
    }
    list.topLevelItem(1)->setSelected(true);
    list.setCurrentItem(list.topLevelItem(1));
    list.show();
    shoot(list, "list-control");
  }
  // The message is evaluated only when the check fails, so front() is never called on an empty
  // vector. It names the first empty picture.
  EXPECT_TRUE(empty.empty()) << empty.front();
}

}  // namespace
