// The line buffer of a mask: the record-link cache's range, the search for a line, the
// undo point of DupBigBuf and RestoreBigBuf, and line operations before BBHInit.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Qvtappl/mask/mask_line_store.h"
#include "Qvtappl/program/fatal_error.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/tests/mask_fixture.h"

namespace {

using masktest::kKnr;
using masktest::kName;

class MaskLinesTest : public ::testing::Test {
 protected:
  void SetUp() override { mask = masktest::OpenBound(&app); }
  // Appends a line with that number and name.
  void Append(const char* knr, const char* name) {
    const std::int32_t line = mask->Lines().Count() + 1;
    mask->Field(kKnr).Copy(knr);
    mask->Field(kName).Copy(name);
    mask->Lines().Insert(line);
    mask->Lines().Write(line);
  }
  std::string NameOfLine(std::int32_t line) {
    mask->Lines().Read(line);
    return mask->Field(kName).GetData();
  }

  masktest::Installation inst;
  FatalErrorCatcher fatal;
  masktest::TestApplication app;
  std::unique_ptr<QVTMask> mask;
};

TEST_F(MaskLinesTest, RecordLinksOutsideTheLinesAreZeroAndNotStored) {
  EXPECT_FALSE(mask->Lines().IsValid());
  const std::int32_t max = mask->Lines().Init(10, 2);
  EXPECT_EQ(max, 9);
  EXPECT_TRUE(mask->Lines().IsValid());
  EXPECT_EQ(mask->Lines().MaxLine(), 9);
  EXPECT_EQ(mask->Lines().SetRecordLink(3, 77), 77);
  EXPECT_EQ(mask->Lines().SetRecordLink(0, 5), 5);
  EXPECT_EQ(mask->Lines().SetRecordLink(max, 6), 6);
  EXPECT_EQ(mask->Lines().SetRecordLink(max + 1, 8), 8);  // outside: not stored
  EXPECT_EQ(mask->Lines().SetRecordLink(-1, 8), 8);
  EXPECT_EQ(mask->Lines().RecordLink(3), 77);
  EXPECT_EQ(mask->Lines().RecordLink(max), 6);
  EXPECT_EQ(mask->Lines().RecordLink(-1), 0);
  EXPECT_EQ(mask->Lines().RecordLink(max + 1), 0);
  mask->Lines().ClearLinks(3);
  EXPECT_EQ(mask->Lines().RecordLink(3), 0);
  EXPECT_EQ(mask->Lines().RecordLink(max), 0);
  EXPECT_EQ(mask->Lines().RecordLink(0), 5);
  // Links set after a clear are cleared by the next one, beyond the last clear's start.
  mask->Lines().SetRecordLink(2, 9);
  mask->Lines().SetRecordLink(7, 4);
  mask->Lines().ClearLinks(1);
  EXPECT_EQ(mask->Lines().RecordLink(2), 0);
  EXPECT_EQ(mask->Lines().RecordLink(7), 0);
  EXPECT_EQ(mask->Lines().RecordLink(0), 5);
  // A second BBHInit keeps the first geometry and clears the links and the lines.
  Append("L1", "Eins");
  EXPECT_EQ(mask->Lines().Init(50, 2), 9);
  EXPECT_EQ(mask->Lines().RecordLink(0), 0);
  EXPECT_EQ(mask->Lines().Count(), 0);
}

TEST_F(MaskLinesTest, SearchFindsTheFirstMatchingLine) {
  mask->Lines().Init(10, 2);
  EXPECT_EQ(mask->Lines().Search(mask->Field(kName).GetData(), "Zwei"), -1);  // empty buffer
  Append("L1", "Eins");
  Append("L2", "Zwei");
  Append("L3", "Zwei");
  EXPECT_EQ(mask->Lines().Search(mask->Field(kName).GetData(), "Zwei"), 2);
  EXPECT_EQ(mask->Lines().Search(mask->Field(kName).GetData(), "Zw"), -1);  // exact comparison
  EXPECT_EQ(mask->Lines().Search(mask->Field(kKnr).GetData(), "L3"), 3);
  mask->Lines().Clear();
  EXPECT_EQ(mask->Lines().Count(), 0);
}

TEST_F(MaskLinesTest, RestoreBigBufBringsTheLinesBack) {
  mask->Lines().Init(10, 2);
  Append("L1", "Eins");
  Append("L2", "Zwei");
  mask->Lines().Duplicate();
  EXPECT_EQ(mask->Lines().Count(), 2);
  EXPECT_EQ(NameOfLine(2), "Zwei");
  mask->Lines().Delete(1);
  mask->Field(kName).Copy("Neu");
  mask->Lines().Write(1);
  EXPECT_EQ(mask->Lines().Count(), 1);
  mask->Lines().Restore();
  ASSERT_EQ(mask->Lines().Count(), 2);
  EXPECT_EQ(NameOfLine(1), "Eins");
  EXPECT_EQ(NameOfLine(2), "Zwei");
}

TEST_F(MaskLinesTest, LineOperationsBeforeTheBufferExistsAreFatal) {
  EXPECT_THROW(mask->Lines().Read(1), FatalErrorRaised);
  EXPECT_THROW(mask->Lines().Count(), FatalErrorRaised);
  EXPECT_EQ(mask->Lines().RecordLink(1), 0);
  mask->Lines().ClearLinks(0);  // nothing to clear
}

}  // namespace
