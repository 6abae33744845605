// Fuzz target of the GENERIC writer's list and marker reading: the input is a
// configuration file. Its marker lists and the field lists of every transfer kind are
// read, and each entry formats a few values; refusals are ConverterErrors. Any other
// exception, a crash or a hang is a finding. A read list must keep its limits.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "accounting_converter/converter_config.h"
#include "accounting_converter/converter_error.h"
#include "accounting_converter/generic_format.h"
#include "accounting_converter/generic_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  zorb::ConverterConfig config;
  try {
    config = zorb::ParseConfiguration(text, "010199");
  } catch (const zorb::ConverterError&) {
    return 0;
  }
  for (int kind = 0; kind <= 5; ++kind) {
    try {
      const zorb::GenericSettings settings = zorb::ReadGenericSettings(config, kind);
      if (settings.rec_head.size() > zorb::kMaxMarkerCodes || settings.rec_sep.size() > zorb::kMaxMarkerCodes)
        std::abort();
      for (const zorb::GenericEntry& entry : settings.entries) {
        if (entry.field < 0 || entry.field > 999 || entry.width < 0) std::abort();
        for (const char* value : {"", "-3.5", "15.03.1999", "1e308", " x,y "}) {
          std::string out;
          try {
            zorb::FormatGenericValue(value, entry, kind % 2 == 0, out);
          } catch (const zorb::ConverterError&) {
          }
        }
      }
    } catch (const zorb::ConverterError&) {
    }
  }
  return 0;
}
