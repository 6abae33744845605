// The lookups of the print support (group tables, form system variables), the value
// holder of data items with its bound item's refresh, and the items' scoped lock.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "Qvtappl/print/dbfield_base_ex.h"
#include "Qvtappl/print/form_global_vars.h"
#include "Qvtappl/print/item_lock.h"
#include "Qvtappl/print/print_group_table.h"
#include "Qvtappl/tests/field_fixture.h"

namespace {

// Counts the rows in front of the kGroupTableEnd row. The table carries no length of its own, so
// the loop relies on that closing row, and a null table must be ruled out by the caller.
int RowsUpToTheEnd(const PrintGroupTable* table) {
  int rows = 0;
  while (table[rows].kind != kGroupTableEnd) ++rows;
  return rows;
}

TEST(PrintTables, GroupTablesByDocumentKind) {
  const PrintGroupTable* form = GetPrintGroupTable(kGroupTableForm);
  const PrintGroupTable* mask = GetPrintGroupTable(kGroupTableScreenMask);
  ASSERT_NE(form, nullptr);
  ASSERT_NE(mask, nullptr);
  // 1 and -1 name no document kind and give null, which is why both tables above are asserted
  // before their rows are read.
  EXPECT_EQ(GetPrintGroupTable(1), nullptr);
  EXPECT_EQ(GetPrintGroupTable(-1), nullptr);
  EXPECT_EQ(RowsUpToTheEnd(form), 14);
  EXPECT_EQ(RowsUpToTheEnd(mask), 9);
  // Titelseite first, the free group with its mark bit, Ende last.
  EXPECT_EQ(form[0].kind, 4);
  EXPECT_EQ(form[0].flags, 0x2044u);
  EXPECT_EQ(form[6].kind, 10);
  EXPECT_EQ(form[6].order, 50);
  EXPECT_EQ(form[6].flags, 0x80A8u);
  EXPECT_EQ(form[13].kind, 21);
  EXPECT_EQ(form[13].order, 999);
  EXPECT_EQ(mask[0].kind, 1);
  EXPECT_EQ(mask[2].kind, 16);
  EXPECT_EQ(mask[5].flags, 0x28u);
}

TEST(PrintTables, ThirteenFormSystemVariables) {
  const FormGlobalVar* vars = GetGlobalVars();
  EXPECT_STREQ(vars[0].type, "INT");
  EXPECT_STREQ(vars[0].name, "PageNumber");
  EXPECT_STREQ(vars[8].type, "REAL");
  EXPECT_STREQ(vars[8].name, "TempReal");
  // Reaches the last entry through kFormGlobalVarCount, so a count that no longer matches the
  // table shows up here.
  EXPECT_STREQ(vars[kFormGlobalVarCount - 1].name, "PrintFlags");
}

TEST(PrintTables, ValueHolderRefreshesItsBoundItem) {
  appltest::RefreshCounter refreshes;
  DBFieldBaseEx value(10, 6);
  value.Alloc();
  value.Assign("unbound");  // no item: nothing to refresh
  EXPECT_EQ(refreshes.count(appltest::FakeItem(1)), 0);

  EXPECT_EQ(value.SetPrintDataExtension(appltest::FakeItem(1)), appltest::FakeItem(1));
  EXPECT_EQ(value.GetPrintDataExtension(), appltest::FakeItem(1));
  value.Copy("abc");
  value.Assign("def");
  DBFieldBase source(10, 6);
  source.Alloc();
  source.Copy("ghi");
  // Third write since the item was bound: Copy, Assign of a text and Assign of another field each
  // refresh once, hence the 3 below.
  value.Assign(source);
  EXPECT_STREQ(value.GetData(), "ghi");
  EXPECT_EQ(refreshes.count(appltest::FakeItem(1)), 3);

  value.ClearPrintDataExtension();
  // The value still changes after the item is cleared, but the count stays at 3.
  value.Assign("jkl");
  EXPECT_EQ(value.GetPrintDataExtension(), nullptr);
  EXPECT_EQ(refreshes.count(appltest::FakeItem(1)), 3);
  EXPECT_EQ(value.SizeOf(), static_cast<std::int32_t>(sizeof(DBFieldBaseEx)));
  value.Delete();
  source.Delete();
}

TEST(PrintTables, TheItemLockHoldsTheSectionForItsScope) {
  platform::CriticalSection section;
  {
    CItemLock lock(section);
    CItemLock again(section);  // re-entrant
    // Starts as true so that the check fails unless the other thread really was refused. A second
    // thread is needed because the owning thread could enter its own section again.
    bool taken = true;
    std::thread other([&] {
      taken = section.TryEnter();
      if (taken) section.Leave();
    });
    other.join();
    EXPECT_FALSE(taken);
  }
  bool free = false;
  // Both locks have ended by now. The section was entered twice, so one missing Leave would still
  // keep this thread out.
  std::thread other([&] {
    free = section.TryEnter();
    if (free) section.Leave();
  });
  other.join();
  EXPECT_TRUE(free);
}

}  // namespace
