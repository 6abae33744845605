// Binary descriptors into application documents, built byte by byte: fields, key text with
// ",i", the table list through referenced descriptors beside it, the job list, the block
// size; names that would leave the folder are never asked for; damage converts nothing.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Morv/core/appdoc/tests/appdoc_fixture.h"
#include "Morv/core/convert/rules_tables/descriptor_convert.h"
#include "Morv/core/convert/rules_tables/descriptor_parts.h"
#include "Morv/core/convert/rules_tables/tests/list_file_bytes.h"
#include "Qvtappl/docs/data_doc.h"

namespace {

using convertest::Ints;
using convertest::ListFile;
using convertest::Texts;

// Payload of record 1: two integers, the title area up to byte 48, then the three counts, 60 bytes
// together. The counts are free arguments, so a test can announce more than its other records
// deliver.
std::string Header(std::int32_t flags, std::int32_t second, const std::string& title, std::int32_t tables,
                   std::int32_t keys, std::int32_t fields) {
  std::string payload = Ints({flags, second}) + title;
  // The resize cuts as well as pads. The 48 letters of the "title without end" case are trimmed to
  // the 40 bytes behind the two integers, which leaves a title area with no zero byte in it.
  payload.resize(48, '\0');
  return payload + Ints({tables, keys, fields});
}

// One entry of the field table, eight integers or 32 bytes. Length comes before type here, and the
// job code sits in the last integer.
std::string Field(std::int32_t length, std::int32_t type, std::int32_t flags, std::int32_t job = 0) {
  return Ints({length, type, flags, 0, 0, 0, 0, job});
}

// A sound descriptor with the fields ku, na and tx, which the tests vary through the table names.
// tableCount goes into the header and must equal the number of texts in the tables argument, since
// nothing here derives one from the other.
std::string Descriptor(const std::string& tables, std::int32_t tableCount) {
  return ListFile()
      .Record(0, "")
      .Record(1, Header(1, 0, "Kunden", tableCount, 1, 3))
      .Record(2, tables)
      .Record(5, Ints({1, 0, 1}))
      .Record(6, Field(6, 8, 0x10) + Field(30, 8, 0) + Field(0, 8, 0, 301))
      .Record(7, Texts({"Nummer", "Name", "Text"}))
      .Record(8, Texts({"", "na = ku / 2;", ""}))
      .Record(9, Texts({"1\\9", "", ""}))
      .Record(16, Texts({"ku", "na", "tx"}))
      .Record(18, Texts({"", "", "bknr"}))
      .Record(1001, Ints({0, 0, 3, 0, 1023}))
      .End();
}

// Stands in for the source folder: files_ holds what lies beside the descriptor and asked_ logs
// the names requested, so a test can prove a lookup was made or was not.
class DbdConvert : public appdoctest::AppDocTest {
 protected:
  morvconvert::BesideFiles Beside() {
    // The name is logged before the search, so misses are recorded too. The lambda captures this
    // and must not outlive the fixture.
    return [this](const std::string& name) -> std::optional<std::string> {
      asked_.push_back(name);
      const auto found = files_.find(name);
      if (found == files_.end()) return std::nullopt;
      return found->second;
    };
  }
  std::map<std::string, std::string> files_;
  std::vector<std::string> asked_;
};

TEST_F(DbdConvert, FieldsKeysTablesAndTheJobListComeFromTheRecords) {
  // The leading byte and the 37 zeros put the table name of the referenced file at offset 38 of
  // its record 1.
  std::string referenced = ListFile()
                               .Record(1, std::string(1, '\x08') + std::string(37, '\0') + Texts({"XYCDEF"}))
                               .Record(11, Ints({0, 0, 0, 0, 0, 5}))
                               .End();
  files_["CD00.DBD"] = referenced;
  files_["AB.JOB"] = "101,ku\r\n";
  CMorvDBDoc doc(app_);
  // Has to run before the conversion: the names taken from AB.DBD are the ones the table name
  // ABCDEF then replaces with its characters 5 and 6.
  morvconvert::SetDescriptorNames(doc, "AB.DBD");
  ASSERT_FALSE(morvconvert::ConvertDbdBytes(doc, Descriptor(Texts({"ABCDEF", "CD"}), 2), "AB.DBD", Beside()));
  EXPECT_EQ(doc.GetShortName(), "ef");  // the first long table name sets it again
  EXPECT_EQ(doc.GetTitle(), "Kunden");
  // Flag 0x10 on ku joins the following field na to the key, and the closing 1 in record 5 gives
  // the ",i". With both at zero, as in the next test, the key is the bare field symbol.
  EXPECT_EQ(doc.Setup().GetKeyTextEdited(), "ku+na,i\r\n");
  EXPECT_EQ(doc.Setup().GetTablesTextEdited(), "ef\r\nEF,CD:15\r\n");
  EXPECT_EQ(doc.Setup().GetBlockSize(), 8);
  // The job list was served under AB.JOB, the descriptor's own file name, although the document's
  // short name ends up as "ef".
  EXPECT_EQ(doc.Setup().GetSpecialTextEdited(), "101,ku\r\n");
  ASSERT_EQ(doc.FieldCount(), 3);
  EXPECT_EQ(doc.Field(1).Texts().GetPl(), "1\\9");
  EXPECT_EQ(doc.Field(3).GetLa(), 78);  // a long text by its job code
  // Formulas run as the fields' calculations, a division guarded by the formula rule.
  EXPECT_EQ(doc.Field(2).Texts().GetCalc(), "na = 0;\r\nTRY {na = ku / 2;} CATCH(INT e,INT c,STRING s) {}");
  EXPECT_EQ(doc.Field(1).Texts().GetCalc(), "");
  // Text descriptors keep their formulas as comments in the globals. Here the formula belongs to
  // the field's calculation, so it must not turn up in the globals as well.
  EXPECT_EQ(doc.GetGlobals().find("na = ku"), std::string::npos);
  EXPECT_EQ(doc.Properties().GetRegistration(), "0,ef,ef.db,1,Kunden");
  EXPECT_NE(doc.Properties().GetDocFlags() & kDocPreviousGeneration, 0);
}

// Record 17 switches the field records that follow to record type 1 (the text extension)
// or 2; header, table names and keys stay those of the main record type.
TEST_F(DbdConvert, FieldRecordsAfterARecordTypeSwitchDescribeThatType) {
  // Record 17 carries the record type and then its field count, 3 for type 1 and 1 for type 2. The
  // second header and the second record 5 are traps: they bring another title, counts of 9 and a
  // key over field 7, which type 1 does not have. If either were applied, the title or key checks
  // below would fail, or the conversion itself.
  const std::string bytes = ListFile()
                                .Record(0, "")
                                .Record(1, Header(1, 0, "Artikel", 1, 1, 2))
                                .Record(2, Texts({"AR"}))
                                .Record(5, Ints({1, 0, 0}))
                                .Record(6, Field(6, 8, 0) + Field(30, 1, 0))
                                .Record(16, Texts({"nr", "bz"}))
                                .Record(19, Texts({"ARTNR", ""}))
                                .Record(17, Ints({1, 3}))
                                .Record(1, Header(0, 0, "anders", 9, 9, 9))
                                .Record(5, Ints({7, 0, 0}))
                                .Record(6, Field(6, 8, 0) + Field(2, 2, 0) + Field(60, 1, 0))
                                .Record(7, Texts({"Nummer", "Zeile", "Text"}))
                                .Record(8, Texts({"", "", "tx = \"x\";"}))
                                .Record(16, Texts({"tn", "zl", "tx"}))
                                .Record(19, Texts({"", "", "LANGTEXT"}))
                                .Record(17, Ints({2, 1}))
                                .Record(6, Field(4, 2, 0))
                                .Record(16, Texts({"z2"}))
                                .End();
  CMorvDBDoc doc(app_);
  morvconvert::SetDescriptorNames(doc, "AR.DBD");
  ASSERT_FALSE(morvconvert::ConvertDbdBytes(doc, bytes, "AR.DBD", Beside()));
  // The last switch in the file was to type 2, yet the document must come back showing its main
  // record type.
  EXPECT_EQ(doc.RecType(), 0);
  EXPECT_EQ(doc.RecTypeCount(), 3);
  EXPECT_EQ(doc.GetTitle(), "Artikel");
  EXPECT_EQ(doc.Setup().GetKeyTextEdited(), "nr\r\n");
  ASSERT_EQ(doc.FieldCount(), 2);
  EXPECT_EQ(doc.Field(1).DefaultType(), SString("ARTNR"));
  EXPECT_EQ(doc.Field(2).Symbol(), SString("bz"));
  // FieldCount and Field answer for the selected record type, so the same calls now have to show
  // the three fields of type 1.
  doc.SetRecType(1);
  ASSERT_EQ(doc.FieldCount(), 3);
  EXPECT_EQ(doc.Field(2).Symbol(), SString("zl"));
  EXPECT_EQ(doc.Field(3).GetLa(), 60);
  EXPECT_EQ(doc.Field(3).GetBezeichnung(), "Text");
  EXPECT_EQ(doc.Field(3).Texts().GetCalc(), "tx = \"x\";");
  EXPECT_EQ(doc.Field(3).DefaultType(), SString("LANGTEXT"));
  doc.SetRecType(2);
  ASSERT_EQ(doc.FieldCount(), 1);
  EXPECT_EQ(doc.Field(1).Symbol(), SString("z2"));
  doc.SetRecType(0);
}

TEST_F(DbdConvert, ReferencedNamesThatWouldLeaveTheFolderAreNotLookedFor) {
  CMorvDBDoc doc(app_);
  // No files are provided, so both permitted lookups miss and the conversion still has to succeed.
  ASSERT_FALSE(morvconvert::ConvertDbdBytes(doc, Descriptor(Texts({"AB", "x/y", ".."}), 3), "AB.DBD", Beside()));
  // Comparing the whole list proves that "x/y" and ".." caused no request, and also fixes the
  // order, with the job list asked for last.
  EXPECT_EQ(asked_, (std::vector<std::string>{"AB00.DBD", "AB.JOB"}));
  // The refused names are still kept as text in the table list; they are just not used to look for
  // files.
  EXPECT_EQ(doc.Setup().GetTablesTextEdited(), "AB\r\nx/y\r\n..\r\n");
}

// Fault guarded: the walk trusted every length and count; a damaged descriptor ended the
// designer.
TEST_F(DbdConvert, DamagedDescriptorsConvertNothing) {
  const std::string good = Descriptor(Texts({"ABCDEF"}), 1);
  // Each case breaks one rule. "cut short" loses the 16-byte end record and the last 14 bytes of
  // record 1001, so that record's stated length runs past the data. "field table short" announces
  // two fields and supplies 32 bytes, enough for one.
  const std::vector<std::pair<const char*, std::string>> cases{
      {"first record not 0", ListFile().Record(1, Header(1, 0, "", 1, 0, 0)).End()},
      {"cut short", good.substr(0, good.size() - 30)},
      {"too many fields", ListFile().Record(0, "").Record(1, Header(1, 0, "", 1, 0, 100000)).End()},
      {"title without end", ListFile().Record(0, "").Record(1, Header(1, 0, std::string(48, 'T'), 1, 0, 0)).End()},
      {"field table short", ListFile().Record(0, "").Record(1, Header(1, 0, "", 1, 0, 2)).Record(6, Field(1, 8, 0)).End()},
      {"record type 3", ListFile().Record(0, "").Record(1, Header(1, 0, "", 1, 0, 0)).Record(17, Ints({3, 1})).End()},
      {"record type count negative",
       ListFile().Record(0, "").Record(1, Header(1, 0, "", 1, 0, 0)).Record(17, Ints({1, -1})).End()},
      {"record type before the header", ListFile().Record(0, "").Record(17, Ints({1, 1})).End()},
      {"record type read again with another count",
       ListFile()
           .Record(0, "")
           .Record(1, Header(1, 0, "", 1, 0, 0))
           .Record(17, Ints({1, 1}))
           .Record(6, Field(1, 8, 0))
           .Record(17, Ints({1, 500}))
           .End()},
      {"type names beyond the record", ListFile().Record(0, "").Record(1, Header(1, 0, "", 1, 0, 2)).Record(19, "A").End()},
      {"key over a missing field",
       ListFile().Record(0, "").Record(1, Header(1, 0, "", 1, 1, 0)).Record(5, Ints({4, 0, 0})).End()},
  };
  for (const auto& [what, bytes] : cases) {
    // A fresh document per case, so fields left by one failure cannot be mistaken for the result
    // of another.
    CMorvDBDoc doc(app_);
    const auto failure = morvconvert::ConvertDbdBytes(doc, bytes, "AB.DBD", Beside());
    ASSERT_TRUE(failure.has_value()) << what;
    // rfind with position 0 tests for a prefix. The offset itself is left open because it differs
    // from case to case.
    EXPECT_EQ(failure->message.rfind("damaged file AB.DBD at offset ", 0), 0u) << what;
    EXPECT_EQ(doc.FieldCount(), 0) << what;
  }
}

}  // namespace
