// Fuzz target for opening previous-generation files: the input's first byte picks a
// record file (0: every record is read by a scan) or an index file (1: key path 1 is
// opened and walked); the rest is the file. Every input must end in a result or a
// QVTError; anything else is a finding.
#include <cstdint>
#include <string>
#include <vector>

#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/fuzz/fuzz_scratch.h"
#include "Qvtdb/index/dbkey_request.h"
#include "Qvtdb/index/isamfile.h"
#include "Qvtdb/index/keypath.h"
#include "Qvtdb/records/lfile.h"

namespace {

void ScanRecords(const std::string& path) {
  LFile* file = UseFile(path.c_str(), 64, 4, 1, 1);
  try {
    std::vector<char> buffer(40000);
    std::int64_t position = 0;
    for (int i = 0; i < 2000 && file->NextRecord(&position) == 0; ++i) {
      int length = static_cast<int>(buffer.size());
      (void)file->ReadDyn(position, buffer.data(), &length, nullptr);
    }
  } catch (const QVTError&) {
    LClose(file);
    throw;
  }
  LClose(file);
}

void WalkIndex(const std::string& path) {
  IsamFile* index = UseIsamFile(path.c_str(), 64, 4, 1, 1);
  if (index == nullptr) return;
  try {
    LockOwner owner("fuzz");
    KeyPath key_path(index, 0, "AB.1", &owner);
    DBKeyRequest request(128);
    int result = key_path.Search(request, &owner);
    for (int i = 0; i < 2000 && (result == 0 || result == KeyPath::kGreater); ++i)
      result = key_path.Next(request, &owner, 0);
  } catch (const QVTError&) {
    ReleaseIsamFile(index);
    throw;
  }
  ReleaseIsamFile(index);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string path = qvtdb_fuzz::WriteScratchFile("QVT1AB00.DAT", data + 1, size - 1);
  try {
    if (data[0] == 0)
      ScanRecords(path);
    else
      WalkIndex(path);
  } catch (const QVTError&) {
    // A clear error is a good end for a damaged file.
  }
  return 0;
}
