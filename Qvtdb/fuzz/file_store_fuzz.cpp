// Fuzz target for the file stores themselves, over a real file: the input's first byte
// picks the store (0: the stream store over a file opened in binary, 1: the same store
// opened by name, in text mode, 2: the store over an engine file handle), the rest is
// the file. Stored objects of every class the engine registers (table definitions,
// selections, keys, fields, errors) are loaded until the file ends. Loading must end in
// objects or a QVTError; anything else is a finding.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "Qvtcom/fuzz/fuzz_scratch.h"
#include "Qvtcom/store/persistent.h"
#include "Qvtcom/store/persistent_file.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/files/file_handle.h"
#include "Qvtdb/files/persistent_qvtfile.h"

namespace {

constexpr int kMaxStoredObjects = 1000;

void LoadAll(persistent_store& store) {
  for (int n = 0; n < kMaxStoredObjects && store.BytesLeft() != 0; ++n) {
    if (persistent::load(store) == nullptr) break;
  }
}

void LoadThrough(int store_kind, const std::string& path) {
  switch (store_kind) {
    case 0: {
      std::FILE* stream = std::fopen(path.c_str(), "rb");
      if (stream == nullptr) std::abort();
      try {
        persistent_file store(stream);
        LoadAll(store);
      } catch (...) {
        std::fclose(stream);
        throw;
      }
      std::fclose(stream);
      break;
    }
    case 1: {
      persistent_file store;
      if (store.open(path.c_str(), "rb") == nullptr) std::abort();
      LoadAll(store);
      break;
    }
    default: {
      FileHandle file;
      if (file.Open(path.c_str(), FileHandle::kShareDenyNone, 4096) != FileHandle::kOpened)
        std::abort();
      persistent_QVTFile store(&file);
      LoadAll(store);
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  qvtfuzz::EmptyScratchFolder();
  const std::string path = qvtfuzz::WriteScratchFile("STORED.DAT", data + 1, size - 1);
  try {
    LoadThrough(data[0] % 3, path);
  } catch (const QVTError&) {
    // A refused image: the expected outcome for most inputs.
  }
  return 0;
}
