// Text descriptors into application documents, built line by line: file types from the
// flags, the table list, fields with OEM labels, negative lengths and types, plausibility
// ranges and formulas kept as comments, the key text, the registration line; damaged
// descriptors convert nothing and name the line's offset.
#include <gtest/gtest.h>

#include <string>

#include "Morv/core/appdoc/tests/appdoc_fixture.h"
#include "Morv/core/convert/rules_tables/descriptor_convert.h"
#include "Morv/core/convert/rules_tables/descriptor_parts.h"
#include "Qvtappl/docs/data_doc.h"

namespace {

using morvconvert::ConvertDscText;

// A descriptor of three fields kunr (key, joins the next), kuname, kuort.
std::string Dsc(const std::string& flags, const std::string& tables = "2\r\n\"ABCDEF\"\r\n\"\"\r\n",
                const std::string& firstLength = "6,8") {
  return flags + "\r\n\"Kunden\"\r\n" + tables + "1\r\n1,0\r\n3,40\r\n" + firstLength +
         "\r\n20,8\r\n-10,-8\r\n"
         "\"Nummer\",0,0,0,0,16,\"\",\"1\",\"9\"\r\n"
         "\"Name \x84\",0,0,0,0,0,\"kuname = \"\"\",\"\",\"\"\r\n"
         "\"Ort\",0,0,0,0,65,\"\",\"\",\"\"\r\n"
         "1\r\n0,0\r\nSYMBOLE\r\nkunr\r\nkuname\r\nkuort\r\n";
}

class DscConvert : public appdoctest::AppDocTest {};

TEST_F(DscConvert, FieldsKeysTablesAndSettingsComeFromTheLines) {
  CMorvDBDoc doc(app_);
  morvconvert::SetDescriptorNames(doc, "KUNDEN.DSC");
  ASSERT_FALSE(ConvertDscText(doc, Dsc("9,0"), "KUNDEN.DSC").has_value());
  EXPECT_EQ(doc.GetShortName(), "ku");
  EXPECT_EQ(doc.GetTableName(), "ku");
  EXPECT_EQ(doc.Setup().GetFileType(), 0);
  EXPECT_EQ(doc.Setup().GetTablesTextEdited(), "ef\r\nLEER\r\n");
  EXPECT_EQ(doc.Setup().GetChaining(), 1);  // a second table name
  EXPECT_EQ(doc.Setup().GetKeyTextEdited(), "kunr+kuname\r\n");
  ASSERT_EQ(doc.FieldCount(), 3);
  EXPECT_EQ(doc.Field(1).GetLa(), 6);
  EXPECT_EQ(doc.Field(1).Texts().GetPl(), "1\\9");
  EXPECT_EQ(doc.Field(2).GetBezeichnung(), "Name \xe4");  // OEM 0x84 is 1252 0xE4
  EXPECT_EQ(doc.Field(3).GetLa(), 10);
  EXPECT_EQ(doc.Field(3).GetTy(), 8);
  EXPECT_EQ(doc.Field(3).GetFlags() & 0xC0u, 0xC0u);  // negative length and type
  EXPECT_EQ(doc.Field(3).GetFlags() & 0x3Fu, 1u);     // 65 keeps its low six bits
  EXPECT_NE(doc.GetGlobals().find("// kuname = kuname = "), std::string::npos) << doc.GetGlobals();
  EXPECT_NE(doc.Properties().GetDocFlags() & kDocPreviousGeneration, 0);
  EXPECT_EQ(doc.Properties().GetRegistration(), "0,ku,ku.db,1,");
}

TEST_F(DscConvert, TheFlagsChooseTheDocumentFileType) {
  struct Case {
    const char* header;
    std::int32_t fileType;
  };
  const Case cases[] = {{"9,0", 0}, {"8,0", -1}, {"2,0", 0}, {"0,3", 2}, {"0,0", 1}};
  for (const Case& c : cases) {
    CMorvDBDoc doc(app_);
    ASSERT_FALSE(ConvertDscText(doc, Dsc(c.header), "KU.DSC").has_value()) << c.header;
    EXPECT_EQ(doc.Setup().GetFileType(), c.fileType) << c.header;
  }
}

// Fault guarded: counts and lengths steered the reading with no bound.
TEST_F(DscConvert, DamagedDescriptorsConvertNothingAndNameTheLine) {
  struct Case {
    const char* what;
    std::string text;
  };
  const std::string good = Dsc("1,0");
  const Case cases[] = {
      {"too many tables", Dsc("1,0", "16\r\n")},
      {"cut short", good.substr(0, good.size() / 2)},
      {"length out of range", Dsc("1,0", "1\r\n\"AB\"\r\n", "-2147483648,8")},
      {"open quote", Dsc("1,0", "1\r\n\"AB\r\n")},
      {"key over a missing field", "1,0\r\n\"\"\r\n0\r\n1\r\n9,0\r\n0,0\r\n0\r\nX\r\n"},
  };
  for (const Case& c : cases) {
    CMorvDBDoc doc(app_);
    const auto failure = ConvertDscText(doc, c.text, "KU.DSC");
    ASSERT_TRUE(failure.has_value()) << c.what;
    EXPECT_EQ(failure->message.rfind("damaged file KU.DSC at offset ", 0), 0u) << c.what;
    EXPECT_EQ(doc.FieldCount(), 0) << c.what;
  }
}

}  // namespace
