// Fuzz target for the message file "QVTERRS" as a whole: the input is the file, lying in
// the installation's main folder (the scratch folder). Messages are looked up by number
// (each of the first lines, one past the last, and far beyond) and every one found is
// filled with arguments of every kind; the result must stay within its bound.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "Qvtappl/ui/checked_format.h"
#include "Qvtappl/ui/message_file.h"
#include "Qvtcom/fuzz/fuzz_scratch.h"
#include "Qvtdb/qvt_paths.h"

namespace {

constexpr int kMessagesLookedUp = 12;
constexpr std::size_t kMessageBound = 79;

void FillMessage(const MessageLine& message) {
  const std::vector<FormatArg> args = {42, "Kunde", 3.5, -7, 255u, std::string(300, 'x')};
  const std::string out =
      FormatChecked(message.format, std::span<const FormatArg>(args.data(), args.size()),
                    kMessageBound);
  if (out.size() > kMessageBound) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool main_folder_set = [] {
    qvtdb::SetInstallPath(qvtdb::InstallPath::kMain,
                          SString((qvtfuzz::ScratchFolder().string() + "/").c_str()));
    return true;
  }();
  (void)main_folder_set;
  qvtfuzz::EmptyScratchFolder();
  qvtfuzz::WriteScratchFile("QVTERRS", data, size);
  const std::string path = MessageFilePath();
  const int lines = static_cast<int>(std::count(data, data + size, '\n'));
  std::vector<int> numbers;
  for (int n = 1; n <= std::min(lines + 1, kMessagesLookedUp); ++n) numbers.push_back(n);
  numbers.push_back(lines + 2);
  numbers.push_back(100000);
  for (int n : numbers) {
    const MessageLookup lookup = ReadNumberedMessage(path, n);
    if (lookup.found) FillMessage(lookup.message);
  }
  return 0;
}
