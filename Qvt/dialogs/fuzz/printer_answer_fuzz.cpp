// Fuzz target for what the print system answers about a queue: the input's first byte is
// the queue's state, its first line the "printer-state-reasons" list, the rest the device
// address. A stopped queue is paused, no reasons are no problem, and an address keeps its
// scheme and loses no more than a user and password. A crash or a broken rule is a finding.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Qvt/dialogs/printer_backend.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int state = data[0] % 8;
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t lineEnd = rest.find('\n');
  const std::string_view reasons = rest.substr(0, lineEnd);
  const std::string_view uri = lineEnd == std::string_view::npos ? std::string_view() : rest.substr(lineEnd + 1);

  const std::uint32_t status = StatusFromPrintSystem(state, reasons);
  if (state == 5 && (status & kPrinterPaused) == 0) std::abort();
  if (reasons.find_first_not_of(" ,") == std::string_view::npos && status != (state == 5 ? kPrinterPaused : 0u))
    std::abort();

  const std::string shown = WithoutCredentials(uri);
  if (shown.size() > uri.size()) std::abort();
  const std::size_t scheme = uri.find("://");
  if (scheme == std::string_view::npos) {
    if (shown != uri) std::abort();
  } else if (shown.compare(0, scheme + 3, uri.substr(0, scheme + 3)) != 0 ||
             !uri.ends_with(std::string_view(shown).substr(scheme + 3))) {
    std::abort();
  }
  return 0;
}
