// The xbase library on 64-bit Linux, as DVXDB uses it: xbLong is 64 bits while the files
// hold 32-bit counts. A table whose header DVXDB writes (checked against bytes written
// out here) is opened, filled and indexed by the library, and its counts, record bytes
// and index keys read back; enough keys to split index nodes show that the repaired
// readers (xbase_repair.cpp) are in force.
#include <gtest/gtest.h>

#include <xbase64/xbase64.h>

#include <string>
#include <vector>

#include "dbase_server/dbf_files.h"
#include "testsupport/child_process.h"

namespace dvxdb {
namespace {

std::vector<unsigned char> Bytes(const std::string& path) {
  const std::string text = testsupport::ReadWholeFile(path);
  return std::vector<unsigned char>(text.begin(), text.end());
}

// The whole key: a shorter text finds the first key it begins.
std::string NameKey(int nr) {
  std::string key = "N" + std::to_string(nr);
  key.resize(20, ' ');
  return key;
}

TEST(Xbase64Smoke, TypesOfThisPlatform) {
  EXPECT_EQ(sizeof(xbLong), 8u);
  EXPECT_EQ(sizeof(xbSchema), 14u);
}

TEST(Xbase64Smoke, TableHeaderAsWrittenByHand) {
  const std::vector<unsigned char> expected = {
      0x03, 126, 12, 14, 0, 0, 0, 0, 97, 0, 27, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      'N', 'R', 0, 0, 0, 0, 0, 0, 0, 0, 0, 'N', 0, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      'N', 'A', 'M', 'E', 0, 0, 0, 0, 0, 0, 0, 'C', 0, 0, 0, 0, 20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      0x0D, 0x1A};
  EXPECT_EQ(EmptyDbfBytes({{"NR", 'N', 6, 0}, {"NAME", 'C', 20, 0}}, 2026, 12, 14), expected);
  EXPECT_EQ(CheckDbfHeader(expected, static_cast<std::int64_t>(expected.size())), "");
}

TEST(Xbase64Smoke, TableAndIndexWrittenAndReadBack) {
  testsupport::TempDir dir;
  const std::string table = dir.File("kunden.dbf");
  ASSERT_EQ(CreateDbfFile(table, {{"NR", 'N', 6, 0}, {"NAME", 'C', 20, 0}}), CreateResult::kCreated);
  // Enough keys for inner nodes in both indexes. The library's text index loses keys
  // like these once one of its inner nodes splits (from about 300 of them on; see the
  // README); its numeric index does not (the concurrent-append test puts 2,000 in two).
  constexpr int kRecords = 250;
  {
    xbXBase library;
    xbDbf dbf(&library);
    ASSERT_EQ(dbf.OpenDatabase(table.c_str()), XB_NO_ERROR);
    xbNdx by_number(&dbf);
    xbNdx by_name(&dbf);
    ASSERT_EQ(by_number.CreateIndex(dir.File("kundnr.ndx").c_str(), "NR", 0, 1), XB_NO_ERROR);
    ASSERT_EQ(by_name.CreateIndex(dir.File("name.ndx").c_str(), "NAME", 0, 1), XB_NO_ERROR);
    for (int i = 1; i <= kRecords; ++i) {
      dbf.BlankRecord();
      const int nr = (i * 7919) % 100000;
      ASSERT_EQ(dbf.PutField(static_cast<xbShort>(0), std::to_string(nr).c_str()), XB_NO_ERROR);
      ASSERT_EQ(dbf.PutField(static_cast<xbShort>(1), ("N" + std::to_string(nr)).c_str()), XB_NO_ERROR);
      ASSERT_EQ(dbf.AppendRecord(), XB_NO_ERROR) << "record " << i;
    }
    dbf.CloseDatabase();
  }
  const std::vector<unsigned char> dbf_bytes = Bytes(table);
  ASSERT_GT(dbf_bytes.size(), 97u + 27u);
  EXPECT_EQ(dbf_bytes[4] | dbf_bytes[5] << 8 | dbf_bytes[6] << 16 | dbf_bytes[7] << 24, kRecords);
  EXPECT_EQ(std::string(dbf_bytes.begin() + 97, dbf_bytes.begin() + 97 + 27), "   7919N7919               ");
  EXPECT_EQ(dbf_bytes.back(), 0x1A);
  EXPECT_EQ(CheckDbfHeader(dbf_bytes, static_cast<std::int64_t>(dbf_bytes.size())), "");
  const std::vector<unsigned char> ndx = Bytes(dir.File("kundnr.ndx"));
  ASSERT_GE(ndx.size(), 1024u);
  EXPECT_EQ(ndx[12], 8);   // key length of a number
  EXPECT_EQ(ndx[16], 1);   // numeric key
  EXPECT_EQ(ndx[18], 16);  // key entry size
  EXPECT_EQ(CheckNdxBytes(ndx), "");
  EXPECT_EQ(CheckNdxBytes(Bytes(dir.File("name.ndx"))), "");

  xbXBase library;
  xbDbf dbf(&library);
  ASSERT_EQ(dbf.OpenDatabase(table.c_str()), XB_NO_ERROR);
  EXPECT_EQ(dbf.NoOfRecords(), kRecords);
  xbNdx by_number(&dbf);
  xbNdx by_name(&dbf);
  ASSERT_EQ(by_number.OpenIndex(dir.File("kundnr.ndx").c_str()), XB_NO_ERROR);
  ASSERT_EQ(by_name.OpenIndex(dir.File("name.ndx").c_str()), XB_NO_ERROR);
  int found = 0;
  for (int i = 1; i <= kRecords; ++i) {
    const int nr = (i * 7919) % 100000;
    if (by_number.FindKey(static_cast<xbDouble>(nr)) == XB_FOUND && dbf.GetCurRecNo() == i &&
        by_name.FindKey(NameKey(nr).c_str()) == XB_FOUND && dbf.GetCurRecNo() == i)
      ++found;
  }
  EXPECT_EQ(found, kRecords);
  dbf.CloseDatabase();
}

}  // namespace
}  // namespace dvxdb
