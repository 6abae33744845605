// Fuzz target for the first phase's list files: the input's first byte picks what the rest
// is. 0: an update list ("FList%03d.txt"), read for the installation "."; every file taken
// must be a plain relative name that TargetOf and the copier's list keep. 1: "UpdDrive.Txt",
// whose first line names the last source. A crash or a broken rule is a finding.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "maintenance/update_list.h"
#include "maintenance/update_session.h"
#include "platform/files/path_below.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] % 2 == 0) {
    const qvtserv::ListReading reading = qvtserv::ReadUpdateList(text, ".");
    for (const qvtserv::UpdateFile& file : reading.files) {
      if (!file.name.empty() && !platform::IsPlainRelativePath(file.name)) std::abort();
      if (qvtserv::TargetOf(file).empty()) std::abort();
    }
    (void)qvtserv::CopyListText(reading.files);
    return 0;
  }
  const std::string source = qvtserv::UpdateSourceOf(text);
  if (source.empty() || source.find_first_of("\r\n") != std::string::npos || source.size() > text.size() + 3)
    std::abort();
  return 0;
}
