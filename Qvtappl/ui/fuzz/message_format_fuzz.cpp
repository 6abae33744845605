// Fuzz target: one line of the message file, parsed and filled with a fixed set of
// arguments of every kind; the result must stay within its bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "Qvtappl/ui/checked_format.h"
#include "Qvtappl/ui/message_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view line(reinterpret_cast<const char*>(data), size);
  MessageLine message = ParseMessageLine(line);
  const std::vector<FormatArg> args = {42, "Kunde", 3.5, -7, 255u, std::string(300, 'x')};
  for (std::size_t count = 0; count <= args.size(); count += 3) {
    std::string out = FormatChecked(message.format,
                                    std::span<const FormatArg>(args.data(), count), 79);
    if (out.size() > 79) std::abort();
  }
  return 0;
}
