// Fuzz target for the sort's outside bytes: the key descriptor (".$DS") and the data file
// (".$TM") that a sorted list run left in the user's folder. The input is the descriptor,
// then (after a "=#=#=#=#" line, see Qvtcom/fuzz/fuzz_parts.h) the data file. A leading
// '@' in the descriptor's third line stands for the scratch folder, so that inputs can
// name an output inside the user's folder. The sort runs with a small budget, so that
// data of a few lines already goes through runs and merges. Every outcome must be index
// files or a QVTError.
#include <cstdint>
#include <string>

#include "Qvt/reports/sort/sort2.h"
#include "Qvtcom/fuzz/fuzz_parts.h"
#include "Qvtcom/fuzz/fuzz_scratch.h"
#include "Qvtcom/store/qvterror.h"

namespace {

constexpr std::size_t kSmallBudget = 200;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto parts = qvtfuzz::SplitParts(data, size, 2);
  qvtfuzz::EmptyScratchFolder();
  const std::string folder = qvtfuzz::ScratchFolder().string() + "/";
  std::string descriptor(parts[0]);
  const std::size_t second = descriptor.find('\n');
  const std::size_t third = second == std::string::npos ? second : descriptor.find('\n', second + 1);
  if (third != std::string::npos && third + 1 < descriptor.size() && descriptor[third + 1] == '@') {
    descriptor.replace(third + 1, 1, folder);
  }
  qvtfuzz::WriteScratchFile("S0000001.$DS", reinterpret_cast<const std::uint8_t*>(descriptor.data()),
                            descriptor.size());
  qvtfuzz::WriteScratchFile("S0000001.$TM", reinterpret_cast<const std::uint8_t*>(parts[1].data()),
                            parts[1].size());
  qvtsort::SortOptions options;
  options.runBudget = kSmallBudget;
  options.outputFolder = folder;
  try {
    qvtsort::sort2 sort(folder + "S0000001", options);
    sort.Sort();
  } catch (const QVTError&) {
    // A refused descriptor or data file: the expected answer to damaged bytes.
  }
  return 0;
}
