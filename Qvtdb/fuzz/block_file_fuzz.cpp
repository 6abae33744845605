// Fuzz target for block files: the input is the record file, the index file and a list of
// operations, separated by "=#=#=#=#" lines (see Qvtcom/fuzz/fuzz_parts.h). Empty files
// are made new by the block file itself. Each operation is a line: "R<name>" reads the
// block, "W<name>" writes the line as the block, "D<name>" deletes it. Every outcome must
// be a block, a result or a QVTError; a crash, a hang or a sanitizer report is a finding.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Qvtcom/fuzz/fuzz_parts.h"
#include "Qvtcom/fuzz/fuzz_scratch.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/files/file_handle.h"
#include "Qvtdb/index/block_file.h"
#include "Qvtdb/records/lfile.h"

namespace {

constexpr int kMaxBlockOperations = 64;
constexpr int kBlockRecordLength = 64;

void RunOperation(BlockFile& blocks, std::string_view line) {
  const std::string name(line.substr(1));  // up to a zero byte, as the engine reads it
  switch (line.front()) {
    case 'R':
      delete[] blocks.Read(name.c_str(), nullptr);
      break;
    case 'W':
      (void)blocks.Write(name.c_str(), line.data(), static_cast<int>(line.size()));
      break;
    case 'D':
      (void)blocks.Delete(name.c_str());
      break;
    default:
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto parts = qvtfuzz::SplitParts(data, size, 3);
  // The key path is named after the block file, so the files lie in the working folder.
  const qvtfuzz::ScratchWorkingFolder in_scratch;
  const char* const base = "BLOCKS";
  try {
    BlockFile blocks;
    if (parts[0].empty() || parts[1].empty()) {
      blocks.Create(base, kBlockRecordLength);
    } else {
      qvtfuzz::WriteScratchFile("BLOCKS.REL", parts[0].data(), parts[0].size());
      qvtfuzz::WriteScratchFile("BLOCKS.IDX", parts[1].data(), parts[1].size());
    }
    blocks.Open(base, FileHandle::kShareDenyNone, 4, LFile::kWriteBack);
    std::string_view operations = parts[2];
    for (int n = 0; n < kMaxBlockOperations && !operations.empty(); ++n) {
      const std::size_t end = operations.find('\n');
      const std::string_view line = operations.substr(0, end);
      operations = end == std::string_view::npos ? std::string_view() : operations.substr(end + 1);
      if (line.empty()) continue;
      try {
        RunOperation(blocks, line);
      } catch (const QVTError&) {
        // One refused operation; the next may still work.
      }
    }
    blocks.Close();
  } catch (const QVTError&) {
    // Damaged files are reported, not crashed on.
  }
  return 0;
}
