// Fuzz target of the converter's configuration reader: the input is a configuration file.
// It is read, or refused with a ConverterError; any other exception, a crash or a hang is
// a finding. A read configuration must keep its BUFLEN within the accepted range.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "accounting_converter/converter_config.h"
#include "accounting_converter/converter_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const zorb::ConverterConfig config = zorb::ParseConfiguration(text, "010199");
    if (config.buf_len < 16 || config.buf_len > zorb::kMaxBufLen) std::abort();
  } catch (const zorb::ConverterError&) {
  }
  return 0;
}
