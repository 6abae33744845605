// The data output run over the demo's document application, on local files and through
// the table server: the selected records in a delimited file and a dBase table, Rivo
// records with their position lines, the dialog when the file does not open (a new name,
// or giving up), and names outside the installation written only when confirmed.
#include <gtest/gtest.h>

#include <xbase64/xbase64.h>

#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Qvt/reports/daout/data_out_ui.h"
#include "Qvt/reports/daout/report_daout.h"
#include "Qvt/reports/tests/run_fixture.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/program/mask_ui.h"
#include "Qvtcom/store/qvterror.h"

namespace runtest {
namespace {

// A data output run that logs its close as the other runs of these tests do.
class TestDaOutRun : public QVTReportDaOut {
 public:
  explicit TestDaOutRun(EventLog& log) : log_(log) {}
  void OnCloseRun() override {
    log_.Add("close");
    QVTReportDaOut::OnCloseRun();
  }
  // Aborts the run once this many records were written (0: never).
  void OnRecord() override {
    QVTReportDaOut::OnRecord();
    if (abortAfter > 0 && Writer() != nullptr && Writer()->RecordCount() == abortAfter)
      WithLoop([](CQVTLoop& loop) { loop.SetCommand(LoopCommand::Abort); });
  }
  int abortAfter = 0;

 private:
  EventLog& log_;
};

// The dialogs: answers in turn for the names that do not open, and one answer for names
// outside; what was asked is kept.
class ScriptedUi : public DataOutUi {
 public:
  ScriptedUi() { SetDataOutUi(this); }
  ~ScriptedUi() override { SetDataOutUi(nullptr); }
  std::optional<std::string> AskOtherName(const std::string& name) override {
    asked.push_back(name);
    if (answers.empty()) return std::nullopt;
    std::optional<std::string> answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  }
  bool ConfirmOutsideName(const std::string& name) override {
    confirmed.push_back(name);
    return confirmOutside;
  }
  std::vector<std::optional<std::string>> answers;
  std::vector<std::string> asked;
  std::vector<std::string> confirmed;
  bool confirmOutside = false;
};

class DaOutRunTest : public RunTest {
 protected:
  int FieldNumber(const char* symbol) { return app->Files().GetFieldsNumber(app->Files().MaskAt(1)->FieldLink(symbol)); }

  std::unique_ptr<ReportParams> Params(int kind, const std::string& file, std::vector<const char*> symbols = {}) {
    auto params = std::make_unique<ReportParams>();
    params->outputKind = kind;
    params->outputFile = file;
    if (!symbols.empty()) {
      params->outputFields.push_back({});
      for (const char* symbol : symbols) params->outputFields.push_back({FieldNumber(symbol), 0, 0, "", 0, 0});
      params->outputFieldCount = static_cast<int>(symbols.size());
    }
    return params;
  }

  // Runs the data output to its end; the run is kept for the test to read.
  TestDaOutRun* RunDaOut(std::unique_ptr<ReportParams> params, const std::string& confirmed = {},
                         int abortAfter = 0) {
    auto* daout = new TestDaOutRun(log);
    daout->abortAfter = abortAfter;
    loop = new QVTDBLoop;
    daout->SetApp(app.get());
    daout->SetParams(std::move(params));
    daout->SetParent(&parent);
    daout->SetLoop(loop);
    daout->SetConfirmedName(confirmed);
    loop->SetParams(daout->Params());
    loop->SetRunObject(QVTLoopControlWnd::Share(daout));
    EXPECT_EQ(daout->PrepareRun(), 1);
    EXPECT_EQ(loop->Prepare(app.get()), 1);
    keep = QVTLoopControlWnd::Share(daout);
    daout->CreateProgressWindow(nullptr);
    daout->StartLoopThread();
    EXPECT_TRUE(log.WaitFor("close"));
    CQVTLoop::WaitForAllEnded();
    return daout;
  }

  bool Aborted() const {
    for (const std::string& entry : log.Entries())
      if (entry == std::to_string(kEventLoopAborted)) return true;
    return false;
  }

  std::string File(const char* name) const { return inst.Folder() + "/" + name; }

  std::shared_ptr<QVTLoopControlWnd> keep;
};

TEST_P(DaOutRunTest, TheRecordsBecomeADelimitedFile) {
  WriteDocuments(1, 4);
  RunDaOut(Params(kDataOutDelimited, File("TEMP.DAT"), {"bknr"}));
  EXPECT_FALSE(Aborted());
  EXPECT_EQ(testsupport::ReadWholeFile(File("TEMP.DAT")), "\"001\"\r\n\"002\"\r\n\"003\"\r\n\"004\"\r\n");
}

TEST_P(DaOutRunTest, ADBaseTableOfTheDocumentsReadsBack) {
  WriteDocuments(1, 3);
  TestDaOutRun* daout = RunDaOut(Params(kDataOutDBase, File("DATA.DBF")));
  EXPECT_EQ(daout->Writer()->RecordCount(), 3);
  xbXBase library;
  xbDbf dbf(&library);
  ASSERT_EQ(dbf.OpenDatabase(File("DATA.DBF").c_str()), XB_NO_ERROR);
  EXPECT_EQ(dbf.NoOfRecords(), 3);
  ASSERT_GT(dbf.FieldCount(), 0);
  EXPECT_STREQ(dbf.GetFieldName(0), "bknr");
  ASSERT_EQ(dbf.GetRecord(2), XB_NO_ERROR);
  EXPECT_EQ(std::string(dbf.GetField(static_cast<xbShort>(0))), "002");
  dbf.CloseDatabase();
}

TEST_P(DaOutRunTest, AnAbortedRunStillCompletesDifAndDBaseFiles) {
  WriteDocuments(1, 3);
  RunDaOut(Params(kDataOutDif, File("TEMP.DIF"), {"bknr"}), {}, 1);
  EXPECT_TRUE(Aborted());
  const std::string dif = testsupport::ReadWholeFile(File("TEMP.DIF"));
  EXPECT_EQ(dif.substr(dif.size() - 34),
            "-1,0\r\nBOT\r\n1,0\r\n\"001\"\r\n-1,0\r\nEOD\r\n");

  keep.reset();
  RunDaOut(Params(kDataOutDBase, File("DATA.DBF"), {"bknr"}), {}, 2);
  xbXBase library;
  xbDbf dbf(&library);
  ASSERT_EQ(dbf.OpenDatabase(File("DATA.DBF").c_str()), XB_NO_ERROR);
  EXPECT_EQ(dbf.NoOfRecords(), 2);
  dbf.CloseDatabase();
}

// The error dialog: keeps the texts shown.
class RecordingUi : public MaskUi {
 public:
  RecordingUi() : previous_(SetMaskUi(this)) {}
  ~RecordingUi() override { SetMaskUi(previous_); }
  std::unique_ptr<GuiModalTask> CreateLockDialog(qvtwin::MessageTarget*, const std::string&, int,
                                                 QVTFile*) override {
    return nullptr;
  }
  void RecordVanished(std::int64_t, const std::string&) override {}
  void ShowError(const QVTError& error) override {
    std::lock_guard<std::mutex> lock(mutex_);
    shown_.push_back(error.ErrorText().GetData());
  }
  std::vector<std::string> Shown() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return shown_;
  }

 private:
  MaskUi* previous_;
  mutable std::mutex mutex_;
  std::vector<std::string> shown_;
};

// The process's file size limit stands in for a full disk: writes past it fail.
TEST_P(DaOutRunTest, AFailedWriteIsShownWithTheFilesName) {
  WriteDocuments(1, 20);
  RecordingUi ui;
  rlimit previous{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
  const auto previousSignal = signal(SIGXFSZ, SIG_IGN);
  rlimit small = previous;
  small.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  RunDaOut(Params(kDataOutSequential, File("DATA.TXT"), {"bknr"}));
  setrlimit(RLIMIT_FSIZE, &previous);
  signal(SIGXFSZ, previousSignal);
  const std::vector<std::string> shown = ui.Shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].rfind("Fehler beim Schreiben der Ausgabedatei " + File("DATA.TXT"), 0), 0u) << shown[0];
}

// A write that fails while the run reads aborts it: the rest is not read.
TEST_P(DaOutRunTest, AWriteThatFailsDuringTheRunAbortsIt) {
  WriteDocuments(1, 2);
  RunDaOut(Params(kDataOutSdf, File("SDF.DAT")));
  const std::size_t recordBytes = testsupport::ReadWholeFile(File("SDF.DAT")).size() / 2;
  ASSERT_GT(recordBytes, 0u);
  keep.reset();
  // Enough records for two of the writer's writes.
  const int count = static_cast<int>(2 * DataOutWriter::kWriteSize / recordBytes) + 2;
  WriteDocuments(3, count);
  RecordingUi ui;
  rlimit previous{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
  const auto previousSignal = signal(SIGXFSZ, SIG_IGN);
  rlimit small = previous;
  small.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  TestDaOutRun* daout = RunDaOut(Params(kDataOutSdf, File("SDF.DAT")));
  setrlimit(RLIMIT_FSIZE, &previous);
  signal(SIGXFSZ, previousSignal);
  EXPECT_TRUE(Aborted());
  EXPECT_LT(daout->Writer()->RecordCount(), count);
  const std::vector<std::string> shown = ui.Shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find(File("SDF.DAT")), std::string::npos);
}

TEST_P(DaOutRunTest, RivoRecordsCarryTheirPositionLines) {
  WriteDocuments(1, 2, 2);
  RunDaOut(Params(kDataOutRivo, File("RIVO.TMP")));
  const std::string rivo = testsupport::ReadWholeFile(File("RIVO.TMP"));
  const std::string eor = "*eor*\r\n";
  ASSERT_NE(rivo.find(eor), std::string::npos) << rivo;
  const std::string first = rivo.substr(0, rivo.find(eor));
  EXPECT_EQ(first.rfind("001\r\n", 0), 0u) << first;
  std::size_t markers = 0;
  for (std::size_t at = first.find("*faktu*\r\n"); at != std::string::npos; at = first.find("*faktu*\r\n", at + 1))
    ++markers;
  EXPECT_EQ(markers, 2u) << first;
  const std::size_t firstLine = first.find("\r\nP1\r\n");
  EXPECT_GT(firstLine, first.find("*faktu*"));
  EXPECT_LT(firstLine, first.find("\r\nP2\r\n"));
}

TEST_P(DaOutRunTest, AFileThatDoesNotOpenAsksForANewName) {
  WriteDocuments(1, 2);
  ScriptedUi ui;
  const std::string blocked = File("fehlt/TEMP.DAT");
  ui.answers = {File("fehlt/auch.dat"), File("neu.dat")};
  TestDaOutRun* daout = RunDaOut(Params(kDataOutSequential, blocked, {"bknr"}));
  EXPECT_EQ(ui.asked, (std::vector<std::string>{blocked, File("fehlt/auch.dat")}));
  EXPECT_EQ(daout->OutputName(), File("neu.dat"));
  EXPECT_EQ(testsupport::ReadWholeFile(File("neu.dat")), "001\r\n002\r\n");
}

TEST_P(DaOutRunTest, GivingUpEndsTheRunWithoutAFile) {
  WriteDocuments(1, 2);
  ScriptedUi ui;
  ui.answers = {std::nullopt};
  TestDaOutRun* daout = RunDaOut(Params(kDataOutSequential, File("fehlt/TEMP.DAT"), {"bknr"}));
  EXPECT_EQ(ui.asked.size(), 1u);
  EXPECT_EQ(daout->OutputName(), "");
  EXPECT_TRUE(Aborted());
  EXPECT_TRUE(log.Records().empty());
}

TEST_P(DaOutRunTest, ANameOutsideTheInstallationIsWrittenOnlyWhenConfirmed) {
  WriteDocuments(1, 1);
  testsupport::TempDir elsewhere;
  const std::string outside = elsewhere.File("out.txt");
  {
    ScriptedUi ui;
    RunDaOut(Params(kDataOutSequential, outside, {"bknr"}));
    EXPECT_EQ(ui.confirmed, std::vector<std::string>{outside});
    EXPECT_FALSE(std::filesystem::exists(outside));
    EXPECT_TRUE(Aborted());
  }
  keep.reset();
  {
    // The name the user chose in the output-file dialog needs no second question.
    ScriptedUi ui;
    RunDaOut(Params(kDataOutSequential, outside, {"bknr"}), outside);
    EXPECT_TRUE(ui.confirmed.empty());
    EXPECT_EQ(testsupport::ReadWholeFile(outside), "001\r\n");
  }
  keep.reset();
  {
    // A link in the installation that points out of it leads out: asked, as any name
    // outside.
    std::filesystem::create_directory_symlink(elsewhere.path(), File("RAUS"));
    ScriptedUi ui;
    RunDaOut(Params(kDataOutSequential, File("RAUS/neu.txt"), {"bknr"}));
    EXPECT_EQ(ui.confirmed, std::vector<std::string>{File("RAUS/neu.txt")});
    EXPECT_FALSE(std::filesystem::exists(elsewhere.File("neu.txt")));
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, DaOutRunTest,
                         ::testing::Values(tabletest::TableMode::kLocal, tabletest::TableMode::kServer),
                         tabletest::TableModeName);

}  // namespace
}  // namespace runtest
