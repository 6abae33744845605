// Making the test tables: DVXDB writes the empty table, the xbase library fills it and
// makes the indexes, which the system itself never does.
#include "dbase_server/tests/kunden_fixture.h"

#include <gtest/gtest.h>

#include <xbase64/xbase64.h>

#include <filesystem>
#include <string>

#include "dbase_server/dbf_files.h"

namespace dvxdb_test {

// Builds small dBase files in a given folder for the tests and counts the process's open files.
// Both makers create the indexes while the table is still empty, so the customer records enter
// them as they are appended. Offsets, key orders and expected outputs in the tests rest on these
// field widths and values, so a change here must be carried over there.
void MakeCustomerTable(const std::string& folder) {
  const std::string table = folder + "/kunden.dbf";
  ASSERT_EQ(dvxdb::CreateDbfFile(table, {{"KUNDNR", 'N', 6, 0},
                                         {"NAME", 'C', 20, 0},
                                         {"DATUM", 'D', 8, 0},
                                         {"AKTIV", 'L', 1, 0},
                                         {"BETRAG", 'F', 10, 2}}),
            dvxdb::CreateResult::kCreated);
  // Declared before the table that points to it, so it is destroyed last.
  xbXBase library;
  xbDbf dbf(&library);
  ASSERT_EQ(dbf.OpenDatabase(table.c_str()), XB_NO_ERROR);
  xbNdx by_number(&dbf);
  xbNdx by_name(&dbf);
  // The 0 allows equal keys and the 1 replaces an existing index file.
  ASSERT_EQ(by_number.CreateIndex((folder + "/kundnr.ndx").c_str(), "KUNDNR", 0, 1), XB_NO_ERROR);
  ASSERT_EQ(by_name.CreateIndex((folder + "/name.ndx").c_str(), "NAME", 0, 1), XB_NO_ERROR);
  // Deliberately not in alphabetical order, so name order differs from record order; 81 is the ü
  // of code page 850.
  const char* const names[] = {"Zander", "Meier", "M\x81ller", "Abel"};
  for (int i = 0; i < 4; ++i) {
    dbf.BlankRecord();
    // Gives 10, 20, 30 and 40. The cast picks the overload by field number, as a plain 0 could
    // also be a null name.
    ASSERT_EQ(dbf.PutField(static_cast<xbShort>(0), std::to_string((i + 1) * 10).c_str()), XB_NO_ERROR);
    ASSERT_EQ(dbf.PutField(static_cast<xbShort>(1), names[i]), XB_NO_ERROR);
    ASSERT_EQ(dbf.PutField(static_cast<xbShort>(2), "19990315"), XB_NO_ERROR);
    ASSERT_EQ(dbf.PutField(static_cast<xbShort>(3), "T"), XB_NO_ERROR);
    ASSERT_EQ(dbf.PutDoubleField(static_cast<xbShort>(4), 12.5), XB_NO_ERROR);
    ASSERT_EQ(dbf.AppendRecord(), XB_NO_ERROR);
  }
  dbf.CloseDatabase();
}

void MakeNumberTable(const std::string& folder, const std::string& name) {
  const std::string table = folder + "/" + name + ".dbf";
  ASSERT_EQ(dvxdb::CreateDbfFile(table, {{"NR", 'N', 8, 0}, {"NR2", 'N', 8, 0}}), dvxdb::CreateResult::kCreated);
  xbXBase library;
  xbDbf dbf(&library);
  ASSERT_EQ(dbf.OpenDatabase(table.c_str()), XB_NO_ERROR);
  xbNdx first(&dbf);
  xbNdx second(&dbf);
  ASSERT_EQ(first.CreateIndex((folder + "/" + name + "1.ndx").c_str(), "NR", 0, 1), XB_NO_ERROR);
  // Equal keys must be allowed here: two programs each append the same NR2 values.
  ASSERT_EQ(second.CreateIndex((folder + "/" + name + "2.ndx").c_str(), "NR2", 0, 1), XB_NO_ERROR);
  dbf.CloseDatabase();
}

int OpenDescriptors() {
  int n = 0;
  // The listing's own descriptor is counted too, so only differences between two calls mean
  // anything.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

}  // namespace dvxdb_test
