// File contexts over a keyed file of variable-length records: generic and repeated keyed
// reads, stepping, dates and key texts, writes that add or change records, deletes, the
// process-wide fields, and descriptors that the open refuses.
#include "Dvdb51/context/file_context.h"

#include <gtest/gtest.h>

#include <string>

#include "Dvdb51/engine/engine.h"
#include "Dvdb51/tests/context_test_support.h"

namespace {

using dvdb51::FileContext;
using namespace dvdb51_test;

class FileContextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartEngine();
    dvdb51::set_descriptor_text_selector(1);
    folders_.Descriptor("KU01.DSC", DscText(CustomerDscLines()));
  }
  void TearDown() override { dvdb51::set_descriptor_text_selector(0); }

  void Open(FileContext& context) {
    context.qvtopen("QVT1KU00", "KU01", folders_.data(), folders_.form());
  }
  void Add(FileContext& context, const std::vector<std::string>& values) {
    context.clearbuf();
    Fill(context, values);
    context.qvtwrite(0);
  }
  // Three customers; the context stands on none.
  void AddCustomers(FileContext& context) {
    Add(context, {"MUELLER", "Bonn", "1.3.5"});
    Add(context, {"MEIER", "Koeln", "2.4.99"});
    Add(context, {"SCHULZ", "Aachen", "030401"});
  }

  TableFolders folders_;
};

TEST_F(FileContextTest, GenericAndRepeatedKeyedReads) {
  FileContext context;
  Open(context);
  AddCustomers(context);
  EXPECT_EQ(context.qvtreadkey(1, "MEI*"), 0);
  EXPECT_EQ(Value(context, 1), "MEIER");
  const std::int64_t meier = context.position();
  // The same key again, standing on that record, finds the record itself.
  EXPECT_EQ(context.qvtread(1), 0);
  EXPECT_EQ(context.position(), meier);
  EXPECT_EQ(context.qvtreadkey(1, "MUELLER"), 0);
  EXPECT_EQ(Value(context, 2), "Bonn");
  EXPECT_EQ(context.qvtreadkey(1, "NIEMAND"), FileContext::kNotFound);
  EXPECT_EQ(context.position(), 0);
  // A generic key that stops at a greater one counts as found.
  EXPECT_EQ(context.qvtreadkey(1, "N*"), 0);
  EXPECT_EQ(Value(context, 1), "SCHULZ");
}

TEST_F(FileContextTest, SteppingAlongTheKeyPath) {
  FileContext context;
  Open(context);
  AddCustomers(context);
  ASSERT_EQ(context.qvtreadkey(1, "MEI*"), 0);
  EXPECT_EQ(context.qvtnext(), 0);
  EXPECT_EQ(Value(context, 1), "MUELLER");
  EXPECT_EQ(context.qvtnext(), 0);
  EXPECT_EQ(Value(context, 1), "SCHULZ");
  EXPECT_EQ(context.qvtnext(), 1);
  EXPECT_EQ(context.position(), 0);
  // Key 2, the dates, year first.
  ASSERT_EQ(context.qvtreadkey(2, "2005.03.01"), 0);
  EXPECT_EQ(Value(context, 1), "MUELLER");
  EXPECT_EQ(context.qvtprev(), 0);
  EXPECT_EQ(Value(context, 1), "SCHULZ");  // 2001.04.03
  EXPECT_EQ(context.qvtprev(), 0);
  EXPECT_EQ(Value(context, 1), "MEIER");  // 1999.04.02
  EXPECT_EQ(context.qvtprev(), 1);
}

TEST_F(FileContextTest, StepBeforeAnyKeyedReadHasNoKeyPath) {
  FileContext context;
  Open(context);
  AddCustomers(context);
  FileContext fresh;
  Open(fresh);
  const Report report = ReportOf([&] { fresh.qvtnext(); });
  EXPECT_NE(Utf8(report.text).find("Schlüsselpfad existiert nicht"), std::string::npos)
      << Utf8(report.text);
}

TEST_F(FileContextTest, DatesAreNormalisedAndGiveYearFirstKeyTexts) {
  FileContext context;
  Open(context);
  struct Case {
    const char* text;
    const char* stored;
    const char* key;
  };
  const Case cases[] = {{"1.3.5", "01.03.2005", "2005.03.01"},
                        {"1.3.99", "01.03.1999", "1999.03.01"},
                        {"30.2.2001", "", ""},
                        {"010305", "01.03.2005", "2005.03.01"},
                        {"01.03.2005", "01.03.2005", "2005.03.01"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    context.field_from_text(3, c.text);
    EXPECT_EQ(Value(context, 3), c.stored);
    EXPECT_EQ(context.key_text(3), c.key);
  }
  // Read back from a stored record.
  Add(context, {"DATUM", "", "1.3.5"});
  context.clearbuf();
  ASSERT_EQ(context.qvtreadkey(1, "DATUM"), 0);
  EXPECT_EQ(Value(context, 3), "01.03.2005");
}

TEST_F(FileContextTest, WriteAfterChangingKeyOneAddsARecord) {
  FileContext context;
  Open(context);
  AddCustomers(context);
  ASSERT_EQ(context.qvtreadkey(1, "MEIER"), 0);
  const std::int64_t meier = context.position();
  context.field_from_text(1, "MEYER");
  context.qvtwrite(0);
  EXPECT_NE(context.position(), meier);
  EXPECT_EQ(context.qvtreadkey(1, "MEIER"), 0);
  EXPECT_EQ(context.position(), meier);
  EXPECT_EQ(context.qvtreadkey(1, "MEYER"), 0);
  // A change of key 2 alone rewrites the record in place and moves its entry.
  const std::int64_t meyer = context.position();
  context.field_from_text(3, "5.5.2005");
  context.field_from_text(2, "Bonn");
  context.qvtwrite(0);
  EXPECT_EQ(context.position(), meyer);
  EXPECT_EQ(context.qvtreadkey(2, "1999.04.02"), 0);
  EXPECT_EQ(Value(context, 1), "MEIER");
  EXPECT_EQ(context.qvtreadkey(2, "2005.05.05"), 0);
  EXPECT_EQ(Value(context, 1), "MEYER");
  EXPECT_EQ(Value(context, 2), "Bonn");
}

TEST_F(FileContextTest, DeleteRemovesRecordAndEntries) {
  FileContext context;
  Open(context);
  AddCustomers(context);
  ASSERT_EQ(context.qvtreadkey(1, "MEIER"), 0);
  context.qvtdelete();
  EXPECT_EQ(context.position(), 0);
  EXPECT_EQ(context.qvtreadkey(1, "MEIER"), FileContext::kNotFound);
  EXPECT_EQ(context.qvtreadkey(2, "1999.04.02"), FileContext::kNotFound);
  // After a key field changed, the delete finds no entry for the changed key.
  ASSERT_EQ(context.qvtreadkey(1, "SCHULZ"), 0);
  context.field_from_text(1, "SCHMIDT");
  const Report report = ReportOf([&] { context.qvtdelete(); });
  EXPECT_EQ(Utf8(report.text), "qvtdelete-ISAM-delete : SCHMIDT");
  EXPECT_EQ(context.context_lock_depth(), 0);
}

TEST_F(FileContextTest, ReadByPosition) {
  FileContext context;
  Open(context);
  AddCustomers(context);
  ASSERT_EQ(context.qvtreadkey(1, "MUELLER"), 0);
  const std::int64_t mueller = context.position();
  context.clearbuf();
  EXPECT_EQ(context.qvtreadrec(mueller), 0);  // no record-number area
  EXPECT_EQ(Value(context, 1), "MUELLER");
  const Report report = ReportOf([&] { context.qvtreadrec(1); });
  EXPECT_NE(Utf8(report.text).find("Falsche Position"), std::string::npos);
}

TEST_F(FileContextTest, OpenRefusesWhatItCannotServe) {
  struct Case {
    const char* what;
    std::string descriptor;
    const char* message_part;
  };
  const Case cases[] = {
      {"access type 4", DscText(CustomerDscLines("4,3")), "Typ nicht implementiert"},
      {"broken descriptor", DscText({"6,3", "1"}), "EOF in read_genline ()"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    folders_.Descriptor("KU01.DSC", c.descriptor);
    FileContext context;
    const Report report = ReportOf([&] { Open(context); });
    EXPECT_NE(Utf8(report.text).find(c.message_part), std::string::npos) << Utf8(report.text);
    EXPECT_FALSE(context.is_open());
  }
  FileContext context;
  const Report missing =
      ReportOf([&] { context.qvtopen("QVT1KU00", "XX01", folders_.data(), folders_.form()); });
  EXPECT_NE(Utf8(missing.text).find("Kann Descriptorfile"), std::string::npos);
}

// Messages were formatted into 160 characters: a long path arrives whole.
TEST_F(FileContextTest, LongMessagesArriveWhole) {
  FileContext context;
  const std::string long_form = folders_.form() + std::string(200, 'x') + "/";
  const Report report =
      ReportOf([&] { context.qvtopen("QVT1KU00", "KU01", folders_.data(), long_form); });
  EXPECT_NE(report.text.find(std::string(200, 'x')), std::string::npos) << report.text;
  EXPECT_NE(report.text.find("KU01.DSC nicht laden"), std::string::npos) << report.text;
}

// The record-type field pointed into the buffer of the last file opened and dangled once
// that file closed: a closed file's process-wide fields are forgotten.
TEST_F(FileContextTest, ProcessWideFieldsOfAClosedFileAreForgotten) {
  DbdBuilder b;
  b.Header(6, 3, "Texte", "", 1, 1, 3)
      .Record(5)
      .Values({1, 10, 0})
      .Record(6)
      .Values({8 * 256 + 10, 0, 0, 0, 0, 'e', 8 * 256 + 20, 0, 0, 0, 0, 'g', 8 * 256 + 60, 0, 0, 0,
               0, 0})
      .Record(16)
      .Text("ART")
      .Text("TEXT")
      .Text("REST");
  folders_.Descriptor("TX00.DBD", b.Finish());
  dvdb51::set_descriptor_text_selector(0);
  {
    FileContext texts;
    texts.qvtopen("QVT1TX00", "TX00", folders_.data(), folders_.form());
    const std::string long_text(70, 'L');
    texts.field_from_text(2, long_text.c_str());
    EXPECT_EQ(Value(texts, 2), std::string(20, 'L'));
    texts.field_from_text(1, "t   ");
    EXPECT_TRUE(FileContext::record_type_is_text());
    // In a text record the long text runs on over the following fields.
    texts.field_from_text(2, long_text.c_str());
    EXPECT_EQ(Value(texts, 2), long_text);
    texts.qvtclose();
    EXPECT_FALSE(FileContext::record_type_is_text());
  }
}

}  // namespace
