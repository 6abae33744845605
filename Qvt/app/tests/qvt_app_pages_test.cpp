// The page table, the page commands, the focus order over a two-page mask and the
// processing of a changed field, on masks built in memory with fake controls.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "Qvt/app/app_field_change.h"
#include "Qvt/app/field_codes.h"
#include "Qvt/app/pages/app_pages.h"
#include "Qvt/app/tests/page_fixture.h"
#include "Qvtappl/forms/print_group.h"
#include "Qvtappl/print/print_control.h"
#include "Qvtdb/fields/field_type.h"

namespace {

using apptest::ItemSpec;
using apptest::PageApp;

// Pages of one item each, named p1, p2, ...
std::vector<std::vector<ItemSpec>> OnePerPage(int count) {
  std::vector<std::vector<ItemSpec>> pages;
  for (int page = 1; page <= count; ++page) pages.push_back({{.symbol = "p" + std::to_string(page)}});
  return pages;
}

// The symbols of the first items of the table's pages, "p1 p3 p4".
std::string TablePages(const PageApp& app) {
  std::string pages;
  for (int page = 1; page <= app.Pages().Count(); ++page) {
    if (!pages.empty()) pages += ' ';
    pages += app.Pages().Page(page)->GetItemList().front()->GetSymbol();
  }
  return pages;
}

TEST(PageTable, LevelsFromDplevelDropPagesAboveTheUser) {
  struct Case {
    int pages;
    const char* levels;
    std::int32_t user;
    const char* expected;
  } cases[] = {
      {4, "1931", 3, "p1 p3 p4"},
      {3, "3", 2, "p2 p3"},                // one digit: only the first page has a level
      {3, " 9", 2, "p1 p3"},               // a blank keeps the stored level, still advances
      {2, "1199999999", 1, "p1 p2"},       // longer than the pages: the rest is never read
      {3, "999", -1, "p1 p2 p3"},          // level -1 sees every page
      {3, "", 0, "p1 p2 p3"},
  };
  for (const Case& c : cases) {
    PageApp app(OnePerPage(c.pages));
    app.levels = c.levels;
    app.userLevel = c.user;
    app.Pages().Build();
    EXPECT_EQ(TablePages(app), c.expected) << c.levels << " user " << c.user;
    EXPECT_EQ(app.Pages().Page(0), nullptr);
    EXPECT_EQ(app.Pages().Page(app.Pages().Count() + 1), nullptr);
  }
}

TEST(PageTable, FindPageSkipsPagesAboveTheUsersLevel) {
  PageApp app(OnePerPage(4));
  app.levels = "1931";
  app.Pages().Build();  // level -1: every page is in the table
  ASSERT_EQ(app.Pages().Count(), 4);
  app.userLevel = 3;     // the user's level drops afterwards
  EXPECT_EQ(app.Pages().Find(shellcmd::kPageDown, 1), 3);
  EXPECT_EQ(app.Pages().Find(shellcmd::kPageUp, 3), 1);
  EXPECT_EQ(app.Pages().Find(shellcmd::kPageUp, 1), 0);
  EXPECT_EQ(app.Pages().Find(shellcmd::kPageDown, 4), 0);
  EXPECT_EQ(app.Pages().Find(shellcmd::kPageDown, 99), 0);
  EXPECT_EQ(app.Pages().Find(shellcmd::kPageUp, 99), 4);
  EXPECT_EQ(app.Pages().Find(113, 1), 0);
}

TEST(PageTable, ShowPageOutsideTheTableChangesNothing) {
  PageApp app(OnePerPage(2));
  app.Pages().Build();
  app.Pages().Show(1);
  app.Pages().Show(0);
  app.Pages().Show(3);
  EXPECT_EQ(app.Pages().Current(), 1);
  EXPECT_TRUE(app.ControlOf("p1")->shown);
  app.Pages().Show(2);
  EXPECT_FALSE(app.ControlOf("p1")->shown);
  EXPECT_TRUE(app.ControlOf("p2")->shown);
}

// Page 1: a, b (skipped), c, n (no edit right); page 2: d (control locked), e, f.
class FocusOrder : public ::testing::Test {
 protected:
  FocusOrder()
      : app_({{{.symbol = "a"}, {.symbol = "b", .skipped = true}, {.symbol = "c"}, {.symbol = "n", .editable = false}},
              {{.symbol = "d", .locked = true}, {.symbol = "e"}, {.symbol = "f"}}}) {
    app_.Pages().Build();
    app_.Pages().Show(1);
  }
  PageApp app_;
};

TEST_F(FocusOrder, TabAndShiftTabWalkFieldsAndPages) {
  struct Step {
    const char* operation;  // "next" or "prev" from the field's control
    const char* from;
    const char* lands;      // "" when nothing gets the focus
    int page;               // the page shown afterwards
  } steps[] = {
      {"next", "a", "c", 1},  // b is skipped
      {"next", "c", "e", 2},  // n may not be edited, d is locked: page 2 is shown
      {"prev", "e", "c", 1},  // back over the locked d to page 1's last editable field
      {"prev", "c", "b", 1},  // Shift-Tab does not pass skipped items
      {"prev", "a", "", 1},
  };
  for (const Step& step : steps) {
    apptest::FakeControl::lastFocused = nullptr;
    FieldControl* from = app_.ControlOf(step.from);
    DBFieldBase* field = std::string(step.operation) == "next" ? app_.Pages().NextEditField(from, shellcmd::kTab)
                                                               : app_.Pages().PrevEditField(from);
    EXPECT_EQ(app_.Focused(), step.lands) << step.operation << " from " << step.from;
    EXPECT_EQ(field, *step.lands != '\0' ? app_.FieldOf(step.lands) : nullptr);
    EXPECT_EQ(app_.Pages().Current(), step.page) << step.operation << " from " << step.from;
  }
}

TEST_F(FocusOrder, LastFieldOfTheLastPageKeepsTheFocus) {
  app_.Pages().Show(2);
  apptest::FakeControl::lastFocused = app_.ControlOf("f");
  EXPECT_EQ(app_.Pages().NextEditField(app_.ControlOf("f"), shellcmd::kTab), nullptr);
  EXPECT_EQ(app_.Focused(), "f");
  EXPECT_EQ(app_.Pages().Current(), 2);
}

TEST_F(FocusOrder, FirstLastAndNamedFields) {
  EXPECT_EQ(app_.Pages().FirstEditField(1), app_.FieldOf("a"));
  EXPECT_EQ(app_.Pages().LastEditField(2), app_.FieldOf("f"));
  EXPECT_EQ(app_.Pages().Current(), 2);
  EXPECT_EQ(app_.Pages().FocusField(app_.FieldOf("c")), app_.FieldOf("c"));
  EXPECT_EQ(app_.Pages().Current(), 1);
  EXPECT_EQ(app_.Pages().FocusField(app_.FieldOf("n")), nullptr);  // no edit item
  EXPECT_EQ(app_.Pages().FindControlItem(app_.FieldOf("n")), app_.ItemOf("n"));
  EXPECT_EQ(app_.Pages().GetEditItem(*app_.Pages().Page(1), 1), app_.ItemOf("b"));  // counted after the first
  EXPECT_EQ(app_.Pages().GetEditItem(*app_.Pages().Page(2), 9), app_.ItemOf("f"));
  EXPECT_EQ(app_.Pages().AsEditItem(app_.ItemOf("n")), nullptr);
}

TEST_F(FocusOrder, HitTestsOnThePageShown) {
  app_.ItemOf("a")->Frame().SetRect(CRect{100, -400, 900, -200});  // y up
  app_.ItemOf("e")->Frame().SetRect(CRect{100, -400, 900, -200});
  EXPECT_EQ(app_.Pages().HitTestField(CPoint{500, -300}), app_.FieldOf("a"));
  EXPECT_EQ(app_.Pages().FieldAtPoint(CPoint{500, -300}), app_.FieldOf("a"));
  EXPECT_EQ(app_.Pages().HitTestField(CPoint{500, -500}), nullptr);
  app_.ControlOf("a")->editState = 1;  // locked: no field to edit, but the field is there
  EXPECT_EQ(app_.Pages().HitTestField(CPoint{500, -300}), nullptr);
  EXPECT_EQ(app_.Pages().FieldAtPoint(CPoint{500, -300}), app_.FieldOf("a"));
  app_.Pages().Show(2);
  EXPECT_EQ(app_.Pages().HitTestField(CPoint{500, -300}), app_.FieldOf("e"));
}

TEST(PageLayout, PagesMoveWithTheirItemsByTheOrigin) {
  PageApp app({{{.symbol = "a"}}});
  app.ItemOf("a")->Frame().SetRect(CRect{100, -400, 900, -200});
  app.Pages().Build();
  app.Pages().Layout(CPoint{10, -20});
  EXPECT_EQ(app.ItemOf("a")->Frame().GetLeft(), 110);
  EXPECT_EQ(app.ItemOf("a")->Frame().GetTop(), -420);
}

TEST_F(FocusOrder, EnableControlsLocksAllButNeverLockedItems) {
  app_.ItemOf("e")->Flags().SetFlag(0x800);
  app_.Pages().EnableControls(true, nullptr);
  EXPECT_EQ(app_.ControlOf("a")->locks, 1);
  EXPECT_EQ(app_.ControlOf("e")->unlocks, 1);
  app_.Pages().EnableControls(false, app_.FieldOf("c"));
  EXPECT_EQ(app_.ControlOf("c")->unlocks, 1);
  EXPECT_EQ(app_.ControlOf("a")->unlocks, 0);
}

TEST_F(FocusOrder, FieldLinesMoveValuesAlongTheRun) {
  const char* names[] = {"a", "b", "c", "d", "e", "f"};
  for (const char* name : names) app_.FieldOf(name)->Copy(name);
  EXPECT_TRUE(app_.Pages().IsUniformTextRun(app_.ItemOf("a")));
  app_.Pages().InsertFieldLine(app_.ItemOf("c"));
  std::string values;
  for (const char* name : names) values += app_.FieldOf(name)->GetData()[0] == '\0' ? ' ' : app_.FieldOf(name)->GetData()[0];
  EXPECT_EQ(values, "ab cde");  // f's value is lost
  app_.Pages().DeleteFieldLine(app_.ItemOf("c"));
  values.clear();
  for (const char* name : names) values += app_.FieldOf(name)->GetData()[0] == '\0' ? ' ' : app_.FieldOf(name)->GetData()[0];
  EXPECT_EQ(values, "abcde ");
  app_.Pages().InsertFieldLine(app_.ItemOf("n"));  // no edit item: nothing
  EXPECT_EQ(app_.FieldOf("f")->GetData()[0], '\0');
}

// A table of fields to refer to.
class TableMask : public FieldMask {
 public:
  explicit TableMask(const std::vector<std::string>& values) {
    for (const std::string& value : values) {
      values_.push_back(value + std::string(10 - value.size(), ' '));
      fields_.emplace_back();
      fields_.back().SetLaTy(10, kTypeFixedText);
      fields_.back().SetData(values_.back().data());
    }
  }
  bool IsTableOpen() const override { return true; }
  std::int32_t FieldCount() const override { return static_cast<std::int32_t>(fields_.size()); }
  DField* FieldAt(std::int32_t index) const override {
    return const_cast<DField*>(&fields_.at(static_cast<std::size_t>(index - 1)));
  }
  bool RunCalculation(CalcEntry) override { return false; }
  DField& Field(int index) { return *FieldAt(index); }

 private:
  std::deque<std::string> values_;
  std::deque<DField> fields_;
};

// A file set of one current file that is not the main file.
class ChangedFieldFiles : public AppFieldChange::Files {
 public:
  ChangedFieldFiles(TableMask& current, bool valid) : current_(current), valid_(valid) {}
  int fetches = 0;

  FieldMask* CurrentFile() const override { return &current_; }
  bool IsMainFile(const FieldMask*) const override { return false; }
  bool HoldsRecord(FieldMask*) const override { return valid_; }
  void FetchExternal(FieldMask*, DField&) override { ++fetches; }

 private:
  TableMask& current_;
  bool valid_;
};

// The field's text without trailing blanks.
std::string Value(const DField& field) {
  std::string text(field.GetData(), strnlen(field.GetData(), 10));
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

TEST(ChangedField, ReferenceCopyByFlags) {
  struct Case {
    std::uint32_t flags;
    bool enter;
    bool valid;
    bool copies;
  } cases[] = {
      {0x100, false, true, true},    // copy from an open file holding a record
      {0x100, false, false, false},
      {0x80, false, false, true},    // copy even without a record
      {0x4, false, false, false},    // wanted, but needs a record
      {0x4, false, true, false},     // ... and 0x100/0x80 or Enter
      {0x4, true, true, true},
      {0x100 | 0x200, false, true, false},  // keeps its own value
      {0x100 | 0x1, false, true, false},
      {0, true, true, false},        // no flag asks for it
  };
  for (const Case& c : cases) {
    TableMask target({"Meier"});
    TableMask current({"1", ""});  // the indexed reference (0x4) adds field 1's value - 1
    ChangedFieldFiles files(current, c.valid);
    AppFieldChange change(files);
    DField& field = current.Field(2);
    field.SetFlag(c.flags);
    field.SetVerweisExtension(&target, 2, 1);
    change.OnFieldChanged(&field, c.enter);
    EXPECT_EQ(Value(field), c.copies ? "Meier" : "") << std::hex << c.flags << " enter " << c.enter;
  }
}

TEST(ChangedField, ExternalFieldFillsTheFollowingRunUpToARunEnd) {
  TableMask target({"K100", "Meier", "Bonn", "Rhein"});
  TableMask current({"", "", "", "", ""});
  ChangedFieldFiles files(current, true);
  AppFieldChange change(files);
  current.Field(1).SetFlag(0x4000 | 0x100);
  current.Field(1).SetVerweisExtension(&target, 2, 1);
  current.Field(2).SetFlag(0x100);
  current.Field(2).SetVerweisExtension(&target, 2, 2);
  current.Field(3).SetFlag(0x100);  // no reference: passed
  current.Field(4).SetFlag(0x100 | 0x2000);
  current.Field(4).SetVerweisExtension(&target, 2, 3);
  current.Field(5).SetFlag(0x100);
  current.Field(5).SetVerweisExtension(&target, 2, 4);
  change.OnFieldChanged(&current.Field(1), false);
  EXPECT_EQ(files.fetches, 1);
  EXPECT_EQ(Value(current.Field(1)), "K100");
  EXPECT_EQ(Value(current.Field(2)), "Meier");
  EXPECT_EQ(Value(current.Field(4)), "");  // 0x2000 ends the run
  EXPECT_EQ(Value(current.Field(5)), "");
}

}  // namespace
