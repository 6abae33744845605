// Fuzz target for record files: the input is a ".REL" file. It is opened as tables open
// their record files, scanned, its records read, and a slot taken from and given back to
// the free list. Every outcome must be a record or a QVTError; a crash, a hang or a
// sanitizer report is a finding.
#include <cstdint>
#include <vector>

#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/fuzz/fuzz_scratch.h"
#include "Qvtdb/records/lfile.h"

namespace {

constexpr int kMaxRecordsVisited = 256;

void Exercise(LFile& file) {
  LFileInfo info;
  file.FileInfo(info);
  std::vector<unsigned char> record(static_cast<std::size_t>(file.GetLen()) + 1);
  std::vector<unsigned char> chained(1 << 16);
  std::int64_t position = 0;
  std::int64_t first = 0;
  for (int n = 0; n < kMaxRecordsVisited && file.NextRecord(&position) == 0; ++n) {
    if (first == 0) first = position;
    try {
      file.Read(position, record.data(), nullptr);
      int length = static_cast<int>(chained.size());
      file.ReadDyn(position, chained.data(), &length, nullptr);
    } catch (const QVTError&) {
      // A damaged record: the scan goes on, as a reorganisation's would.
    }
  }
  std::int64_t taken = 0;
  file.GetFree(&taken);
  file.Write(taken, record.data());
  file.SetFree(taken);
  if (first != 0) file.DeleteDyn(first, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = qvtdb_fuzz::WriteScratchFile("QVT1FZ00.REL", data, size);
  LFile* file = nullptr;
  try {
    file = UseFile(path.c_str(), FileHandle::kShareDenyNone, 4, LFile::kWriteBack, 0);
    Exercise(*file);
  } catch (const QVTError&) {
    // A refused file: the expected outcome for most inputs.
  }
  if (file != nullptr) {
    try {
      LClose(file);
    } catch (const QVTError&) {
      // The last flush of a damaged file.
    }
  }
  return 0;
}
