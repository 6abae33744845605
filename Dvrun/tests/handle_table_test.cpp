// The handle table: rows handed out from 1, the limit of 599 rows, last freed first
// reused, the range and kind checks with their texts, and what ReleaseTaskHandles does
// with the rows a task leaves behind.
#include "Dvrun/tasks/handle_table.h"

#include <gtest/gtest.h>

#include "Dvrun/tests/script_test_support.h"

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Dvrun/machine/mac_error.h"
#include "Dvrun/machine/mac_task.h"
#include "Dvrun/machine/machine.h"

namespace dvrun {
namespace {

using test::ErrorOf;

TEST(HandleTable, RowsStartAtOneAndEndAt599) {
  HandleTable table;
  EXPECT_EQ(table.AllocHandle(), 1);
  for (int row = 2; row <= 599; ++row) ASSERT_EQ(table.AllocHandle(), row);
  std::int32_t code = 0;
  EXPECT_EQ(ErrorOf([&] { table.AllocHandle(); }, &code), "Out of Macro runtime resources");
  EXPECT_EQ(code, 8);
  EXPECT_EQ(table.HighWaterMark(), 599) << "a refused row never becomes checkable";
  EXPECT_EQ(ErrorOf([&] { table.CheckHandle(600, kHandleFile); }), "Resource out of Range");
}

TEST(HandleTable, FreedRowsAreReusedLastFreedFirst) {
  HandleTable table;
  for (int i = 0; i < 10; ++i) table.AllocHandleOf(&table, kHandleFile);
  table.FreeHandle(5, kHandleFile);
  table.FreeHandle(9, kHandleFile);
  EXPECT_EQ(table.AllocHandle(), 9);
  EXPECT_EQ(table.AllocHandle(), 5);
  EXPECT_EQ(table.AllocHandle(), 11);
}

TEST(HandleTable, ChecksNameTheRangeOrTheKinds) {
  HandleTable table;
  int object = 0;
  std::int32_t file = table.AllocHandleOf(&object, kHandleFile);
  std::int32_t counter = table.AllocHandleOf(&object, kHandleCounter);
  table.FreeHandle(file, kHandleFile);
  struct Case {
    std::int32_t row;
    std::int32_t kind;
    const char* text;
  };
  const Case cases[] = {
      {0, kHandleFile, "Resource out of Range"},
      {3, kHandleFile, "Resource out of Range"},  // high-water mark + 1
      {file, kHandleFile, "Resource of bad Type - File/Unknown/Closed"},
      {counter, kHandleDb, "Resource of bad Type - DB/Counter"},
      {counter, kHandleCounter, "(no error)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(ErrorOf([&] { table.CheckHandle(c.row, c.kind); }), c.text);
  }
  EXPECT_EQ(table.GetHandle(counter, kHandleCounter), &object);
}

TEST(HandleTable, RowsBelongToTheCurrentTask) {
  HandleTable table;
  MacTask task(nullptr, 16);
  Machine().task = &task;
  std::int32_t row = table.AllocHandleOf(&table, kHandleTask);
  Machine().task = nullptr;
  EXPECT_EQ(table.Owner(row, kHandleTask), &task);
}

std::vector<void*> released;
void Release(void* object) { released.push_back(object); }
void FailToRelease(void*) { throw QVTMacError("cannot close", 0); }

TEST(HandleTable, ReleaseTaskHandlesClosesWhatTheTaskLeftBehind) {
  HandleTable table;
  released.clear();
  table.SetReleaser(kHandleFile, &FailToRelease);
  table.SetReleaser(kHandleCounter, &Release);
  table.SetReleaser(kHandleDb, &Release);
  MacTask task(nullptr, 16);
  MacTask other(nullptr, 16);
  int file = 0, counter = 0, opened = 0, lent = 0, started = 0, foreign = 0;
  Machine().task = &task;
  std::int32_t file_row = table.AllocHandleOf(&file, kHandleFile);
  std::int32_t counter_row = table.AllocHandleOf(&counter, kHandleCounter);
  std::int32_t opened_row = table.AllocHandleOf(&opened, kHandleDb);
  table.SetDbStatus(opened_row, 0);
  std::int32_t lent_row = table.AllocHandleOf(&lent, kHandleDb);
  table.SetDbAttached(lent_row, 1);
  std::int32_t task_row = table.AllocHandleOf(&started, kHandleTask);
  Machine().task = &other;
  std::int32_t foreign_row = table.AllocHandleOf(&foreign, kHandleFile);
  Machine().task = nullptr;

  // A failing releaser used to be swallowed: the first failure must reach the caller, and
  // only after the other rows are released.
  EXPECT_EQ(ErrorOf([&] { table.ReleaseTaskHandles(&task); }), "cannot close");

  EXPECT_EQ(released, (std::vector<void*>{&counter, &opened})) << "a lent table is not closed";
  for (std::int32_t row : {file_row, counter_row, opened_row, lent_row}) {
    SCOPED_TRACE(row);
    EXPECT_EQ(ErrorOf([&] { table.CheckHandle(row, kHandleFree); }), "(no error)") << "the row is free";
  }
  EXPECT_EQ(table.GetHandle(task_row, kHandleTask), &started);
  EXPECT_EQ(table.GetHandle(foreign_row, kHandleFile), &foreign);
}

TEST(HandleTable, DbRowsKeepStatusAndAttachedFlag) {
  HandleTable table;
  std::int32_t row = table.AllocHandleOf(&table, kHandleDb);
  EXPECT_EQ(table.DbStatus(row), 1) << "a fresh row";
  EXPECT_EQ(table.DbAttached(row), 0);
  table.SetDbStatus(row, 3);
  table.SetDbAttached(row, 1);
  EXPECT_EQ(table.DbStatus(row), 3);
  EXPECT_EQ(table.DbAttached(row), 1);
  table.FreeHandle(row, kHandleDb);
  EXPECT_EQ(table.AllocHandleOf(&table, kHandleDb), row);
  EXPECT_EQ(table.DbAttached(row), 0) << "a reused row starts afresh";
}

// Rows are read without the table's lock while another thread hands rows out and frees
// them (a host making and dropping tasks while a script runs): a reader must see a row's
// kind and object from one state, never a File's kind with a Counter's object, and a
// status written to a DB row must be the one read back while the row stays.
TEST(HandleTable, ReadersSeeEachRowWhole) {
  HandleTable table;
  int file = 0, counter = 0;
  const std::int32_t row = table.AllocHandleOf(&file, kHandleFile);
  const std::int32_t db = table.AllocHandleOf(&table, kHandleDb);
  std::atomic<bool> done{false};
  std::thread changer([&] {
    for (int round = 0; round < 20000; ++round) {
      table.FreeHandle(row, round % 2 == 0 ? kHandleFile : kHandleCounter);
      EXPECT_EQ(table.AllocHandleOf(round % 2 == 0 ? static_cast<void*>(&counter) : &file,
                                    round % 2 == 0 ? kHandleCounter : kHandleFile),
                row);
    }
    done = true;
  });
  std::int32_t seen = 0;
  bool whole = true;
  while (!done && whole) {
    for (std::int32_t kind : {kHandleFile, kHandleCounter}) {
      void* object = nullptr;
      try {
        object = table.GetHandle(row, kind);
      } catch (const QVTMacError&) {
        continue;  // the row was of the other kind or free just then
      }
      whole = whole && object == (kind == kHandleFile ? static_cast<void*>(&file) : &counter);
      ++seen;
    }
    table.SetDbStatus(db, seen);
    whole = whole && table.DbStatus(db) == seen;
  }
  changer.join();
  EXPECT_TRUE(whole) << "a row read half before and half after a change";
  EXPECT_EQ(table.DbStatus(db), seen);
}

}  // namespace
}  // namespace dvrun
