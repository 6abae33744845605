// Rule files and table descriptors through the conversion loop: each kind saved under its
// name rule into the form folder, generated within the run's one level; files at fault
// are reported and passed by, and the cancel flag stops the run.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>

#include "Morv/core/convert/batch_convert.h"
#include "Morv/core/convert/rules_tables/tests/list_file_bytes.h"
#include "Morv/tests/morv_doc_fixture.h"
#include "Qvtappl/app/app_record_link.h"
#include "Qvtdb/tables/qvtfile.h"
#include "platform/draw/recording_dc.h"

namespace {

using convertest::Ints;
using convertest::ListFile;
using convertest::Texts;

// A booking rule over the demo's document table "bk".
std::string BookingRule() {
  return ListFile()
      .Record(502, Ints({0, 0, 2}))
      .Record(500, Ints({8, 8, 0, 0, 0, 0, 0, 2}) + Ints({2, 12, 0, 0, 0, 0, 1, 0}))
      .Record(501, Texts({"", "bksumme = bksumme + 10;"}))
      .Record(503, Ints({1, 0x10}), 1)
      .Record(506, Texts({"$DEFAULT", "$DEFAULT"}))
      .Record(507, Texts({"", ""}))
      .Record(508, Texts({"bknr", "bksumme"}))
      .End();
}

std::string Descriptor(const char* flags) {
  return std::string(flags) +
         "\r\n\"Zahlen\"\r\n1\r\n\"ZZ\"\r\n1\r\n1,0\r\n1,0\r\n6,8\r\n\"Nr\",0,0,0,0,0,\"\",\"\",\"\"\r\n0\r\nS\r\nzznr\r\n";
}

class RuleTableLoop : public morvtest::DocFixture {
 protected:
  RuleTableLoop() { std::filesystem::create_directories(Folder() + "/Convert"); }
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = Folder() + "/Convert/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  ConvertSummary Run(const std::vector<std::string>& paths, ConvertKind kind) {
    return ConvertFiles(app_, measure_, paths, kind, cancel_);
  }
  qvtdraw::RecordingDc measure_;
  std::atomic<bool> cancel_{false};
};

TEST_F(RuleTableLoop, EachKindIsSavedUnderItsNameRule) {
  struct Case {
    ConvertKind kind;
    const char* file;
    std::string bytes;
    const char* target;
  };
  const Case cases[] = {
      {ConvertKind::kBookingRules, "ABCDBK.BU1", BookingRule(), "BK01.bu"},
      {ConvertKind::kOutputRules, "ABCDBK.PS3", ListFile().Record(400, Ints({0, 0}) + Texts({"", "", "", ""})).End(),
       "BK03.ps"},
      {ConvertKind::kUpdateRules, "UPXBK01.UP", "x\r\nn\r\nbksumme = 0\r\n", "BKPX.up"},
      {ConvertKind::kApplications, "ZZ.DSC", Descriptor("9,0"), "zz.db"},
  };
  for (const Case& c : cases) {
    const ConvertSummary summary = Run({Write(c.file, c.bytes)}, c.kind);
    EXPECT_EQ(summary.saved, std::vector<CString>{c.target}) << c.file;
    EXPECT_TRUE(summary.skipped.empty()) << c.file;
    // The demo has its own "bk01.bu": the converted rule replaces it under that name.
    const std::string saved = std::string(c.target) == "BK01.bu" ? "bk01.bu" : c.target;
    EXPECT_TRUE(std::filesystem::exists(FormFolder() + "/" + saved)) << c.file;
    EXPECT_EQ(TargetName(c.kind, c.file), c.target);
    EXPECT_EQ(app_.GenerationDepth(), 0);
  }
  EXPECT_EQ(app_.GenerationErrorTotal(), 0) << Errs();
  EXPECT_TRUE(ui_.errors.empty());
}

// The run time finds an application's table definition by the file name the application
// list holds; on a case-sensitive file system the saved file must carry exactly that name.
TEST_F(RuleTableLoop, TheRegisteredApplicationFileOpensByItsRegisteredName) {
  // A binary descriptor titled "Zahlen" (the title names the registered entry).
  std::string title = "Zahlen";
  title.resize(40, '\0');
  const std::string dbd = ListFile()
                              .Record(0, "")
                              .Record(1, Ints({1, 0}) + title + Ints({1, 1, 1}))
                              .Record(2, Texts({"ZZ"}))
                              .Record(5, Ints({1, 0, 0}))
                              .Record(6, Ints({6, 8, 0, 0, 0, 0, 0, 0}))
                              .Record(16, Texts({"zznr"}))
                              .End();
  const ConvertSummary summary = Run({Write("ZZ.DBD", dbd)}, ConvertKind::kApplications);
  ASSERT_EQ(summary.saved, std::vector<CString>{"zz.db"}) << Errs();
  AppRecordList entries;
  ReadAppRecordListByJob(entries, 0, 0);
  std::string listed;
  const AppRecord* registered = nullptr;
  for (const AppRecord& entry : entries) {
    listed += entry.appName + "," + entry.program + ";";
    if (entry.appName == "zz" && entry.name == "Zahlen") registered = &entry;
  }
  ASSERT_NE(registered, nullptr) << listed;
  EXPECT_EQ(registered->program, summary.saved[0]);
  QVTFile definition;
  EXPECT_EQ(definition.DBDOpen((FormFolder() + "/" + registered->program).c_str()), 0);
}

TEST_F(RuleTableLoop, FilesAtFaultArePassedByAndCancelStopsTheRun) {
  const ConvertSummary result = Run({Write("EF.DSC", Descriptor("8,0")), Write("GH.DBD", std::string(5, 'x')),
                                     Folder() + "/Convert/", Write("ZZ.DSC", Descriptor("9,0"))},
                                    ConvertKind::kApplications);
  // Flags 8: converted, but neither saved nor passed by as a fault.
  EXPECT_EQ(result.saved, std::vector<CString>{"zz.db"});
  EXPECT_EQ(result.skipped, (std::vector<CString>{Folder() + "/Convert/GH.DBD", Folder() + "/Convert/"}));
  EXPECT_EQ(ui_.errors, (std::vector<CString>{"damaged file GH.DBD at offset 0", "Kein Dateiname in .DB Datei"}));
  EXPECT_FALSE(std::filesystem::exists(FormFolder() + "/ef.db"));

  cancel_ = true;
  EXPECT_TRUE(Run({Folder() + "/Convert/UPXBK01.UP"}, ConvertKind::kUpdateRules).saved.empty());
  EXPECT_EQ(app_.GenerationDepth(), 0);
}

}  // namespace
