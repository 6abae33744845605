// The path list "Pfade.cfg": which folder a table's files are in.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "Qvtcom/store/qvterror.h"
#include "Qvtcom/time/qvttime.h"
#include "Qvtcom/time/time_format.h"
#include "Qvtdb/engine_errors.h"
#include "Qvtdb/tables/path_list.h"
#include "Qvtdb/tables/qvtfile.h"
#include "Qvtdb/tests/table_fixture.h"
#include "platform/base/environment.h"
#include "platform/files/file_system_calls.h"
#include "testsupport/file_kill.h"

namespace {

// Looks up tables' folders through a path list that stays cached between calls, and checks the
// symbol file a table writes. Since the cache outlives a test, the list tests write their own
// "Pfade.cfg", call ReloadVolumes so that the next lookup reads it, and call ReloadVolumes again
// at the end. Folder hands the table name over last, after the main and data folders, and turns
// the result into a std::string for comparison.
std::string Folder(const char* name, const SString& main, const SString& data) {
  return TableFiles::search_path(main, data, name).GetData();
}

// The list lies in the main folder, and the data folder "daten" is never created, so the lookups
// also show that a list is found through the main folder. Tables without a matching entry, such as
// ZZ, fall back to the data folder.
TEST(PathList, EntriesRouteTablesToTheirFolders) {
  testsupport::TempDir dir;
  const SString main((dir.path() + "/").c_str());
  const SString data((dir.path() + "/daten/").c_str());
  tabletest::WriteFile(dir.File("Pfade.cfg"),
                       [] {
                         // The line without a comma must be skipped without disturbing the entries
                         // after it, and line ends with and without a carriage return are mixed on
                         // purpose.
                         const std::string text =
                             "AA,.\\daten\\\r\n"
                             "bb,C:\\klein\\\r\n"
                             "ohne Komma\r\n"
                             "CC,/srv/cc/\n"
                             "AA,/zweite/\n"
                             "DD,/srv/%QVT_TEST_PFAD%/\r\n"
                             "EE,/srv/%Y/\r\n";
                         return std::vector<unsigned char>(text.begin(), text.end());
                       }());
  // Set before the reload and the first lookup, so the DD entry resolves whether variables are
  // expanded on loading or on searching.
  ASSERT_TRUE(platform::SetEnvironmentVariable("QVT_TEST_PFAD", std::string("mandant7")));
  TableFiles::ReloadVolumes();

  struct Case {
    const char* name;
    std::string folder;
  };
  const Case cases[] = {
      {"AA", dir.path() + "/daten\\"},  // ".\" is the main folder; the first line wins
      {"aa", dir.path() + "/daten\\"},  // names are compared upper-cased
      {"BB", std::string(data.GetData())},  // a lower-case entry never matches
      {"CC", "/srv/cc/"},
      {"DD", "/srv/mandant7/"},
      {"EE", std::string("/srv/") + StringTime(GetSysTime(), "%Y").GetData() + "/"},
      {"ZZ", std::string(data.GetData())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Folder(c.name, main, data), c.folder);
  }
  // Variable and cached list belong to the whole process; both are dropped so that later tests do
  // not see them.
  ASSERT_TRUE(platform::SetEnvironmentVariable("QVT_TEST_PFAD", std::nullopt));
  TableFiles::ReloadVolumes();
}

// Main and data folder are the same directory here, so a single list file serves both. Rewriting
// it must not change the answer until the reload.
TEST(PathList, DataFolderListComesFirstAndIsReadOnce) {
  testsupport::TempDir dir;
  const SString main((dir.path() + "/").c_str());
  const SString data((dir.path() + "/").c_str());
  const std::string first = "AA,/eins/\r\n";
  tabletest::WriteFile(dir.File("Pfade.cfg"), std::vector<unsigned char>(first.begin(), first.end()));
  TableFiles::ReloadVolumes();
  EXPECT_EQ(Folder("AA", main, data), "/eins/");
  const std::string second = "AA,/zwei/\r\n";
  tabletest::WriteFile(dir.File("Pfade.cfg"), std::vector<unsigned char>(second.begin(), second.end()));
  EXPECT_EQ(Folder("AA", main, data), "/eins/");  // kept until ReloadVolumes
  TableFiles::ReloadVolumes();
  EXPECT_EQ(Folder("AA", main, data), "/zwei/");
  TableFiles::ReloadVolumes();
}

// A read error of "Pfade.cfg" was swallowed and the fallback cached as loaded, so tables
// went to the wrong folder until the next reload.
TEST(PathList, AListThatCannotBeReadIsAnErrorAndNotCached) {
  // Replaces just ReadAt; the other calls keep the base class behaviour, so the file exists and
  // the failure comes from reading it. Errors are returned as negative numbers.
  struct FailingReads : platform::FileSystemCalls {
    std::int64_t ReadAt(int, void*, std::size_t, std::int64_t) override { return -5; }  // EIO
  } failing;
  testsupport::TempDir dir;
  const SString main((dir.path() + "/").c_str());
  const std::string text = "AA,/eins/\r\n";
  tabletest::WriteFile(dir.File("Pfade.cfg"), std::vector<unsigned char>(text.begin(), text.end()));
  TableFiles::ReloadVolumes();
  {
    platform::ScopedFileSystemCalls installed(&failing);
    EXPECT_THROW(Folder("AA", main, main), QVTFileError);
  }
  // There is deliberately no ReloadVolumes before this lookup: it gets "/eins/" only if the failed
  // attempt left nothing cached. A cached fallback would return the main folder instead.
  EXPECT_EQ(Folder("AA", main, main), "/eins/");
  TableFiles::ReloadVolumes();
}

TEST(PathList, ManyEntriesAreAllKept) {
  testsupport::TempDir dir;
  const SString main((dir.path() + "/").c_str());
  std::string text;
  for (int i = 0; i < 40; ++i) text += "T" + std::to_string(i) + ",/f" + std::to_string(i) + "/\r\n";
  tabletest::WriteFile(dir.File("Pfade.cfg"), std::vector<unsigned char>(text.begin(), text.end()));
  TableFiles::ReloadVolumes();
  // T39 is the last of 40 entries, so a list cut off earlier would yield the main folder here
  // instead of "/f39/".
  EXPECT_EQ(Folder("T39", main, main), "/f39/");
  TableFiles::ReloadVolumes();
}

TEST(PathList, UnsetVariablesStayAsWritten) {
  EXPECT_STREQ(qvtdb::ExpandEnvironmentVariables("/a/%QVT_NICHT_GESETZT%/b").GetData(),
               "/a/%QVT_NICHT_GESETZT%/b");
  // A percent sign without a closing one is kept as plain text.
  EXPECT_STREQ(qvtdb::ExpandEnvironmentVariables("100%").GetData(), "100%");
}

TEST(SymbolFile, OneSymbolPerFieldAfterTheHeading) {
  testsupport::TempDir dir;
  QVTFile table;
  tabletest::BuildCustomerDefinition(table);
  SString path(dir.File("AA.SYM").c_str());
  EXPECT_EQ(table.WriteSymbolFile(path, 0), 0);
  const std::vector<unsigned char> bytes = tabletest::ReadFile(dir.File("AA.SYM"));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "SYMBOLE\r\nNR\r\nNAME\r\nORT\r\nNOTIZ\r\n");
  // The successful write above left a file in place, which lets the next check see whether this
  // throwing call touched it.
  EXPECT_THROW(table.WriteSymbolFile(path, 2), QVTError);
  EXPECT_EQ(tabletest::ReadFile(dir.File("AA.SYM")), bytes) << "a failed write keeps the old file";

  // Killed at any write: the old file or the new one, whole.
  const std::string old = "SYMBOLE\r\nALT\r\n";
  const std::string fresh(bytes.begin(), bytes.end());
  testsupport::ForEveryKill(
      [&] { std::ofstream(dir.File("AA.SYM"), std::ios::binary | std::ios::trunc) << old; },
      [&] {
        // An interrupted write may throw; that is accepted, because the test judges the content
        // left on disk and not how the call ended.
        try {
          table.WriteSymbolFile(path, 0);
        } catch (const QVTError&) {
        }
      },
      [&](int kill_at) {
        const std::vector<unsigned char> now = tabletest::ReadFile(dir.File("AA.SYM"));
        const std::string text(now.begin(), now.end());
        EXPECT_TRUE(text == old || text == fresh) << "killed at " << kill_at << ": " << text;
      },
      [&] { EXPECT_EQ(tabletest::ReadFile(dir.File("AA.SYM")), bytes); });
}

}  // namespace
