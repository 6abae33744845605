// Fuzz target for the DVDB51 engine's files: the input holds a record file and its index
// (two bytes giving the record file's length, the record file, then the index file). The
// record file is opened and every chain from its first slots read; the index is opened,
// and each key path walked both ways, searched, and given one insert and one delete.
// Every input must end in results or a QVTError; anything else is a finding.
#include <cstdint>
#include <string>

#include "Dvdb51/engine/engine.h"
#include "Dvdb51/engine/isam_index.h"
#include "Dvdb51/engine/record_file.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/engine_errors.h"
#include "Qvtdb/fuzz/fuzz_scratch.h"

namespace {

void ThrowReport(std::int64_t, int, int, const char* text) { throw QVTFileError(text, 0); }
void ThrowMessage(const char* text) { throw QVTFileError(text, 0); }

void ReadChains(const std::string& path) {
  dvdb51::RecordFile* file =
      dvdb51::RecordFile::open_shared(path, dvdb51::EngineFile::kShareDenyNone);
  if (file == nullptr) return;
  try {
    std::string buffer(40000, '\0');
    const std::int64_t end = file->header().end;
    for (std::int64_t position = file->slot_size(), n = 0; position < end && n < 64;
         position += file->slot_size(), ++n) {
      int length = static_cast<int>(buffer.size());
      try {
        (void)file->LD_READCHAIN(position, buffer.data(), &length);
      } catch (const QVTError&) {
        // A damaged chain; the next slot may hold a sound one.
      }
    }
  } catch (const QVTError&) {
    dvdb51::RecordFile::release_file(file);
    throw;
  }
  dvdb51::RecordFile::release_file(file);
}

void WalkIndex(const std::string& path, const std::string& key) {
  dvdb51::IsamIndex index;
  if (index.IS_OPEN(path, dvdb51::EngineFile::kShareDenyNone) != 0) return;
  const int paths = index.path_count() < 4 ? index.path_count() : 4;
  for (int n = 1; n <= paths; ++n) index.IS_SETCOMP(n, &dvdb51::compare_key_prefix);
  for (int n = 1; n <= paths; ++n) {
    try {
      for (int direction = 0; direction <= 1; ++direction) {
        std::int64_t position = 0;
        int result = index.IS_SEARCH(n, direction == 0 ? "" : "\x7F\x7F", &position);
        for (int steps = 0; steps < 300 && (result == 0 || result == 1 || result == -1); ++steps)
          result = index.IS_NEXT(n, direction, &position);
      }
      std::int64_t position = 0;
      (void)index.IS_SEARCH(n, key.c_str(), &position);
      (void)index.IS_INSERT(n, key.c_str(), 512);
      (void)index.IS_DELETE(n, key.c_str(), 512);
    } catch (const QVTError&) {
      // A damaged path; the next one may be sound.
    }
  }
  index.close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  dvdb51::engine_init(0, &ThrowReport, nullptr, false, 80);
  dvdb51::set_message_callback(&ThrowMessage);
  std::size_t record_bytes = static_cast<std::size_t>(data[0] | (data[1] << 8));
  if (record_bytes > size - 2) record_bytes = size - 2;
  const std::string records = qvtdb_fuzz::WriteScratchFile("QVT1FZ00.REL", data + 2, record_bytes);
  const std::uint8_t* index_data = data + 2 + record_bytes;
  const std::size_t index_bytes = size - 2 - record_bytes;
  const std::string index = qvtdb_fuzz::WriteScratchFile("QVT1FZ00.IDX", index_data, index_bytes);
  // A key to search from the input's last bytes, up to their first zero.
  std::string key;
  for (std::size_t i = index_bytes > 8 ? index_bytes - 8 : 0; i < index_bytes && index_data[i] != 0;
       ++i)
    key += static_cast<char>(index_data[i]);
  try {
    ReadChains(records);
  } catch (const QVTError&) {
    // A clear error is a good end for a damaged file.
  }
  try {
    WalkIndex(index, key);
  } catch (const QVTError&) {
    // The same for the index.
  }
  return 0;
}
