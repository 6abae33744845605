// The exports on a real application of the test installation: masks found by short and
// table name, fields copied only between masks of one table, keys built, compared and
// overwritten, the silent flag swapped, the special-field tests without their fields.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/mask/mask_cache.h"
#include "Qvtappl/tests/base_app_fixture.h"
#include "examples/demo_installation/table_layouts.h"
#include "dvapp/live_objects.h"
#include "dvapp/tests/export_caller.h"

namespace dvapp_test {
namespace {

std::uint64_t Address(void* p) { return reinterpret_cast<std::uintptr_t>(p); }
std::int32_t Call(const char* name, Words words) { return Result32(CallExport(name, words)); }

// Every test gets its own application, opened on S1 and announced under id. inst is declared
// before app, so the installation is set up first and destroyed last. When an ASSERT in SetUp
// fails, the test body is skipped but TearDown still runs, with id possibly still 0.
class DvAppOnTheSet : public ::testing::Test {
 protected:
  void SetUp() override {
    app.Create(9, false);
    ASSERT_TRUE(app.OpenApp("S1", false));
    id = dvapp::AnnounceApplication(&app);
  }
  void TearDown() override {
    // Withdrawn before the masks are closed, so that no script id leads to a closed mask. The
    // first test has already withdrawn the application by then, so a second withdrawal has to be
    // harmless.
    dvapp::WithdrawApplication(&app);
    app.CloseAll();
  }
  // The text is a new reference for every call, because the export adopts it.
  std::int32_t Handle(const char* name) { return Call("DVAppGetDBHandle", {Id(id), Text(name)}); }

  apptest::Installation inst;
  apptest::LoggingApp app;
  std::int32_t id = 0;
};

TEST_F(DvAppOnTheSet, MasksAreFoundByShortOrTableNameInAnyCase) {
  const std::int32_t kd = Handle("KD");
  ASSERT_NE(kd, 0);
  EXPECT_EQ(dvapp::Resolve(kd, dvapp::Kind::kMask), app.Files().MaskAt(3));
  // The ids are compared, not just the masks: looking up a mask again must answer the id it
  // already has.
  EXPECT_EQ(Handle("kd"), kd);
  EXPECT_EQ(dvapp::Resolve(Handle("Zz"), dvapp::Kind::kMask), app.Files().MaskAt(5));
  EXPECT_EQ(dvapp::Resolve(Handle("K2"), dvapp::Kind::kMask), app.Files().MaskAt(7));
  EXPECT_EQ(Handle("unbekannt"), 0);
  SString name;
  EXPECT_EQ(Call("DVAppGetDBTableName", {Id(kd), Address(&name)}), 0);
  // The look-up was made with "KD", but the answer is the table name as the mask holds it, in
  // small letters.
  EXPECT_EQ(std::string(name.View()), "kd");
  // A mask of a withdrawn application is no mask any more.
  dvapp::WithdrawApplication(&app);
  EXPECT_EQ(Call("DVAppGetDBTableName", {Id(kd), Address(&name)}), -1);
}

TEST_F(DvAppOnTheSet, FieldsAreCopiedOnlyBetweenMasksOfOneTable) {
  const std::int32_t kd = Handle("kd");
  const std::int32_t k2 = Handle("k2");
  const std::int32_t ar = Handle("ar");
  *app.Files().MaskAt(3)->FieldLink("kdnr") = "100";
  *app.Files().MaskAt(3)->FieldLink("kdname") = "Meier";
  *app.Files().MaskAt(5)->FieldLink("arnr") = "A1";
  // The first mask is the target. A refused copy must leave it alone, so kdnr still reads "100"
  // afterwards and not "A1".
  EXPECT_EQ(Call("DVAppDBCopyFields", {Id(kd), Id(ar)}), -1);
  EXPECT_EQ(std::string(app.Files().MaskAt(3)->FieldLink("kdnr")->GetData(), 3), "100");
  // Here k2 (mask 7) is the target and kd (mask 3) the source: "Meier" was written to mask 3 only
  // and must turn up in mask 7.
  EXPECT_EQ(Call("DVAppDBCopyFields", {Id(k2), Id(kd)}), 0);
  EXPECT_EQ(std::string(app.Files().MaskAt(7)->FieldLink("kdname")->GetData(), 5), "Meier");
  // Beyond the last field nothing changes and the field count comes back.
  EXPECT_EQ(Call("DVAppPlCopy", {0, Id(kd), 99, 0}), app.Files().MaskAt(3)->FieldCount());
}

TEST_F(DvAppOnTheSet, KeysAreBuiltComparedAndBoundedByTheirLength) {
  EXPECT_EQ(Call("DVAppCreateKey", {Id(id), Text("gibtsnicht")}), 0);
  *app.Files().MaskAt(3)->FieldLink("kdnr") = "200";
  // A key takes the field's contents at the time of the call. Key a keeps "200" although the field
  // is set to "100" before b is built; otherwise the two would compare as equal.
  const std::int32_t a = Call("DVAppCreateKey", {Id(id), Text("kdnr")});
  ASSERT_NE(a, 0);
  *app.Files().MaskAt(3)->FieldLink("kdnr") = "100";
  const std::int32_t b = Call("DVAppCreateKey", {Id(id), Text("kdnr")});
  ASSERT_NE(b, 0);
  // The sign runs against strcmp: with a from "200" and b from "100", a negative answer means that
  // the second key sorts before the first.
  EXPECT_LT(Call("DVAppCompareKeys", {Id(a), Id(b)}), 0);  // b sorts before a
  EXPECT_GT(Call("DVAppCompareKeys", {Id(b), Id(a)}), 0);
  const std::int32_t length = Call("DVAppGetKeyLen", {Id(a)});
  EXPECT_EQ(length, 8);
  SString data;
  EXPECT_EQ(Call("DVAppGetKeyData", {Id(a), Address(&data)}), length);
  EXPECT_EQ(data.Len(), length);
  const std::string before(data.View());
  SString shorter("9");
  // A shorter text replaces only the leading characters. "9" changes the first one, and the other
  // seven stay as they were in before.
  EXPECT_EQ(Call("DVAppSetKeyData", {Id(a), Address(&shorter)}), 0);
  Call("DVAppGetKeyData", {Id(a), Address(&data)});
  EXPECT_EQ(std::string(data.View()), "9" + before.substr(1));
  // Twelve characters into a key of eight: the last four are cut off and the key does not grow.
  SString longer("123456789012");
  Call("DVAppSetKeyData", {Id(a), Address(&longer)});
  Call("DVAppGetKeyData", {Id(a), Address(&data)});
  EXPECT_EQ(std::string(data.View()), "12345678");
  EXPECT_EQ(Call("DVAppReleaseKey", {Id(a)}), 0);
  EXPECT_EQ(Call("DVAppGetKeyLen", {Id(a)}), -1);  // released
  EXPECT_EQ(Call("DVAppReleaseKey", {Id(b)}), 0);
}

TEST_F(DvAppOnTheSet, SilentSwapsAndTheSpecialFieldTestsNeedTheirFields) {
  // The export answers the previous value. The unknown starting value is kept in first, 5 comes
  // back when 0 is set, and 0 comes back when first is restored.
  const std::int32_t first = Call("DVAppSetSilent", {Id(id), 5});
  EXPECT_EQ(Call("DVAppSetSilent", {Id(id), 0}), 5);
  EXPECT_EQ(Call("DVAppSetSilent", {Id(id), Id(first)}), 0);
  for (const char* test : {"IsText", "IsFree", "IsStlText", "IsKst"}) {
    EXPECT_EQ(Call(test, {Id(id)}), 0) << test;
  }
  SString text("bleibt");
  EXPECT_EQ(Call("DVAppWriteTextfield", {Id(id), Address(&text)}), -1);
}

}  // namespace
}  // namespace dvapp_test

namespace dvapp_test {
namespace {

// IsKst: an empty type field (101), a filled cost field (132) and an open mask of file
// identity 31; without that mask 0.
TEST(DvAppIsKst, NeedsTheMaskOfFileIdentityThirtyOne) {
  apptest::Installation inst;
  constexpr std::int32_t kText = 8;
  for (const bool withMask : {false, true}) {
    SCOPED_TRACE(withMask);
    demo::TableLayout set{"KS", "KS", {{"ksart", "Art", 4, kText}, {"kskst", "Kst", 6, kText}}, {{{2}, 0}}};
    // The second line adds the mask kd with file identity 31; fileCount has to agree with the
    // number of lines.
    set.tablesText = withMask ? "ks\r\nkd:31" : "ks";
    set.fileCount = withMask ? 2 : 1;
    set.specialText = "101,ksart\r\n132,kskst";
    demo::WriteTableDefinition(set, inst.Folder());
    // Both rounds write a definition under the same name, so the cache is emptied before opening;
    // otherwise the second round could see the first round's masks.
    ClearQVTMaskCache();
    apptest::LoggingApp app;
    app.Create(9, false);
    ASSERT_TRUE(app.OpenApp("KS", false));
    const std::int32_t id = dvapp::AnnounceApplication(&app);
    *app.JobFields().JobField(132) = "K100";
    // Field 101 is still empty and 132 is filled, so only the mask decides the answer here.
    EXPECT_EQ(Call("IsKst", {Id(id)}), withMask ? 1 : 0);
    *app.JobFields().JobField(101) = "t";
    // With field 101 filled the answer is 0 in both rounds, whether or not the mask is open.
    EXPECT_EQ(Call("IsKst", {Id(id)}), 0);
    dvapp::WithdrawApplication(&app);
    app.CloseAll();
  }
}

}  // namespace
}  // namespace dvapp_test
