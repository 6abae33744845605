// The line-buffer exports on a mask of a real application (the mask's own buffer, a
// script's copy made current and released), the called application's fields and the
// current edit field, and the applications the library hears of by itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/mask_line_store.h"
#include "Qvtappl/mask/mask_lines.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/tests/base_app_fixture.h"
#include "dvapp/live_objects.h"
#include "dvapp/tests/export_caller.h"

namespace dvapp_test::links {
namespace {

std::uint64_t Address(void* p) { return reinterpret_cast<std::uintptr_t>(p); }
std::int32_t Call(const char* name, Words words) { return Result32(CallExport(name, words)); }
std::string Value(const DField& field) { return std::string(field.GetData() != nullptr ? field.GetData() : ""); }

bool IsLive(const QVTBaseApp* app) {
  const std::vector<QVTBaseApp*> live = dvapp::LiveApplications();
  return std::find(live.begin(), live.end(), app) != live.end();
}

class DvAppLinesAndLinks : public ::testing::Test {
 protected:
  void SetUp() override {
    app.Create(9, false);
    ASSERT_TRUE(app.OpenApp("S1", false));
    id = dvapp::AnnounceApplication(&app);
    kd = Call("DVAppGetDBHandle", {Id(id), Text("kd")});
    ASSERT_NE(kd, 0);
  }
  void TearDown() override {
    dvapp::WithdrawApplication(&app);
    app.CloseAll();
  }
  QVTMask& KdMask() { return *app.Files().MaskAt(3); }
  // One line with the customer number into the buffer at line n.
  void WriteLine(std::int32_t lines, std::int32_t n, const char* number) {
    *KdMask().FieldLink("kdnr") = number;
    EXPECT_EQ(Call("DVBBHInsert", {Id(lines), static_cast<std::uint64_t>(n)}), 0);
    EXPECT_EQ(Call("DVBBHWrite", {Id(lines), static_cast<std::uint64_t>(n)}), 0);
  }
  std::string ReadLine(std::int32_t lines, std::int32_t n) {
    EXPECT_EQ(Call("DVBBHRead", {Id(lines), static_cast<std::uint64_t>(n)}), 0);
    return Value(*KdMask().FieldLink("kdnr")).substr(0, 3);
  }

  apptest::Installation inst;
  apptest::LoggingApp app;
  std::int32_t id = 0;
  std::int32_t kd = 0;
};

TEST_F(DvAppLinesAndLinks, AScriptSwapsInACopyOfTheLineBufferAndGivesItBack) {
  EXPECT_EQ(Call("DVAppGetBBHandle", {Id(kd)}), 0);  // no buffer before BBHInit
  const std::int32_t maxLine = KdMask().Lines().Init(6, 2);
  ASSERT_GE(maxLine, 2);
  const std::int32_t own = Call("DVAppGetBBHandle", {Id(kd)});
  ASSERT_NE(own, 0);
  EXPECT_EQ(Call("DVBBHGetMaxLine", {Id(own)}), maxLine);
  WriteLine(own, 1, "100");
  WriteLine(own, 2, "200");
  EXPECT_EQ(Call("DVBBHGetCount", {Id(own)}), 2);
  EXPECT_EQ(ReadLine(own, 2), "200");
  EXPECT_EQ(Call("DVBBHDelete", {Id(own), 1}), 0);
  EXPECT_EQ(Call("DVBBHGetCount", {Id(own)}), 1);

  // The copy: empty, same geometry, the script's.
  const std::int32_t copy = Call("DVBBHDupBBH", {Id(own)});
  ASSERT_NE(copy, 0);
  EXPECT_EQ(Call("DVBBHGetCount", {Id(copy)}), 0);
  EXPECT_EQ(Call("DVBBHGetMaxLine", {Id(copy)}), maxLine);
  WriteLine(copy, 1, "300");
  // Clearing the copy empties the mask's current buffer, which is still the mask's own.
  EXPECT_EQ(Call("DVBBHClear", {Id(copy)}), 0);
  EXPECT_EQ(Call("DVBBHGetCount", {Id(own)}), 0);
  EXPECT_EQ(Call("DVBBHGetCount", {Id(copy)}), 1);

  // Made current, the mask's own line operations work on the copy; nothing is copied.
  EXPECT_EQ(Call("DVAppSetBBHandle", {Id(kd), Id(copy)}), 0);
  EXPECT_EQ(Call("DVAppGetBBHandle", {Id(kd)}), copy);
  EXPECT_EQ(KdMask().Lines().Count(), 1);
  KdMask().Lines().Read(1);
  EXPECT_EQ(Value(*KdMask().FieldLink("kdnr")).substr(0, 3), "300");
  EXPECT_GE(Call("DVBBHSetCount", {Id(copy), 0}), 0);
  EXPECT_EQ(Call("DVBBHGetCount", {Id(copy)}), 0);

  // A buffer of one mask is refused by another, even of the same table.
  const std::int32_t k2 = Call("DVAppGetDBHandle", {Id(id), Text("k2")});
  ASSERT_NE(k2, 0);
  EXPECT_EQ(Call("DVAppSetBBHandle", {Id(k2), Id(copy)}), -1);
  EXPECT_EQ(app.Files().MaskAt(7)->Lines().Current(), nullptr);

  // The mask's own buffer is not the script's to free; releasing the current copy gives
  // the mask its own buffer back.
  EXPECT_EQ(Call("DVBBHReleaseBBH", {Id(own)}), -1);
  EXPECT_EQ(Call("DVBBHReleaseBBH", {Id(copy)}), 0);
  EXPECT_EQ(Call("DVAppGetBBHandle", {Id(kd)}), own);
  EXPECT_EQ(Call("DVBBHGetCount", {Id(copy)}), -1);
  EXPECT_EQ(Call("DVBBHReleaseBBH", {0}), 0);
  EXPECT_EQ(Call("DVAppSetBBHandle", {Id(kd), Id(copy)}), -1);

  // Copies the script never released end with the application, current or not.
  const std::int32_t left = Call("DVBBHDupBBH", {Id(own)});
  const std::int32_t current = Call("DVBBHDupBBH", {Id(own)});
  ASSERT_EQ(Call("DVAppSetBBHandle", {Id(kd), Id(current)}), 0);
  dvapp::WithdrawApplication(&app);
  EXPECT_EQ(dvapp::Resolve(left, dvapp::Kind::kLineBuffer), nullptr);
  EXPECT_EQ(dvapp::Resolve(own, dvapp::Kind::kLineBuffer), nullptr);
  EXPECT_TRUE(KdMask().Lines().Owns(KdMask().Lines().Current()));
}

TEST_F(DvAppLinesAndLinks, MasksAndTheirLineBuffersEndWhenTheApplicationClosesItsSet) {
  ASSERT_GE(KdMask().Lines().Init(4, 1), 1);
  const std::int32_t own = Call("DVAppGetBBHandle", {Id(kd)});
  const std::int32_t copy = Call("DVBBHDupBBH", {Id(own)});
  ASSERT_EQ(Call("DVAppSetBBHandle", {Id(kd), Id(copy)}), 0);
  app.CloseAll();  // the masks go back to the cache, which may free them
  for (const std::int32_t gone : {own, copy}) EXPECT_EQ(Call("DVBBHGetCount", {Id(gone)}), -1);
  EXPECT_EQ(Call("DVAppGetBBHandle", {Id(kd)}), 0);
  EXPECT_EQ(Call("DVAppDBWrite", {Id(kd)}), -1);
}

TEST_F(DvAppLinesAndLinks, TheCalledApplicationsFieldsAreReadAndWrittenBySymbol) {
  DField* number = KdMask().FieldLink("kdnr");
  ASSERT_NE(number, nullptr);
  SString text("alt");
  // No called application: 0 and an empty text.
  EXPECT_EQ(Call("DVCalledAppGetField", {Id(id), Address(number), Address(&text)}), 0);
  EXPECT_EQ(text.Len(), 0);
  SString value("4711");
  EXPECT_EQ(Call("DVCalledAppSetField", {Id(id), Address(number), Address(&value)}), 0);

  // A called application without a field of that symbol.
  apptest::LoggingApp other;
  other.Create(9, false);
  ASSERT_TRUE(other.OpenApp("S2", false));
  app.SetCalledApp(&other);
  EXPECT_EQ(Call("DVCalledAppSetField", {Id(id), Address(number), Address(&value)}), 0);
  EXPECT_EQ(Call("DVCalledAppGetField", {Id(id), Address(number), Address(&text)}), 0);

  auto called = std::make_unique<apptest::LoggingApp>();
  called->Create(9, false);
  ASSERT_TRUE(called->OpenApp("S1", false));
  app.SetCalledApp(called.get());
  EXPECT_EQ(other.CalledApp(), nullptr);
  std::int32_t place = 0;
  std::int32_t index = 0;
  DField* there = called->Files().FieldLink("kdnr", &place, &index);
  ASSERT_NE(there, nullptr);
  ASSERT_NE(there, number);
  EXPECT_EQ(Call("DVCalledAppSetField", {Id(id), Address(number), Address(&value)}), 1);
  EXPECT_EQ(Value(*there).substr(0, 4), "4711");
  EXPECT_EQ(std::string(value.View()), "4711");
  EXPECT_NE(Value(*number).substr(0, 4), "4711");
  text = "alt";
  EXPECT_EQ(Call("DVCalledAppGetField", {Id(id), Address(number), Address(&text)}), 1);
  EXPECT_EQ(std::string(text.View()).substr(0, 4), "4711");
  // A field that is no DField, and the called application's end.
  EXPECT_EQ(Call("DVCalledAppGetField", {Id(id), 0, Address(&text)}), 0);
  EXPECT_EQ(text.Len(), 0);
  EXPECT_EQ(Call("DVCalledAppSetField", {Id(id), 0, Address(&value)}), 0);
  called.reset();
  EXPECT_EQ(app.CalledApp(), nullptr);
  EXPECT_EQ(Call("DVCalledAppGetField", {Id(id), Address(number), Address(&text)}), 0);
}

TEST_F(DvAppLinesAndLinks, TheCurrentEditFieldIsSetOnlyToAField) {
  DField* number = KdMask().FieldLink("kdnr");
  DField* name = KdMask().FieldLink("kdname");
  ASSERT_NE(number, nullptr);
  ASSERT_NE(name, nullptr);
  struct Step {
    const char* name;
    DField* field;
    std::int32_t result;
  };
  const Step steps[] = {
      {"DVAppIsCurrentEditField", nullptr, 1},  // none is none
      {"DVAppIsCurrentEditField", number, 0},
      {"DVAppSetCurrentEditField", number, 1},
      {"DVAppIsCurrentEditField", number, 1},
      {"DVAppIsCurrentEditField", name, 0},
      {"DVAppIsCurrentEditField", nullptr, 0},
      {"DVAppSetCurrentEditField", nullptr, 1},  // changes nothing
      {"DVAppIsCurrentEditField", number, 1},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(Call(step.name, {Id(id), Address(step.field)}), step.result)
        << step.name << " " << (step.field == nullptr ? "none" : "field");
  }
  app.CloseAll();  // its masks go back to the cache, the edit field with them
  EXPECT_EQ(app.CurrentEditField(), nullptr);
}

TEST(DvAppRunningApplications, AreHeardOfFromStartToEnd) {
  apptest::Installation inst;
  auto running = std::make_unique<apptest::LoggingApp>();
  EXPECT_FALSE(IsLive(running.get()));
  running->Create(9, false);
  EXPECT_TRUE(IsLive(running.get()));
  auto designed = std::make_unique<apptest::LoggingApp>();
  designed->Create(9, true);
  EXPECT_FALSE(IsLive(designed.get()));
  const QVTBaseApp* gone = running.get();
  running.reset();
  EXPECT_FALSE(IsLive(gone));
}

}  // namespace
}  // namespace dvapp_test::links
