// The mask cache: the oldest returned mask goes first beyond the capacity, getting takes a
// mask out, capacity 0 deletes at once (running hook 59), names match in any letter case,
// a reused mask is rebound and its record cleared, negative capacities count as 0.
#include <gtest/gtest.h>

#include <memory>

#include "Qvtappl/program/fatal_error.h"
#include "Qvtappl/mask/mask_cache.h"
#include "Qvtappl/program/program_globals.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/tests/mask_fixture.h"
#include "Qvtcom/store/qvterror.h"

namespace {

class MaskCacheTest : public ::testing::Test {
 protected:
  void SetUp() override { SetTableCache(2); }
  void TearDown() override {
    ClearQVTMaskCache();
    SetTableCache(25);
    ProgramGlobals::SetGlobalVarList("__HWEURO = 0");
  }
  // A mask of AB from the cache, marked by its level.
  QVTMask* Get(const char* name, std::int32_t number = 0) {
    return GetQVTMaskObject(name, number, &app, false);
  }

  masktest::Installation inst;
  FatalErrorCatcher fatal;
  masktest::TestApplication app;
};

TEST_F(MaskCacheTest, BeyondTheCapacityTheOldestGoesAndGettingTakesAMaskOut) {
  QVTMask* a = Get("ab");
  QVTMask* b = Get("ab");
  QVTMask* c = Get("ab");
  a->level = 1;
  b->level = 2;
  c->level = 3;
  DisposeQVTMaskObject(a);
  DisposeQVTMaskObject(b);
  DisposeQVTMaskObject(c);
  DisposeQVTMaskObject(nullptr);
  EXPECT_EQ(CachedMaskCount(), 2);
  QVTMask* first = Get("ab", 7);
  EXPECT_EQ(first->level, 2);  // A was deleted
  EXPECT_EQ(first->TableNumber(), 7);
  EXPECT_EQ(first->GetMaskApplication(), &app);
  EXPECT_EQ(CachedMaskCount(), 1);
  QVTMask* second = Get("ab");
  EXPECT_EQ(second->level, 3);
  EXPECT_EQ(CachedMaskCount(), 0);
  DisposeQVTMaskObject(first);
  DisposeQVTMaskObject(second);
}

TEST_F(MaskCacheTest, CapacityZeroDeletesAtOnceAndTheCloseHookRuns) {
  SetTableCache(0);
  QVTMask* mask = Get("ab");
  mask->Initialize(&app);
  ProgramGlobals::SetGlobalVarList("__HWEURO = 0");
  DisposeQVTMaskObject(mask);
  EXPECT_EQ(CachedMaskCount(), 0);
  EXPECT_EQ(ProgramGlobals::FindGlobal("__HWEURO")->integer, 59);

  // A cached mask loses its program: no hook when the cache deletes it later.
  SetTableCache(1);
  mask = Get("ab");
  mask->Initialize(&app);
  ProgramGlobals::SetGlobalVarList("__HWEURO = 0");
  DisposeQVTMaskObject(mask);
  EXPECT_EQ(mask->GetMac(), nullptr);
  ClearQVTMaskCache();
  EXPECT_EQ(ProgramGlobals::FindGlobal("__HWEURO")->integer, 0);
}

TEST_F(MaskCacheTest, NamesMatchInAnyCaseAndAReusedMaskIsCleared) {
  QVTMask* mask = Get("Ab");
  masktest::WriteCustomer(*mask, "K1", "Meier", "Bonn");
  mask->Field(masktest::kKnr).Copy("K1");
  ASSERT_EQ(mask->Read(1, &mask->Field(masktest::kKnr), 0), 0);
  mask->level = 5;
  DisposeQVTMaskObject(mask);
  QVTMask* again = Get("ab");
  EXPECT_EQ(again->level, 5);
  EXPECT_STREQ(again->Field(masktest::kName).GetData(), "");
  EXPECT_EQ(again->GetCurrent(), 0);
  DisposeQVTMaskObject(again);
  EXPECT_EQ(app.fileParameterReads, 1);  // the reuse read no file parameters again
}

TEST_F(MaskCacheTest, AReusedSingleRecordMaskReadsItsRecordAgain) {
  QVTMask* mask = Get("ac");
  mask->Field(1).Copy("Eins");
  ASSERT_EQ(mask->Write(nullptr), 0);
  DisposeQVTMaskObject(mask);
  {
    QVTFile table;
    table.Open("AC");
    table.Buffer().GetDBFields()[1] = "Zwei";
    ASSERT_EQ(table.Write(nullptr), 0);
  }
  QVTMask* again = Get("ac");
  EXPECT_EQ(again, mask);
  EXPECT_STREQ(again->Field(1).GetData(), "Zwei");
  DisposeQVTMaskObject(again);
}

TEST_F(MaskCacheTest, AMaskThatCannotBeOpenedIsNeitherReturnedNorCached) {
  EXPECT_THROW(Get("zz"), QVTError);
  EXPECT_THROW(Get("../ab"), QVTError);
  EXPECT_EQ(CachedMaskCount(), 0);
}

TEST(MaskCacheCapacity, ANegativeCapacityCountsAsZero) {
  SetTableCache(-3);
  EXPECT_EQ(GetTableCache(), 0);
  SetTableCache(25);
  EXPECT_EQ(GetTableCache(), 25);
}

}  // namespace
