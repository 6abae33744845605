// A mask over a real table with a compiled script whose hooks log their ids: reads that
// find nothing, saves with a changed key, deletes, the script interface's reads and
// deletes, the mask-only field, text lines and the counter.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Dvrun/host/mac_macro.h"
#include "Qvtappl/mask/mask_text_lines.h"
#include "Qvtappl/program/fatal_error.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/tests/mask_fixture.h"
#include "Qvtcom/base/sstring.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/engine_messages.h"
#include "Qvtappl/mask/mask_job_fields.h"

namespace {

using masktest::kKnr;
using masktest::kMerk;
using masktest::kName;
using masktest::kOrt;
using masktest::kZaehler;
using masktest::TakeHookLog;

std::string ValueText(const char* value) { return value != nullptr ? value : "(null)"; }

// Key values as a script's read hands them over.
class KeyCells {
 public:
  KeyCells(std::initializer_list<std::string> texts) {
    for (const std::string& text : texts) texts_.emplace_back(text.c_str());
  }
  int count() const { return static_cast<int>(texts_.size()); }
  const SString* data() const { return texts_.data(); }

 private:
  std::vector<SString> texts_;
};

class MaskRecordsTest : public ::testing::TestWithParam<masktest::TableMode> {
 protected:
  void SetUp() override {
    mask = masktest::OpenBound(&app);
    masktest::WriteCustomer(*mask, "K1", "Meier", "Bonn");
    masktest::WriteCustomer(*mask, "K2", "Schulz", "Koeln");
    mask->Invalidate();
    TakeHookLog(*mask);
  }
  void TearDown() override { mask.reset(); }

  // Reads by key 1 through the key field; the table's result.
  int ReadKnr(const char* knr) {
    mask->Field(kKnr).Copy(knr);
    return mask->Read(1, &mask->Field(kKnr), 0);
  }
  std::string TableOrt() { return ValueText(mask->File()->Buffer().GetDBFields()[4].GetData()); }

  masktest::Installation inst;
  masktest::TableModeSession mode{GetParam(), inst.Folder()};
  FatalErrorCatcher fatal;
  masktest::TestApplication app;
  std::unique_ptr<QVTMask> mask;
};

INSTANTIATE_TEST_SUITE_P(Modes, MaskRecordsTest,
                         ::testing::Values(masktest::TableMode::kLocal, masktest::TableMode::kServer),
                         masktest::TableModeName);

TEST_P(MaskRecordsTest, AReadThatFindsNothingLeavesAZeroedBufferAndRunsNoHook) {
  mask->Field(kMerk).Copy("alt");
  EXPECT_NE(ReadKnr("K9"), 0);
  for (std::int32_t i = 1; i <= 5; ++i) EXPECT_EQ(ValueText(mask->Field(i).GetData()), "") << i;
  EXPECT_EQ(TakeHookLog(*mask), "");

  ASSERT_EQ(ReadKnr("K2"), 0);
  EXPECT_EQ(ValueText(mask->Field(kName).GetData()), "Schulz");
  EXPECT_EQ(ValueText(mask->Field(kOrt).GetData()), "Koeln");  // after the skipped field
  EXPECT_EQ(TakeHookLog(*mask), "1,");
}

TEST_P(MaskRecordsTest, TheMaskOnlyFieldKeepsItsValueAcrossAReadAndTakesNoTableField) {
  mask->Field(kMerk).Copy("bleibt");
  ASSERT_EQ(ReadKnr("K1"), 0);
  EXPECT_EQ(ValueText(mask->Field(kMerk).GetData()), "bleibt");
  EXPECT_EQ(ValueText(mask->Field(kOrt).GetData()), "Bonn");
  mask->Field(kOrt).Copy("Bad Godesberg");
  ASSERT_EQ(mask->Write(nullptr), 0);
  EXPECT_EQ(TableOrt(), "Bad Godesberg");
}

// A table keeps a record's bytes as they were written, and a writer that did not go
// through the fields may leave bytes behind a text's zero or in its terminator: the mask
// shows the text only, its field zero behind it, and a text that fills its field whole.
// The same holds the other way for a mask field written past its zero.
TEST_P(MaskRecordsTest, ACopyTakesATextUpToItsZeroWhateverTheRecordHoldsBehindIt) {
  ASSERT_EQ(ReadKnr("K1"), 0);
  DBField* tableFields = mask->File()->Buffer().GetDBFields();
  char* ort = tableFields[4].GetData();
  std::memset(ort, 'x', 21);
  std::memcpy(ort, "Bo", 3);
  std::memcpy(tableFields[3].GetData(), "123t", 4);  // the terminator set
  std::int64_t at = mask->File()->GetCurrent();
  ASSERT_EQ(mask->File()->DWrite(&at), 0);

  mask->Invalidate();
  ASSERT_EQ(ReadKnr("K1"), 0);
  EXPECT_EQ(std::string(mask->Field(kOrt).GetData(), 21), std::string("Bo") + std::string(19, '\0'));
  EXPECT_EQ(std::string(mask->Field(kZaehler).GetData(), 4), std::string("123") + '\0');
  EXPECT_EQ(ValueText(mask->Field(kName).GetData()), "Meier");

  char* maskOrt = mask->Field(kOrt).GetData();
  std::memset(maskOrt, 'y', 21);
  std::memcpy(maskOrt, "Cd", 3);
  ASSERT_EQ(mask->Write(nullptr), 0);
  EXPECT_EQ(std::string(mask->File()->Buffer().GetDBFields()[4].GetData(), 21), std::string("Cd") + std::string(19, '\0'));
  mask->Invalidate();
  ASSERT_EQ(ReadKnr("K1"), 0);
  EXPECT_EQ(std::string(mask->Field(kOrt).GetData(), 21), std::string("Cd") + std::string(19, '\0'));
}

TEST_P(MaskRecordsTest, ASaveAfterAKeyChangeRunsTheDuplicateHooksAndCopiesOutAgain) {
  ASSERT_EQ(ReadKnr("K2"), 0);
  mask->Field(kOrt).Copy("Bremen");
  ASSERT_EQ(mask->Write(nullptr), 0);
  EXPECT_EQ(TakeHookLog(*mask), "1,3,");  // same key: no duplicate hooks

  ASSERT_EQ(ReadKnr("K1"), 0);
  mask->Field(kKnr).Copy("K7");
  ASSERT_EQ(mask->Write(nullptr), 0);
  EXPECT_EQ(TakeHookLog(*mask), "1,3,69,70,");
  // Hook 69 set ORT after the first copy: only the second one carried it to the table.
  ASSERT_EQ(ReadKnr("K7"), 0);
  EXPECT_EQ(ValueText(mask->Field(kOrt).GetData()), "Kopie");
}

// The local table deletes a record's index entries by the keys in its own buffer: a
// changed key field that was not copied out leaves the stored keys, one that was copied
// out is looked for in the index and not found there.
TEST_P(MaskRecordsTest, DeleteCopiesNothingOutTheScriptDeleteDoes) {
  ASSERT_EQ(ReadKnr("K1"), 0);
  mask->Field(kName).Copy("Zander");
  ASSERT_EQ(mask->Delete(), 0);
  EXPECT_EQ(TakeHookLog(*mask), "1,2,");
  EXPECT_NE(ReadKnr("K1"), 0);
  KeyCells meier{"Meier"};
  EXPECT_EQ(mask->ScriptServer().DVDBRead(2, meier.count(), meier.data()), 2);  // the next name: Schulz

  ASSERT_EQ(ReadKnr("K2"), 0);
  mask->Field(kName).Copy("Zander");
  if (GetParam() == masktest::TableMode::kLocal) {
    EXPECT_THROW(mask->ScriptServer().DVDBDelete(), FatalErrorRaised);
  } else {
    // The server deletes the record by the keys it read; the copy is not seen from here.
    EXPECT_EQ(mask->ScriptServer().DVDBDelete(), 0);
  }
  EXPECT_EQ(TakeHookLog(*mask), "1,2,");
}

TEST_P(MaskRecordsTest, ScriptReadsCopyInOnAPartialKeyAndClearOnAnotherKey) {
  struct Case {
    const char* name;
    int result;
    const char* knr;  // the mask's key field afterwards
    const char* log;
  };
  const Case cases[] = {
      {"Meier", 1, "K1", "1,"},  // the first of two key fields
      {"Nagel", 2, "", ""},      // a record was read, but another key: cleared
      {"Zz", 3, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeyCells cells{c.name};
    EXPECT_EQ(mask->ScriptServer().DVDBRead(2, cells.count(), cells.data()), c.result);
    EXPECT_EQ(ValueText(mask->Field(kKnr).GetData()), c.knr);
    EXPECT_EQ(TakeHookLog(*mask), c.log);
    EXPECT_EQ(mask->CurrentKeyPath(), 2);
  }
  // Stepping along the key path copies in with the hook; the end clears.
  KeyCells first{"Meier"};
  ASSERT_EQ(mask->ScriptServer().DVDBRead(2, first.count(), first.data()), 1);
  EXPECT_EQ(mask->ScriptServer().DVDBMove(1), 0);
  EXPECT_EQ(ValueText(mask->Field(kName).GetData()), "Schulz");
  EXPECT_NE(mask->ScriptServer().DVDBMove(1), 0);
  EXPECT_EQ(ValueText(mask->Field(kName).GetData()), "");
  EXPECT_EQ(TakeHookLog(*mask), "1,1,");
  EXPECT_EQ(mask->ScriptServer().DVDBFindSymbol("abort"), &mask->Field(kOrt));
  EXPECT_EQ(mask->ScriptServer().DVDBFindSymbol("ort"), nullptr);
}

// A program uses the mask as a table through its application: the read copies in with
// hook 1, the delete copies out with hook 2.
TEST_P(MaskRecordsTest, AProgramReadsAndDeletesThroughTheMask) {
  app.server = &mask->ScriptServer();
  dvrun::MacMacro* program = mask->GetMac();
  ASSERT_NE(program, nullptr);
  EXPECT_EQ(program->ExecAt(program->FindFunction("ScriptRead"))->integer, 1);
  EXPECT_EQ(ValueText(mask->Field(kKnr).GetData()), "K1");
  EXPECT_EQ(TakeHookLog(*mask), "1,");
  EXPECT_EQ(program->ExecAt(program->FindFunction("ScriptDelete"))->integer, 0);
  EXPECT_EQ(TakeHookLog(*mask), "2,");
  EXPECT_NE(ReadKnr("K1"), 0);
}

TEST_P(MaskRecordsTest, TheCounterCountsUpAndRefusesANumberThatNoLongerFits) {
  mask->Field(kKnr).Copy("K1");
  EXPECT_EQ(ValueText(mask->ReadCounter(1, &mask->Field(kKnr))), "  1");
  EXPECT_EQ(ValueText(mask->ReadCounter(1, &mask->Field(kKnr))), "  2");
  mask->Field(kKnr).Copy("K5");
  EXPECT_EQ(mask->ReadCounter(1, &mask->Field(kKnr)), nullptr);  // no such record

  ASSERT_EQ(ReadKnr("K2"), 0);
  mask->Field(kZaehler) = 999;
  ASSERT_EQ(mask->Write(nullptr), 0);
  mask->Field(kKnr).Copy("K2");
  EXPECT_THROW(mask->ReadCounter(1, &mask->Field(kKnr)), QVTError);
  ASSERT_EQ(ReadKnr("K2"), 0);
  EXPECT_EQ(ValueText(mask->Field(kZaehler).GetData()), "999");
  EXPECT_EQ(mask->LockCurrent(), 0);  // the refused count let the lock go
}

TEST_P(MaskRecordsTest, FieldLookupsAndTheOpenState) {
  EXPECT_EQ(mask->FieldLink("abname"), &mask->Field(kName));
  EXPECT_EQ(mask->FieldLink("ABNAME"), nullptr);
  std::int32_t index = 0;
  EXPECT_EQ(mask->FindSymbol("xxort", 0, &index), &mask->Field(kOrt));  // prefix replaced
  EXPECT_EQ(index, kOrt);
  EXPECT_TRUE(mask->IsOpenFile());
  EXPECT_FALSE(mask->IsValid());
  ASSERT_EQ(ReadKnr("K1"), 0);
  EXPECT_TRUE(mask->IsValid());
  EXPECT_EQ(app.fileParameterReads, 1);
  // Opening and closing are not a mask's to do; options are unknown.
  EXPECT_EQ(mask->ScriptServer().DVDBOpen("ab"), 9);
  EXPECT_EQ(mask->ScriptServer().DVDBClose(), 9);
  EXPECT_EQ(mask->ScriptServer().DVDBOption(1, 1), -1);
  // Without a current record the lock loop locks nothing and says so.
  mask->Invalidate();
  EXPECT_EQ(mask->LoopLock(1), 4);
  ASSERT_EQ(ReadKnr("K1"), 0);
  maskjob::SetJob(*mask, 42);
  EXPECT_EQ(maskjob::GetJob(*mask), 42);
  maskjob::SetJobA(*mask, 3);  // a head's kind is field 4, beside the job field
  EXPECT_EQ(maskjob::GetJobA(*mask), 3);
  EXPECT_EQ(maskjob::GetJob(*mask), 42);
  EXPECT_THROW(mask->Calculate(&mask->Field(0)), FatalErrorRaised);
}

TEST(MaskTextLines, WritingSelectsTextLinesReadingRestoresTheType) {
  masktest::Installation inst(true);
  FatalErrorCatcher fatal;
  masktest::TestApplication app;
  auto mask = masktest::OpenBound(&app);
  ASSERT_TRUE(mask->HasRecordTypes());
  EXPECT_EQ(WriteMaskTextLine(*mask, "Hallo Welt", "abtext", "abmark"), 1);
  EXPECT_EQ(mask->RecType(), 1);
  EXPECT_TRUE(mask->IsText());
  EXPECT_EQ(ValueText(mask->Field(2).GetData()), "t");
  EXPECT_EQ(mask->RecordBuffer()[1], 1);  // the type byte
  mask->SetRecType(0);
  CString out = "vorher";
  EXPECT_EQ(ReadMaskTextLine(*mask, out, "abtext"), 1);
  EXPECT_EQ(out, "Hallo Welt");
  EXPECT_EQ(mask->RecType(), 0);
  EXPECT_EQ(ReadMaskTextLine(*mask, out, "abnix"), 0);
  EXPECT_EQ(out, "");
  EXPECT_EQ(WriteMaskTextLine(*mask, "x", "abnix", "abmark"), 0);
  EXPECT_EQ(mask->RecType(), 1);
}

TEST(MaskTextLines, WithoutRecordTypesNothingIsRead) {
  masktest::Installation inst;
  FatalErrorCatcher fatal;
  auto mask = masktest::OpenBound(nullptr);
  CString out = "bleibt";
  EXPECT_EQ(ReadMaskTextLine(*mask, out, "abname"), 0);
  EXPECT_EQ(out, "bleibt");
  EXPECT_EQ(WriteMaskTextLine(*mask, "x", "abname", "abmark"), 0);
}

TEST(MaskOpen, NamesThatAreNoPlainFileNamesAreRefused) {
  masktest::Installation inst;
  FatalErrorCatcher fatal;
  for (const char* name : {"../ab", "..", "sub/ab", "sub\\ab", "c:ab", "C:\\qvt\\ab"}) {
    SCOPED_TRACE(name);
    QVTMask mask(0, nullptr);
    try {
      mask.Open(name, "", false);
      ADD_FAILURE() << "opened";
    } catch (const QVTError& error) {
      EXPECT_EQ(std::string(error.what()), std::string("Fehler beim Laden der Beschreibung ") + name);
    }
    QVTMask other(0, nullptr);
    EXPECT_THROW(other.Open("ab", name, false), QVTError);
  }
  QVTMask missing(0, nullptr);
  EXPECT_THROW(missing.Open("zz", "", false), QVTError);
  QVTMask empty(0, nullptr);
  EXPECT_THROW(empty.Open("", "", false), FatalErrorRaised);
}

}  // namespace

namespace {

// The engine names key paths after the table name as opened: a mask opened in any letter
// case must find what a table object opened as "AB" wrote, and the other way round.
TEST(MaskOpen, MasksAndTableObjectsShareTheTableWhateverTheLetterCase) {
  masktest::Installation inst;
  FatalErrorCatcher fatal;
  {
    QVTFile table;
    table.Open("AB");
    table.clearbuf();
    table.Buffer().GetDBFields()[1] = "K3";
    table.Buffer().GetDBFields()[2] = "Wagner";
    ASSERT_EQ(table.Write(nullptr), 0);
  }
  QVTMask mask(0, nullptr);
  mask.Open("Ab", "", false);
  mask.Field(masktest::kKnr).Copy("K3");
  ASSERT_EQ(mask.Read(1, &mask.Field(masktest::kKnr), 0), 0);
  EXPECT_STREQ(mask.Field(masktest::kName).GetData(), "Wagner");
}

// A record link kept elsewhere may name no record of the table: behind its end (a link
// from before the table was rebuilt), off a slot or before the first (another table's
// link). Each read by it answers the position status and clears the fields; none ends
// the program, and the table's current record stays.
TEST_P(MaskRecordsTest, AReadByALinkThatNamesNoRecordAnswersAStatus) {
  ASSERT_EQ(ReadKnr("K2"), 0);
  const std::int64_t k2 = mask->GetCurrent();
  ASSERT_GT(k2, 0);
  for (const std::int64_t link : {k2 * 64, k2 * 4096 + 1, k2 + 1, std::int64_t{0}, std::int64_t{-k2}}) {
    SCOPED_TRACE(link);
    mask->Field(kName).Copy("alt");
    std::int64_t position = link;
    EXPECT_EQ(mask->DRead(&position, 0), qvtdb::kMsgWrongPosition);
    EXPECT_EQ(ValueText(mask->Field(kName).GetData()), "");
    EXPECT_EQ(mask->GetCurrent(), k2);
  }
  std::int64_t position = k2;
  ASSERT_EQ(mask->DRead(&position, 0), 0);
  EXPECT_EQ(ValueText(mask->Field(kName).GetData()), "Schulz");
}

}  // namespace
