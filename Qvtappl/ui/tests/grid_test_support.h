// What the grid and list tests share: an owner window that keeps the messages its
// controls send it, and a table of rows as a grid source that records how it is used.
#pragma once

#include <QTest>
#include <QWidget>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "Qvtappl/docs/grid_data.h"
#include "Qvtappl/ui/grid/qvt_grid.h"
#include "platform/window/message_target.h"
#include "platform/window/testing/gui_app.h"

namespace gridtest {

struct Message {
  std::uint32_t message;
  std::uintptr_t wparam;
  std::intptr_t lparam;
};

// The application exists before the first widget base is built.
struct GuiApplicationFirst {
  GuiApplicationFirst() { qvtwin::testing::EnsureGuiApplication(); }
};

class Owner : private GuiApplicationFirst, public QWidget, public qvtwin::MessageTarget {
 public:
  Owner() { resize(420, 320); }
  std::intptr_t OnMessage(std::uint32_t message, std::uintptr_t wparam,
                          std::intptr_t lparam) override {
    messages.push_back({message, wparam, lparam});
    return 0;
  }
  QWidget* Widget() override { return this; }
  // The notification codes received, in order.
  std::vector<std::intptr_t> Notifications() const {
    std::vector<std::intptr_t> codes;
    for (const Message& m : messages)
      if (m.message == qvtwin::kWmNotify) codes.push_back(m.lparam);
    return codes;
  }
  std::vector<Message> messages;
};

// Rows of texts; a cell's column id is its index in the row.
class TableSource : public GridData {
 public:
  explicit TableSource(int rows, int columns = 3) {
    for (int r = 0; r < rows; ++r) {
      std::vector<std::string> row;
      for (int c = 0; c < columns; ++c) row.push_back("Z" + std::to_string(r) + "S" + std::to_string(c));
      cells.push_back(row);
    }
  }
  std::string GetGridData(int column_id, int row) override {
    ++calls;
    if (row < 0 || row >= static_cast<int>(cells.size())) return {};
    const auto& line = cells[static_cast<std::size_t>(row)];
    return column_id >= 0 && column_id < static_cast<int>(line.size())
               ? line[static_cast<std::size_t>(column_id)]
               : std::string();
  }
  void SetGridData(int column_id, int row, const std::string& text) override {
    ++calls;
    stored.emplace_back(column_id, row, text);
    cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column_id)] = text;
  }
  int GetGridRowCount() override {
    ++calls;
    return static_cast<int>(cells.size());
  }
  bool GetGridReadOnly(int column_id, int) override { return column_id == read_only_column; }
  void DeleteGridRow(int row) override {
    ++calls;
    deleted.push_back(row);
    cells.erase(cells.begin() + row);
  }

  std::vector<std::vector<std::string>> cells;
  int calls = 0;
  int read_only_column = -1;
  std::vector<int> deleted;
  std::vector<std::tuple<int, int, std::string>> stored;
};

// A grid of three 80-pixel columns (ids 0, 1, 2) in a shown owner.
inline void MakeGrid(QVTGrid& grid, Owner& owner, GridData* source, const QSize& size = {300, 200}) {
  grid.Create(QRect(QPoint(10, 10), size), &owner, 1001, source, 0);
  grid.InsertColumn(-1, -1, "Nummer", 0, 80);
  grid.InsertColumn(-1, -1, "Name:", 0, 80);
  grid.InsertColumn(-1, -1, "Betrag", kGridColumnRight, 80);
  owner.show();
}

// The centre of a cell in the viewport (where the grid takes clicks).
inline QPoint CellCentre(const QVTGrid& grid, int column, int row) {
  int left = 0;
  for (int c = 0; c < column; ++c) left += grid.GetColumnWidth(c);
  return QPoint(left + grid.GetColumnWidth(column) / 2,
                (row - grid.GetTopIndex()) * grid.RowHeight() + grid.RowHeight() / 2);
}

inline void Click(QVTGrid& grid, int column, int row, Qt::KeyboardModifiers modifiers = {}) {
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, modifiers, CellCentre(grid, column, row));
}

}  // namespace gridtest
