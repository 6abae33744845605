// Fields that fetch a referenced record, over real tables (local files and through the
// table server): a main table whose customer number refers to the customer table and
// whose customer name is taken from the customer record that number names.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "Qvtappl/app/base_app.h"
#include "Qvtappl/app/base_app_flags.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/program/fatal_error.h"
#include "Qvtappl/tests/base_app_fixture.h"
#include "examples/demo_installation/table_layouts.h"

namespace {

using tabletest::TableMode;

class BaseAppExternTest : public ::testing::TestWithParam<TableMode> {
 protected:
  void SetUp() override {
    // "EX": number, customer number (refers to the customer's number, so it is the key
    // of the customer read), customer name (taken from the customer record).
    demo::TableLayout main{"EX",
                           "Auftraege",
                           {{"exnr", "Nr", 8, 8},
                            {"exkunde", "Kunde", 8, 8, 0, "kdnr"},
                            {"exkdname", "Kundenname", 20, 8, baseapp::kFlagExternal | baseapp::kFlagExternalRead, "kdname"}},
                           {{{1}, 0}}};
    main.tablesText = "ex\r\nkd";
    main.fileCount = 2;
    demo::WriteTableDefinition(main, inst.Folder());
    mode.emplace(GetParam(), inst.Folder());
    {
      QVTMask customers(0, nullptr);
      customers.Open("KD", "", false);
      for (const auto& [number, name] : {std::pair{"K1", "Meier"}, std::pair{"K2", "Schulze"}}) {
        customers.Invalidate();
        *customers.FieldLink("kdnr") = number;
        *customers.FieldLink("kdname") = name;
        customers.Write();
        customers.UnLockCurrent();
      }
    }
    app.Create(9, false);
    ASSERT_TRUE(app.OpenApp("EX", false));
    orders = app.Files().MaskAt(1);
    customers = app.Files().MaskAt(2);
    ASSERT_NE(customers, nullptr);
  }
  void TearDown() override {
    app.CloseAll();
    mode.reset();
  }

  apptest::Installation inst;
  std::optional<tabletest::TableModeSession> mode;
  FatalErrorCatcher fatal;
  apptest::LoggingApp app;
  QVTMask* orders = nullptr;
  QVTMask* customers = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Modes, BaseAppExternTest, ::testing::Values(TableMode::kLocal, TableMode::kServer),
                         tabletest::TableModeName);

TEST_P(BaseAppExternTest, EveryCopyLeavesTheTimeOfDayAloneInTheTimeField) {
  DField* time = app.JobFields().SystemField(2);
  ASSERT_NE(time, nullptr);
  const auto length = static_cast<std::size_t>(time->GetLa());
  // "HH:MM" and nothing behind it up to the field's terminator.
  auto stamped = [&] {
    const char* data = time->GetData();
    bool zeros = true;
    for (std::size_t n = 5; n <= length; ++n) zeros = zeros && data[n] == 0;
    return std::strlen(data) == 5 && data[2] == ':' && zeros;
  };
  app.SetCopy(*orders, 1, 0);
  EXPECT_TRUE(stamped());
  // Whatever wrote the field in between (a script shares it with its global), the next
  // copy leaves the time in it again: another text, a longer one, the same text with a
  // stale byte behind it.
  const std::string now(time->GetData());
  for (int other = 0; other < 4; ++other) {
    SCOPED_TRACE(other);
    if (other == 0) time->Copy("");
    if (other == 1) time->Copy("xx");
    if (other == 2) time->Copy((now + ":59").c_str());
    if (other == 3) time->GetData()[length - 1] = '7';
    app.SetCopy(*orders, 1, 0);
    EXPECT_TRUE(stamped());
    app.Positions().Recalc(orders, nullptr);
    EXPECT_TRUE(stamped());
  }
}

TEST_P(BaseAppExternTest, TheReferencedRecordIsReadAndItsValueCopied) {
  DField* name = orders->FieldLink("exkdname");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->GetFp(), &customers->FieldFace());

  orders->Invalidate();
  *orders->FieldLink("exkunde") = "K2";
  app.Positions().GetExtern(orders, name);
  EXPECT_STREQ(customers->FieldLink("kdname")->GetData(), "Schulze");
  app.SetCopy(*orders, 1, 0);
  EXPECT_STREQ(name->GetData(), "Schulze");

  // SetCopy takes every referenced value from the record the references hold: the
  // number, too. A new number is fetched first.
  *orders->FieldLink("exkunde") = "K1";
  app.SetCopy(*orders, 1, 0);
  EXPECT_STREQ(orders->FieldLink("exkunde")->GetData(), "K2");
  *orders->FieldLink("exkunde") = "K1";
  app.Positions().GetExtern(orders, name);
  app.SetCopy(*orders, 1, 0);
  EXPECT_STREQ(name->GetData(), "Meier");
  EXPECT_STREQ(orders->FieldLink("exkunde")->GetData(), "K1");

  // A number no customer has leaves the customer mask empty and copies nothing.
  *orders->FieldLink("exkunde") = "K9";
  app.Positions().GetExtern(orders, name);
  app.SetCopy(*orders, 1, 0);
  EXPECT_STREQ(orders->FieldLink("exkunde")->GetData(), "K9");
  EXPECT_FALSE(customers->IsValid());
  EXPECT_STREQ(name->GetData(), "Meier");

  // No number: the customer mask is emptied without a read.
  *orders->FieldLink("exkunde") = "";
  app.Positions().GetExtern(orders, name);
  EXPECT_FALSE(customers->IsValid());
}

}  // namespace
