// Two programs run by dvr at the same time, each appending 1,000 records to one table
// with two indexes, take turns through the table's lock byte: the table then holds all
// 2,000 records and both indexes find each of them. Without the lock their appends
// overwrote each other's records and index nodes. The appends come in whatever order the
// scheduler gives them: often one program appends a burst alone, so the keys arrive as
// two ascending runs side by side, the order in which the xbase library's own index
// insertion lost keys (ndx_tree.h).
#include <gtest/gtest.h>

#include <xbase64/xbase64.h>

#include <optional>
#include <string>
#include <vector>

#include "console_compiler/tests/console_session.h"
#include "dbase_server/tests/kunden_fixture.h"
#include "platform/base/environment.h"
#include "platform/processes/process.h"

namespace dvxdb_test {
namespace {

// Appends the keys NR = 2 I + first for I = 0 to 999, with NR2 = I, as fast as it can.
std::string AppendingProgram(int first) {
  return std::string(R"(CLOAD "DVXDB.DLL";
FUNCTION CCALL INT DBFGetServerMgr();
RECORD NREC { DBFIELD & NR; DBFIELD & NR2; };
NREC N;
INT H;
INT I;
INT MacMain() {
  SETDBCALLBACK(DBFGetServerMgr());
  DBOPEN# H, "ZAHLEN;ZAHLEN1,n;ZAHLEN2,n", N;
  DBOPTION(H, 1, 1);
  FOR (I = 0; I < 1000; I = I + 1) {
    DBCLEAR# H; N.NR = 2 * I + )") +
         std::to_string(first) + R"(; N.NR2 = I; DBWRITE# H;
  }
  DBCLOSE# H;
  RETURN 0;
}
)";
}

TEST(DbfConcurrentAppend, TwoProcessesAppendAThousandEach) {
  console_test::ConsoleSession session;
  MakeNumberTable(session.Folder(), "zahlen");
  session.Write("EINS.DV", AppendingProgram(1));
  session.Write("ZWEI.DV", AppendingProgram(2));
  ASSERT_EQ(session.Run("dvc", {"/NS", "EINS", "ZWEI"}).exit_code, 0);

  platform::ProcessOptions options;
  options.working_folder = session.Folder();
  const std::string dvr = platform::ProgramFolder() + "/dvr";
  std::optional<platform::ChildProcess> first = platform::ChildProcess::Start({dvr, "EINS"}, options);
  std::optional<platform::ChildProcess> second = platform::ChildProcess::Start({dvr, "ZWEI"}, options);
  ASSERT_TRUE(first && second);
  ASSERT_EQ(first->Wait(), platform::WaitResult::kSignalled);
  ASSERT_EQ(second->Wait(), platform::WaitResult::kSignalled);
  EXPECT_EQ(first->ExitCode(), 0);
  EXPECT_EQ(second->ExitCode(), 0);

  xbXBase library;
  xbDbf dbf(&library);
  ASSERT_EQ(dbf.OpenDatabase((session.Folder() + "/zahlen.dbf").c_str()), XB_NO_ERROR);
  EXPECT_EQ(dbf.NoOfRecords(), 2000);
  xbNdx by_nr(&dbf);
  xbNdx by_nr2(&dbf);
  ASSERT_EQ(by_nr.OpenIndex((session.Folder() + "/zahlen1.ndx").c_str()), XB_NO_ERROR);
  ASSERT_EQ(by_nr2.OpenIndex((session.Folder() + "/zahlen2.ndx").c_str()), XB_NO_ERROR);
  int found = 0;
  for (int nr = 1; nr <= 2000; ++nr) {
    if (by_nr.FindKey(static_cast<xbDouble>(nr)) == XB_FOUND && dbf.GetLongField("NR2") == (nr - 1) / 2) ++found;
  }
  EXPECT_EQ(found, 2000);
  // Each NR2 value is in the second index twice, once per program.
  int pairs = 0;
  for (int i = 0; i < 1000; ++i) {
    if (by_nr2.FindKey(static_cast<xbDouble>(i)) != XB_FOUND) continue;
    const xbLong one = dbf.GetLongField("NR");
    if (by_nr2.GetNextKey() == XB_NO_ERROR && dbf.GetLongField("NR2") == i && dbf.GetLongField("NR") != one) ++pairs;
  }
  EXPECT_EQ(pairs, 1000);
  dbf.CloseDatabase();
}

}  // namespace
}  // namespace dvxdb_test
