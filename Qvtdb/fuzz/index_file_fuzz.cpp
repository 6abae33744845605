// Fuzz target for index files: the input is an ".IDX" file. It is opened as tables open
// their index files; every key path of its directory is walked both ways, checked whole,
// searched, and given one insert and one delete. Every outcome must be a result or a
// QVTError; a crash, a hang or a sanitizer report is a finding.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/fuzz/fuzz_scratch.h"
#include "Qvtdb/index/dbkey_request.h"
#include "Qvtdb/index/isam_format.h"
#include "Qvtdb/index/isamfile.h"
#include "Qvtdb/index/keypath.h"

namespace {

namespace ifmt = qvtdb::isam_format;

constexpr int kMaxSteps = 300;
constexpr int kRequestLength = 128;

struct PathName {
  std::string name;
  int key_length = 0;
};

std::vector<PathName> PathsOf(IsamFile& file, const LockOwner& owner) {
  std::vector<PathName> paths;
  file.IsamLock(&owner);
  try {
    const int count = file.HeaderCopy().path_count;
    for (int i = 1; i <= count && (i + 1) * ifmt::kDirEntrySize <= file.DirectorySize(); ++i) {
      const unsigned char* entry = file.DirectoryEntryBytes(i);
      const char* name = reinterpret_cast<const char*>(entry + ifmt::kDirName);
      paths.push_back({std::string(name, strnlen(name, ifmt::kDirNameSize)),
                       static_cast<int>(qvtcom::GetI32(entry + ifmt::kDirKeyLength))});
    }
  } catch (...) {
    file.IsamUnlock(&owner);
    throw;
  }
  file.IsamUnlock(&owner);
  return paths;
}

void Walk(IsamFile& file, const PathName& found, const LockOwner& owner) {
  KeyPath path(&file, found.key_length, found.name.c_str(), &owner);
  const int length = found.key_length > 0 ? found.key_length : kRequestLength;
  DBKeyRequest request(length);
  path.Search(request, &owner);
  for (int n = 0; n < kMaxSteps && path.Next(request, &owner, 0) == 0; ++n) {
  }
  for (int n = 0; n < kMaxSteps && path.Next(request, &owner, 1) == 0; ++n) {
  }
  DBKeyRequest probe(length);
  path.CheckTree(probe, &owner);
  DBKeyRequest key(length);
  std::memcpy(key.KeyBytes(), "FUZZ", std::min(4, length));
  key.SetPosition(4096);
  path.Insert(key, &owner);
  path.Delete(key, &owner);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = qvtdb_fuzz::WriteScratchFile("QVT1FZ00.IDX", data, size);
  const LockOwner owner("fuzz");
  IsamFile* file = nullptr;
  try {
    file = UseIsamFile(path.c_str(), FileHandle::kShareDenyNone, 8, LFile::kWriteThrough, 0);
    if (file != nullptr) {
      for (const PathName& found : PathsOf(*file, owner)) {
        try {
          Walk(*file, found, owner);
        } catch (const QVTError&) {
          // A damaged path: the next one is walked all the same.
        }
      }
    }
  } catch (const QVTError&) {
    // A refused file: the expected outcome for most inputs.
  }
  if (file != nullptr) {
    try {
      ReleaseIsamFile(file);
    } catch (const QVTError&) {
      // The last write of a damaged file.
    }
  }
  return 0;
}
