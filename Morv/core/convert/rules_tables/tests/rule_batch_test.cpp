// The batch steps: target names from file names, the warnings for names without a short
// name, the choice of the descriptor reader per file, and files saved into the form folder
// (or, for descriptors not to be saved, not).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Morv/core/appdoc/tests/appdoc_fixture.h"
#include "Morv/core/convert/rules_tables/rule_batch.h"
#include "Morv/core/convert/rules_tables/tests/list_file_bytes.h"
#include "Morv/core/rules/tests/rules_fixture.h"
#include "Qvtappl/mask/mask_cache.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/tables/qvtfile.h"

namespace {

using convertest::Ints;
using convertest::ListFile;
using convertest::Texts;
using morvconvert::BatchKind;
using morvconvert::BatchTargetName;

TEST(RuleBatchNames, TargetsComeFromTheUpperCasedFileName) {
  struct Case {
    BatchKind kind;
    const char* path;
    const char* target;
  };
  // Characters are counted over the whole file name, dot included. "ABCDEF.BU3" gives EF, a 0 and
  // the last character 3, while "ABCD.BU3" has ".B" at places 5 and 6 and so becomes ".B03.bu".
  // "UPXKUAB1.UP" takes KU from places 4 and 5, then PX from 2 and 3. The backslash path shows
  // that both kinds of separator are split off.
  const Case cases[] = {
      {BatchKind::kBookingRule, "/x/ABCDEF.BU3", "EF03.bu"},
      {BatchKind::kOutputRule, "c:\\alt\\abcdef.ps1", "EF01.ps"},
      {BatchKind::kBookingRule, "ABCD.BU3", ".B03.bu"},
      {BatchKind::kBookingRule, "ABC", ""},
      {BatchKind::kUpdateRule, "UPXKUAB1.UP", "KUPX.up"},
      {BatchKind::kUpdateRule, "UPX", ""},
      {BatchKind::kApplication, "/alt/ku.dsc", "ku.db"},
      {BatchKind::kApplication, "/alt/KU.DBD", "ku.db"},
      {BatchKind::kApplication, "/alt/", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(BatchTargetName(c.kind, c.path), c.target) << c.path;
  EXPECT_EQ(morvconvert::MissingNameWarning(BatchKind::kBookingRule), "Kein Dateiname in .BU Datei");
  EXPECT_EQ(morvconvert::MissingNameWarning(BatchKind::kOutputRule), "Kein Dateiname in .PS Datei");
  EXPECT_EQ(morvconvert::MissingNameWarning(BatchKind::kUpdateRule), "Kein Dateiname in .UP Datei");
  EXPECT_EQ(morvconvert::MissingNameWarning(BatchKind::kApplication), "Kein Dateiname in .DB Datei");
  // The path is lower case on purpose: the comparison runs on its upper-cased form.
  EXPECT_TRUE(morvconvert::IsTextDescriptor("/alt/ab.dsc"));
  EXPECT_FALSE(morvconvert::IsTextDescriptor("/alt/CD.DBD"));
}

// Fixture for batch runs on real files, with sources written into dir_ and results expected in a
// form folder below it.
class RuleBatch : public appdoctest::AppDocTest {
 protected:
  // Conversions here register applications and one test opens a table, which leaves state outside
  // the fixture. A derived destructor runs before its base's, so these calls still find app_ and
  // dir_ alive.
  ~RuleBatch() override {
    ClearQVTMaskCache();
    ClearDBMap();
    TableFiles::ReloadVolumes();
  }
  std::string Write(const char* name, const std::string& bytes) {
    // The stream is a temporary and closes at the end of the statement, so the bytes are on file
    // before the converter opens the path. Binary mode keeps line ends and zero bytes as given.
    std::ofstream(dir_.File(name), std::ios::binary) << bytes;
    return dir_.File(name);
  }
  // A minimal text descriptor: one table AB, one key on field 1, and one field abnr of length 6
  // and type 8. The table name stays AB whatever the file is called, so the saved name can be seen
  // to follow the file name.
  std::string Dsc(const char* flags) {
    return std::string(flags) +
           "\r\n\"\"\r\n1\r\n\"AB\"\r\n1\r\n1,0\r\n1,0\r\n6,8\r\n\"Nr\",0,0,0,0,0,\"\",\"\",\"\"\r\n0\r\nS\r\nabnr\r\n";
  }
};

TEST_F(RuleBatch, EachDescriptorIsReadByItsOwnNameAndSavedUnlessMarkedNotTo) {
  const std::string dbd = ListFile()
                              .Record(0, "")
                              .Record(1, Ints({1, 0}) + std::string(40, '\0') + Ints({1, 1, 1}))
                              .Record(2, Texts({"CD"}))
                              .Record(5, Ints({1, 0, 0}))
                              .Record(6, Ints({6, 8, 0, 0, 0, 0, 0, 0}))
                              .Record(16, Texts({"cdnr"}))
                              .End();
  const std::string form = dir_.File("Formular");
  EXPECT_TRUE(morvconvert::ConvertInBatch(app_, BatchKind::kApplication, Write("AB.DSC", Dsc("9,0")), form).empty());
  EXPECT_TRUE(morvconvert::ConvertInBatch(app_, BatchKind::kApplication, Write("CD.DBD", dbd), form).empty());
  EXPECT_TRUE(std::filesystem::exists(dir_.File("Formular/ab.db")));
  EXPECT_TRUE(std::filesystem::exists(dir_.File("Formular/cd.db")));

  // Flags 8: neither saved nor registered.
  EXPECT_TRUE(morvconvert::ConvertInBatch(app_, BatchKind::kApplication, Write("EF.DSC", Dsc("8,0")), form).empty());
  // Both spellings are checked, because on a case-sensitive file system a file saved in upper case
  // would escape a test for the lower-case name alone.
  EXPECT_FALSE(std::filesystem::exists(dir_.File("Formular/ef.db")));
  EXPECT_FALSE(std::filesystem::exists(dir_.File("Formular/EF.db")));

  // A damaged file is named and the next one still converts.
  const auto messages =
      morvconvert::ConvertInBatch(app_, BatchKind::kApplication, Write("GH.DBD", std::string(5, 'x')), form);
  // Five bytes are less than the 16-byte head of a record, so the damage is found at offset 0.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "damaged file GH.DBD at offset 0");
  // The file is empty too, yet the answer is just the name warning: a file without a short name is
  // not reported for its content as well.
  EXPECT_EQ(morvconvert::ConvertInBatch(app_, BatchKind::kBookingRule, Write("ABC", ""), form),
            std::vector<std::string>{"Kein Dateiname in .BU Datei"});
}

TEST_F(RuleBatch, RuleFilesAreSavedUnderTheirTargetNames) {
  const std::string form = dir_.File("Formular");
  // The third integer of record 502 is the field count. With no fields and no groups the rule is
  // empty but sound, and it is still saved. ABCDBK.BU3 gives BK, 0 and 3.
  const std::string booking = ListFile().Record(502, Ints({0, 0, 0})).Record(503, "", 0).End();
  EXPECT_TRUE(morvconvert::ConvertInBatch(app_, BatchKind::kBookingRule, Write("ABCDBK.BU3", booking), form).empty());
  EXPECT_TRUE(std::filesystem::exists(dir_.File("Formular/BK03.bu")));
  EXPECT_TRUE(
      morvconvert::ConvertInBatch(app_, BatchKind::kUpdateRule, Write("UPXBK01.UP", "x\r\nn\r\na = 1\r\n"), form).empty());
  // UPXBK01.UP gives BK from places 4 and 5, then PX from places 2 and 3.
  EXPECT_TRUE(std::filesystem::exists(dir_.File("Formular/BKPX.up")));
}

// Across the seam: a converted descriptor saved by the batch is a definition the engine
// makes a working table from.
TEST_F(RuleBatch, AConvertedDescriptorMakesAWorkingTable) {
  // Two fields, zznr and zzname, with a single key on the first, which is what KeyCount confirms
  // below.
  const std::string dsc =
      "9,0\r\n\"Zahlen\"\r\n1\r\n\"ZZ\"\r\n1\r\n1,0\r\n2,0\r\n6,8\r\n20,8\r\n"
      "\"Nummer\",0,0,0,0,0,\"\",\"\",\"\"\r\n\"Name\",0,0,0,0,0,\"\",\"\",\"\"\r\n"
      "0\r\nSYMBOLE\r\nzznr\r\nzzname\r\n";
  ASSERT_TRUE(morvconvert::ConvertInBatch(app_, BatchKind::kApplication, Write("ZZ.DSC", dsc), dir_.File("Formular")).empty());
  const std::string path = dir_.File("Formular/zz.db");
  ASSERT_TRUE(std::filesystem::exists(path));
  QVTFile definition;
  // DBDOpen reads the definition by its path. The Open calls below pass just "zz" and so depend on
  // the batch having registered the application.
  ASSERT_EQ(definition.DBDOpen(path.c_str()), 0);
  EXPECT_EQ(definition.Keys().KeyCount(), 1);
  {
    // The writing table lives in its own block and is closed before the second one opens, so the
    // value read back has to come from the stored table and not from a shared record buffer.
    QVTFile table;
    ASSERT_EQ(table.Open("zz"), 0);
    table.clearbuf();
    *table.FieldLink("zznr") = "00001";
    *table.FieldLink("zzname") = "Eins";
    table.Write();
    table.Close();
  }
  QVTFile table;
  ASSERT_EQ(table.Open("zz"), 0);
  const char lowest[kMaxKeyLength + 1] = {};
  ASSERT_EQ(table.Read(1, lowest, 0, true), 0);
  EXPECT_STREQ(table.FieldLink("zzname")->GetData(), "Eins");
  table.Close();
}

// A converted booking rule over the demo's document table compiles with its reversal
// function and opens again as the designer saved it.
class ConvertedRuleSeam : public rulestest::RulesTest {};

TEST_F(ConvertedRuleSeam, AConvertedBookingRuleCompilesWithItsReversal) {
  // Two fields, bknr and bksumme, under a single group. The group record needs its count of 1 in
  // the head, since the groups are counted from there and not from the payload. Its first field 1
  // makes the group span fields 1 to 2.
  const std::string booking =
      ListFile()
          .Record(502, Ints({0, 0, 2}))
          .Record(500, Ints({8, 8, 0, 0, 0, 0, 0, 2}) + Ints({2, 12, 0, 0, 0, 0, 1, 0}))
          .Record(501, Texts({"", "bksumme = bksumme + 10;"}))
          .Record(503, Ints({1, 0x10}), 1)
          .Record(506, Texts({"$DEFAULT", "$DEFAULT"}))
          .Record(507, Texts({"", ""}))
          .Record(508, Texts({"bknr", "bksumme"}))
          .End();
  const std::string path = dir_.File("ABCDBK.BU1");
  std::ofstream(path, std::ios::binary) << booking;
  ASSERT_TRUE(morvconvert::ConvertInBatch(app_, BatchKind::kBookingRule, path, dir_.File("Formular")).empty());
  // A separate document opened from the saved file, so the checks cover what was written and not
  // what the conversion held in memory.
  CMorvBUDoc saved(app_, QVTBUDoc::kBookingRule);
  ASSERT_TRUE(saved.Open(dir_.File("Formular/BK01.bu")));
  EXPECT_TRUE(saved.Compilation().IsCompiled()) << Errs();
  EXPECT_FALSE(saved.Compilation().GetImage().empty());
  auto* summe = dynamic_cast<CBUData*>(saved.FindSymbol("bksumme"));
  ASSERT_NE(summe, nullptr);
  // The file supplies just the forward formula "bksumme = bksumme + 10;". The reversal is derived
  // from it by turning the addition into a subtraction.
  EXPECT_EQ(summe->GetReversalFormula(), "bksumme = bksumme - 10;");
  auto* group = dynamic_cast<CBUGroup*>(saved.Item(0));
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GetTargetTables(), "bk");
  EXPECT_EQ(group->GetKeys(), "bknr");
}

}  // namespace
