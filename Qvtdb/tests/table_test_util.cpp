// Helpers of the table object's read, write and lock tests (see the header).
#include "Qvtdb/tests/table_test_util.h"

#include <cstring>

#include "Qvtcom/base/byte_order.h"
#include "Qvtdb/index/isamfile.h"
#include "Qvtdb/tests/table_fixture.h"

namespace tabletest {

namespace {

// The key of key path k built by the table from a scratch record, the buffer restored.
std::string BuildFrom(QVTFile& table, int k, int nr, const std::string& name) {
  const int length = table.Definition().BufferLength();
  // Building a key goes through the table's own fields buffer, so the caller's record is saved
  // first; the explicit length keeps zero bytes inside it.
  std::string saved(table.Buffer().GetpDBFieldsBuf(), static_cast<std::size_t>(length));
  SetCustomer(table, nr, name, "");
  // The key is copied out by its length before the buffer is put back, so later table calls cannot
  // change the result.
  std::string key(table.Keys().BuildKey(k), static_cast<std::size_t>(table.Keys().GetKeylen(k)));
  std::memcpy(table.Buffer().GetpDBFieldsBuf(), saved.data(), saved.size());
  return key;
}

}  // namespace

std::string Key1(QVTFile& table, int nr) { return BuildFrom(table, 1, nr, ""); }

std::string Key2(QVTFile& table, const std::string& name, int nr) {
  return BuildFrom(table, 2, nr, name);
}

std::int64_t Insert(QVTFile& table, int nr, const std::string& name, const std::string& ort) {
  table.DropCurrent();
  table.clearbuf();
  SetCustomer(table, nr, name, ort);
  table.Write();
  return table.GetCurrent();
}

std::vector<int> ScanNrs(QVTFile& table, int k) {
  std::vector<int> nrs;
  const char lowest[kMaxKeyLength + 1] = {};
  // A nonzero result ends the scan, the first read's included, which then leaves the list empty.
  for (int result = table.Read(k, lowest, 0, true); result == 0; result = table.ReadNext())
    nrs.push_back(NrOf(table));
  return nrs;
}

std::vector<int> ScanNrsBackwards(QVTFile& table, int k, const std::string& lastKey) {
  std::vector<int> nrs;
  // The record found by lastKey is itself the first entry; ReadLast then supplies each further
  // one.
  for (int result = table.Read(k, lastKey.data(), 0, false); result == 0;
       result = table.ReadLast())
    nrs.push_back(NrOf(table));
  return nrs;
}

int PathCounter(QVTFile& table, const char* name) {
  LockOwner owner("counter");
  const int entry = table.Files().IndexFile()->FindPath(name, &owner);
  // Entry numbers of 0 or below mean no usable directory entry, which the caller sees as -1.
  if (entry <= 0) return -1;
  return static_cast<std::int32_t>(qvtcom::GetU32(table.Files().IndexFile()->DirectoryEntryBytes(entry) + 8));
}

}  // namespace tabletest
