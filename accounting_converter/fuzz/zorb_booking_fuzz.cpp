// Fuzz target of the booking reader and the presort: the input is a booking file. Each
// line is read into the field table (as an ordinary type and as RIVO) with a small BUFLEN,
// and the file is presorted by field 100. Refusals are ConverterErrors; any other
// exception, a read past a line (under the sanitizers), a crash or a hang is a finding.
// A sorted file must hold as many bytes as the input's lines with CR LF.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "accounting_converter/booking_reader.h"
#include "accounting_converter/converter_error.h"
#include "accounting_converter/presort.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (const bool rivo : {false, true}) {
    zorb::BookingReader reader(256, rivo);
    std::size_t pos = 0;
    long number = 0;
    while (pos < bytes.size()) {
      std::size_t end = bytes.find("\r\n", pos);
      if (end == std::string_view::npos) end = bytes.size();
      try {
        reader.ReadLine(bytes.substr(pos, end - pos), ++number);
      } catch (const zorb::ConverterError&) {
      }
      pos = end + 2;
    }
  }
  try {
    const std::string sorted = zorb::PresortBookings(bytes, 100, nullptr);
    if (sorted.size() < bytes.size()) std::abort();
  } catch (const zorb::ConverterError&) {
  }
  return 0;
}
