// The records of a document application, on local files and through the table server:
// position chains stored, reread, cut and freed, also with the lines in the line buffer's
// temporary file; a chain longer than the line buffer;
// the parameter tables and rights; the document-number counter under its lock with a
// second process holding it; the totals with their hooks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Qvtappl/app/base_app.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/mask_line_store.h"
#include "Qvtappl/program/program_globals.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/tests/base_app_fixture.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/qvt_paths.h"
#include "Qvtdb/records/big_buf.h"
#include "Qvtdb/tables/table_server_session.h"
#include "Qvtdb/tests/child_test_support.h"
#include "platform/processes/process.h"
#include "testsupport/table_server_process.h"
#include "Qvtcom/base/c_numbers.h"

namespace {

using tabletest::TableMode;

// args: installation folder, table server port ("0": local files). Reads document
// function 1 of "bk", locks its record as "Kind", says "locked" and holds the lock until
// its input ends.
QVT_TEST_CHILD(pa_lock_holder) {
  apptest::UseInstallation(args.at(0));
  FatalErrorCatcher fatal;
  if (args.at(1) != "0") {
    qvtdb::SetInstallPath(qvtdb::InstallPath::kRelMain, "");
    qvtdb::SetInstallPath(qvtdb::InstallPath::kRelData, "");
    qvtdb::SetInstallPath(qvtdb::InstallPath::kRelForm, "");
    qvtdb::SetTableServerSecret(testsupport::TableServerProcess::kSecret);
    TBLServConnect("127.0.0.1", args.at(1).c_str());
  }
  QVTMask mask(0, nullptr);
  mask.Open("PA", "", false);
  mask.File()->Locks().Owner().name = "Kind";
  *mask.FieldLink("padatei") = "bk";
  *mask.FieldLink("panr") = "1";
  CHILD_CHECK(mask.Read(1, mask.FieldLink("padatei"), 0) == 0);
  CHILD_CHECK(mask.LockCurrent() == 0);
  std::cout << "locked" << std::endl;
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  return 0;
}

class BaseAppRecordsTest : public ::testing::TestWithParam<TableMode> {
 protected:
  void SetUp() override {
    mode.emplace(GetParam(), inst.Folder());
    apptest::WriteDocumentFunction(1, "Rechnung", "0099");
    app = apptest::OpenDocumentApp();
    ASSERT_NE(app, nullptr);
    main = app->Files().MaskAt(1);
    positions = app->Files().RoleMask(kRolePositions);
    ASSERT_NE(positions, nullptr);
    ASSERT_TRUE(positions->Lines().IsValid());
  }
  void TearDown() override {
    app.reset();
    mode.reset();
  }
  std::vector<std::int64_t> Recnos(int count) {
    std::vector<std::int64_t> out;
    for (int line = 1; line <= count; ++line) out.push_back(positions->Lines().RecordLink(line));
    return out;
  }

  apptest::Installation inst;
  FatalErrorCatcher fatal;
  std::optional<tabletest::TableModeSession> mode;
  std::unique_ptr<apptest::LoggingApp> app;
  QVTMask* main = nullptr;
  QVTMask* positions = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Modes, BaseAppRecordsTest, ::testing::Values(TableMode::kLocal, TableMode::kServer),
                         tabletest::TableModeName);

TEST_P(BaseAppRecordsTest, PositionChainsAreStoredRereadCutAndFreed) {
  // A head without positions: ReadX answers start.
  apptest::WriteDocument(*app, "B0", 0);
  EXPECT_EQ(apptest::LoadDocument(*app, "B0"), 0);
  EXPECT_EQ(app->Positions().ReadX(2, 0), 2);

  apptest::WriteDocument(*app, "B1", 5);
  ASSERT_EQ(apptest::LoadDocument(*app, "B1"), 5);
  EXPECT_EQ(apptest::LineNames(*app), (std::vector<std::string>{"P1", "P2", "P3", "P4", "P5"}));
  // The position number of job 177 was stored and handed to the field after it.
  positions->Lines().Read(4);
  EXPECT_STREQ(positions->FieldLink("bpzeile")->GetData(), "4");
  const std::vector<std::int64_t> stored = Recnos(5);

  // Cut to three: lines 4 and 5 give their records back, the next new line takes one.
  app->Positions().WriteX(3);
  main->Write();
  ASSERT_EQ(apptest::LoadDocument(*app, "B1"), 3);
  EXPECT_EQ(positions->Lines().RecordLink(4), 0);
  apptest::AppendLine(*app, "Neu", "7");
  app->Positions().WriteX(4);
  main->Write();
  const std::set<std::int64_t> freed{stored[3], stored[4]};
  EXPECT_EQ(freed.count(positions->Lines().RecordLink(4)), 1u);
  ASSERT_EQ(apptest::LoadDocument(*app, "B1"), 4);
  EXPECT_EQ(apptest::LineNames(*app), (std::vector<std::string>{"P1", "P2", "P3", "Neu"}));

  // WriteX(0) frees the whole chain and empties the head's link.
  app->Positions().WriteX(0);
  main->Write();
  EXPECT_EQ(apptest::LoadDocument(*app, "B1"), 0);
  EXPECT_EQ(main->GetRecordLink(), 0);

  // DeleteX of a key no head has: the read's result and an empty line buffer.
  ASSERT_EQ(apptest::LoadDocument(*app, "B0"), 0);
  apptest::AppendLine(*app, "X", "1");
  EXPECT_NE(app->Positions().DeleteX("FEHLT", 1), 0);
  EXPECT_EQ(positions->Lines().Count(), 0);
  // DeleteX of a head deletes it and frees its positions.
  apptest::WriteDocument(*app, "B2", 2);
  EXPECT_EQ(app->Positions().DeleteX("B2", 3), 0);
  EXPECT_EQ(apptest::LoadDocument(*app, "B2"), -2);
  apptest::WriteDocument(*app, "B3", 1);
  ASSERT_EQ(apptest::LoadDocument(*app, "B3"), 1);
  EXPECT_EQ(apptest::LineNames(*app), std::vector<std::string>{"P1"});
  // Read for a copy: the lines count as new and get records of their own when stored.
  positions->Lines().Clear();
  EXPECT_EQ(app->Positions().ReadX(0, 1), 1);
  EXPECT_EQ(positions->Lines().RecordLink(1), 0);
}

TEST_P(BaseAppRecordsTest, PositionLinesPastTheMemoryBudgetAreKeptInTheTemporaryFile) {
  struct NoLineMemory {
    NoLineMemory() : saved(BigBuf::SetMemoryBudget(0)) {}
    ~NoLineMemory() { BigBuf::SetMemoryBudget(saved); }
    std::size_t saved;
  } noLineMemory;
  apptest::WriteDocument(*app, "B1", 5);
  ASSERT_EQ(apptest::LoadDocument(*app, "B1"), 5);
  EXPECT_EQ(apptest::LineNames(*app), (std::vector<std::string>{"P1", "P2", "P3", "P4", "P5"}));
  positions->Lines().Read(4);
  EXPECT_STREQ(positions->FieldLink("bpzeile")->GetData(), "4");
  app->Positions().WriteX(3);
  main->Write();
  ASSERT_EQ(apptest::LoadDocument(*app, "B1"), 3);
  EXPECT_EQ(apptest::LineNames(*app), (std::vector<std::string>{"P1", "P2", "P3"}));
}

TEST_P(BaseAppRecordsTest, AChainLongerThanTheLineBufferIsNotStoredCut) {
  apptest::WriteDocument(*app, "B1", 5);
  app.reset();
  const int lines = maxcachepos;
  maxcachepos = 4;  // three lines
  app = apptest::OpenDocumentApp();
  maxcachepos = lines;
  ASSERT_NE(app, nullptr);
  positions = app->Files().RoleMask(kRolePositions);
  EXPECT_EQ(apptest::LoadDocument(*app, "B1"), -1);
  EXPECT_EQ(positions->Lines().Count(), 3);
  EXPECT_THROW(app->Positions().WriteX(3), QVTError);
  // Another document of the same application is stored as usual.
  apptest::WriteDocument(*app, "B2", 2);
  EXPECT_EQ(apptest::LoadDocument(*app, "B2"), 2);
  // The long document is whole still.
  app.reset();
  app = apptest::OpenDocumentApp();
  EXPECT_EQ(apptest::LoadDocument(*app, "B1"), 5);
}

TEST_P(BaseAppRecordsTest, DocumentParametersAndRights) {
  EXPECT_EQ(app->Parameters().pa_read(0), 0);
  EXPECT_STREQ(app->Parameters().DocumentParameter("paname")->GetData(), "");
  EXPECT_EQ(app->Parameters().CurrentDocumentNumber(), "");
  EXPECT_EQ(app->Parameters().DocumentFunctionName(1), "Rechnung");
  EXPECT_EQ(app->Parameters().DocumentFunctionName(2), "");
  try {
    app->Parameters().pa_read(5);
    ADD_FAILURE() << "no error";
  } catch (const QVTError& error) {
    EXPECT_STREQ(error.ErrorText().GetData(), "pa_read: Belegfunktion 5 nicht angelegt");
  }
  apptest::WriteDocumentFunction(2, "Gutschrift", "7", {{"paaendern", "5"}, {"pakusoko", "3"}});
  app.reset();
  app = apptest::OpenDocumentApp(4);
  ASSERT_EQ(app->Parameters().pa_read(2), 0);
  EXPECT_EQ(app->Parameters().CurrentDocumentNumber(), "7");
  EXPECT_EQ(app->Files().MaskAt(1)->mayChange, 0);  // level 4 < 5
  EXPECT_EQ(app->Files().MaskAt(1)->mayDelete, 1);
  std::int32_t place = 0;
  EXPECT_STREQ(app->Files().FindAppSymbol("__pakusoko", 0, &place, nullptr)->GetData(), "3");
  // A parameter set from a script reloads its variable.
  EXPECT_EQ(app->DVAppSetBelegParameter(app->Parameters().DocumentParameter("paaendern"), SString("1")), 1);
  EXPECT_EQ(app->DVAppSetBelegParameter(app->JobFields().SystemField(3), SString("x")), 0);
}

TEST_P(BaseAppRecordsTest, FileParametersGiveTheMaskItsRightsByTheGroupLevel) {
  QVTMask files(0, nullptr);
  files.Open("DP", "", false);
  *files.FieldLink("dpdatei") = "bk";
  ASSERT_EQ(files.Read(1, files.FieldLink("dpdatei"), 0), 0);
  struct Case {
    const char* group;
    const char* levels;
    std::int32_t mayChange;
  };
  // Group 2's level is 7 (>= 5); a group outside 0 to 9 counts as level 0.
  const Case cases[] = {{"2", "0070000000", 1}, {"3", "0070000000", 0}, {"12", "9999999999", 0},
                        {"-1", "9999999999", 0}};
  char saved[sizeof g_levelgroup];
  std::copy(std::begin(g_levelgroup), std::end(g_levelgroup), saved);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group);
    *files.FieldLink("dpgruppe") = c.group;
    *files.FieldLink("dpaendern") = "5";
    files.Write();
    SetExportedText(g_levelgroup, c.levels);
    EXPECT_EQ(app->Parameters().dp_read(main), 0);
    EXPECT_EQ(main->mayChange, c.mayChange);
  }
  std::copy(std::begin(saved), std::end(saved), g_levelgroup);
  EXPECT_EQ(app->Parameters().dp_read(app->Files().MaskAt(AppFiles::kPlaceFileParameters)), 1);
  // The table's counter counts up under the record's lock.
  app->Parameters().dp_update(main);
  app->Parameters().dp_update(main);
  *files.FieldLink("dpdatei") = "bk";
  ASSERT_EQ(files.Read(1, files.FieldLink("dpdatei"), 0), 0);
  EXPECT_STREQ(files.FieldLink("dpbelegnr")->GetData(), "2");
}

TEST_P(BaseAppRecordsTest, TheDocumentNumberCountsUnderItsLock) {
  ASSERT_EQ(app->Parameters().pa_read(1), 0);
  EXPECT_EQ(app->Parameters().bn_lock(), 0);
  app->Parameters().bn_get();
  EXPECT_EQ(app->Parameters().CurrentDocumentNumber(), "0099");
  app->Parameters().bn_put();
  app->Parameters().bn_unlock();
  ASSERT_EQ(app->Parameters().pa_read(1), 0);
  EXPECT_EQ(app->Parameters().CurrentDocumentNumber(), "100");
  // A number that no longer fits the counter's four digits is refused, not cut.
  apptest::WriteDocumentFunction(1, "Rechnung", "9999");
  ASSERT_EQ(app->Parameters().pa_read(1), 0);
  EXPECT_EQ(app->Parameters().bn_lock(), 0);
  app->Parameters().bn_get();
  EXPECT_THROW(app->Parameters().bn_put(), QVTError);
  app->Parameters().bn_unlock();
  ASSERT_EQ(app->Parameters().pa_read(1), 0);
  EXPECT_EQ(app->Parameters().CurrentDocumentNumber(), "9999");
}

TEST_P(BaseAppRecordsTest, TheCounterHeldByAnotherProcessIsReportedWithItsHolder) {
  const std::string port = mode->IsServer() ? std::to_string(mode->Server()->Port()) : "0";
  platform::ProcessOptions options;
  options.pipe_input = true;
  options.pipe_output = true;
  std::optional<platform::ChildProcess> holder =
      platform::ChildProcess::Start(testsupport::ChildArgv("pa_lock_holder", {inst.Folder(), port}), options);
  ASSERT_TRUE(holder.has_value());
  std::string line;
  ASSERT_TRUE(holder->ReadOutputLine(&line));
  ASSERT_EQ(line, "locked");
  ASSERT_EQ(app->Parameters().pa_read(1), 0);
  EXPECT_EQ(app->Parameters().bn_lock(), 1);
  // Only the table server knows who holds the locks of other processes: the holder's
  // station.
  if (mode->IsServer()) {
    EXPECT_STREQ(app->Parameters().bn_QueryLockOwner().GetData(), "127.0.0.1");
  }
  holder->CloseInput();
  EXPECT_EQ(holder->Wait(), platform::WaitResult::kSignalled);
  EXPECT_EQ(holder->ExitCode(), 0);
  EXPECT_EQ(app->Parameters().bn_lock(), 0);
  app->Parameters().bn_unlock();
}

TEST_P(BaseAppRecordsTest, TotalsRunTheHooksInOrderAndSkipTextLines) {
  apptest::WriteDocumentFunction(1, "Rechnung", "1", {{"paautosort", "1"}, {"pasortfields", "bpname"}});
  ASSERT_EQ(app->Parameters().pa_read(1), 0);
  main->Invalidate();
  positions->Lines().Clear();
  apptest::AppendLine(*app, "Erste", "10.5");
  apptest::AppendLine(*app, "Nur Text", nullptr);
  apptest::AppendLine(*app, "Dritte", "2.25");
  EXPECT_EQ(app->Positions().beleg_summe(), 0);
  EXPECT_EQ(app->hooks, (std::vector<int>{44, 30, 34, 31, 32, 31, 33}));
  EXPECT_DOUBLE_EQ(qvtcom::ParseCDouble(main->FieldLink("bksumme")->GetData()), 12.75);
  EXPECT_STREQ(main->FieldLink("bkerste")->GetData(), "Erste");
  EXPECT_EQ(apptest::LineNames(*app), (std::vector<std::string>{"Erste", "t:Nur Text", "Dritte"}));

  // No lines and "paleersumme" 0: the totals stay as they were.
  apptest::WriteDocumentFunction(1, "Rechnung", "1", {{"paautosort", "0"}});
  ASSERT_EQ(app->Parameters().pa_read(1), 0);
  app->hooks.clear();
  positions->Lines().Clear();
  *main->FieldLink("bksumme") = "3";
  EXPECT_EQ(app->Positions().beleg_summe(), 0);
  EXPECT_EQ(app->hooks, (std::vector<int>{30, 34, 33}));
  EXPECT_DOUBLE_EQ(qvtcom::ParseCDouble(main->FieldLink("bksumme")->GetData()), 3);
  // With "paleersumme" the empty document's total is 0.
  apptest::WriteDocumentFunction(1, "Rechnung", "1", {{"paleersumme", "1"}});
  ASSERT_EQ(app->Parameters().pa_read(1), 0);
  EXPECT_EQ(app->Positions().beleg_summe(), 0);
  EXPECT_DOUBLE_EQ(qvtcom::ParseCDouble(main->FieldLink("bksumme")->GetData()), 0);
}

TEST_P(BaseAppRecordsTest, TextLinesAndTheFreeArticleTest) {
  positions->Lines().Clear();
  app->Positions().TextLine(positions, "Hallo");
  EXPECT_TRUE(app->Positions().IsText());
  EXPECT_FALSE(app->Positions().IsFree());
  EXPECT_STREQ(positions->FieldLink("bptext")->GetData(), "Hallo");
  positions->SetRecType(0);
  EXPECT_FALSE(app->Positions().IsText());
}

// Storing numbers the lines (job 177), but a text line whose record type has no number
// field keeps its text: the number's bytes are the text's there.
TEST_P(BaseAppRecordsTest, AStoredTextLineKeepsItsTextBesideTheNumberedLines) {
  apptest::WriteDocument(*app, "B2", 1);
  ASSERT_EQ(apptest::LoadDocument(*app, "B2"), 1);
  app->Positions().TextLine(positions, "Lieferung frei Haus");
  positions->Lines().Write(2);
  positions->Lines().SetCount(2);
  app->Positions().WriteX(2);
  main->Write();
  ASSERT_EQ(apptest::LoadDocument(*app, "B2"), 2);
  positions->Lines().Read(2);
  ASSERT_TRUE(app->Positions().IsText());
  EXPECT_EQ(std::string(positions->FieldLink("bptext")->GetData()).rfind("Lieferung frei Haus", 0), 0u);
  positions->Lines().Read(1);
  EXPECT_STREQ(positions->FieldLink("bpzeile")->GetData(), "1");
}

}  // namespace
