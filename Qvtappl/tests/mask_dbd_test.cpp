// A previous-generation descriptor read into an empty mask: rights by the application's
// user level, references resolved through the application, the main mask's values, the
// DBFIELD declarations, the key fields; missing and damaged descriptors throw their error
// for the caller to report, and the program goes on.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "Qvtappl/program/fatal_error.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/tests/dbd_bytes.h"
#include "Qvtappl/tests/mask_fixture.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/files/file_handle.h"
#include "testsupport/child_process.h"
#include "Qvtappl/mask/mask_dbd.h"

namespace {

using dbdtest::DbdBuilder;
using dbdtest::DbdInts;
using dbdtest::DbdTexts;

// Table KU: two fields, the second a reference to field 4 of the application's mask 1;
// key 1 starts at field 1; change level 1, delete level 5, enter level 3.
std::string MaskDbdDescriptor() {
  std::string head = DbdInts({0x10 | 6, 0}) + "Kunden";
  head.resize(48, '\0');
  head += DbdInts({2, 1, 2, 30, 0});
  return DbdBuilder()
      .Block(1, head)
      .Block(2, DbdTexts({"KU", "KUNDEN"}))
      .Block(6, DbdInts({6, 8, 0, 1, 1, 0, 0, 0}) + DbdInts({20, 8, 0, 2, 1, 1, 4, 0}))
      .Block(16, DbdTexts({"kunr", "kuname"}))
      .Block(5, DbdInts({1, 0, 0}))
      .Block(11, DbdInts({1, 5, 3, 1, 1, 0, 11, 12, 0, 0, 0, 0, 21, 22}))
      .Block(20, DbdTexts({"kuext", "kuzus"}), 2)
      .Finish();
}

class MaskDbdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ofstream(dir.File("KU.DBD"), std::ios::binary) << MaskDbdDescriptor();
    masktest::UsePaths(dir.path());
  }

  testsupport::TempDir dir;
  FatalErrorCatcher fatal;
  masktest::TestApplication app;
  FileHandle file;
};

TEST_F(MaskDbdTest, TheDescriptorFillsTheMaskWithTheApplicationsAnswers) {
  QVTMask referenced(1, &app);
  app.referencedMasks = {&referenced};
  app.userLevel = 3;
  QVTMask mask(0, &app);
  app.mainMask = &mask;
  std::int32_t length = 0;
  EXPECT_EQ(ReadDBD(mask, dir.File("KU.DBD").c_str(), file, &length), "KUNDEN");
  EXPECT_EQ(length, static_cast<std::int32_t>(MaskDbdDescriptor().size()));
  EXPECT_EQ(mask.GetTitle(), "Kunden");
  // Every reference is resolved for the mask whose descriptor names it.
  ASSERT_FALSE(app.askingMasks.empty());
  for (const QVTMask* asking : app.askingMasks) EXPECT_EQ(asking, &mask);
  EXPECT_EQ(mask.Setup().GetFileType(), 6);
  EXPECT_EQ(mask.descriptorFlag, 1);
  EXPECT_EQ(mask.screenColumns, 80);
  EXPECT_EQ(mask.screenRows, 24);
  EXPECT_EQ(mask.Setup().GetFileCount(), 2);
  EXPECT_EQ((std::vector<std::int32_t>{mask.mayChange, mask.mayDelete, mask.mayEnter}),
            (std::vector<std::int32_t>{1, 0, 1}));
  EXPECT_EQ(app.mainValues, (std::vector<std::int32_t>{11, 12}));
  EXPECT_EQ(mask.descriptorValues[0], 21);
  EXPECT_EQ(mask.descriptorValues[1], 22);
  EXPECT_EQ(mask.GetGlobals(), "\r\nEXTERN DBFIELD kuext;\r\nEXTERN DBFIELD kuzus;");
  EXPECT_EQ(mask.symbolsFlag, 1);
  EXPECT_EQ(mask.RecType(), 0);
  ASSERT_EQ(mask.FieldCount(), 2);
  std::int32_t fieldIndex = 0;
  EXPECT_EQ(mask.Field(2).GetVerweisExtension(nullptr, &fieldIndex), &referenced.FieldFace());
  EXPECT_EQ(fieldIndex, 4);
  EXPECT_EQ(mask.Field(1).GetVerweisExtension(), nullptr);
  ASSERT_EQ(mask.FieldFace().KeyFieldTable().KeyCount(), 1);
  EXPECT_EQ(mask.FieldLink("kunr"), &mask.Field(1));
}

TEST_F(MaskDbdTest, WithoutApplicationRightsStayAndReferencesAreLeftOut) {
  QVTMask mask(0, nullptr);
  ReadDBD(mask, dir.File("KU.DBD").c_str(), file, nullptr);
  EXPECT_EQ((std::vector<std::int32_t>{mask.mayChange, mask.mayDelete, mask.mayEnter}),
            (std::vector<std::int32_t>{1, 1, 1}));
  EXPECT_EQ(mask.Field(2).GetVerweisExtension(), nullptr);
  EXPECT_EQ(mask.keyNumber, 1);
}

TEST_F(MaskDbdTest, MissingAndDamagedDescriptorsThrowTheirError) {
  QVTMask mask(0, &app);
  const std::string missing = dir.File("NONE.DBD");
  try {
    ReadDBD(mask, missing.c_str(), file, nullptr);
    ADD_FAILURE();
  } catch (const QVTError& error) {
    EXPECT_EQ(std::string(error.what()), "Kann Descriptorfile " + missing + " nicht laden");
  }
  // Two empty blocks, tags 7 and 9999, without the file header block.
  std::ofstream(dir.File("BAD.DBD"), std::ios::binary) << DbdInts({7, 0, 16, 0, 9999, 0, 16, 0});
  try {
    ReadDBD(mask, dir.File("BAD.DBD").c_str(), file, nullptr);
    ADD_FAILURE();
  } catch (const QVTError& error) {
    EXPECT_EQ(std::string(error.what()), "Ungueltiges DBD-File");
  }
}

}  // namespace
