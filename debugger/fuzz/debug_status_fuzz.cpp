// Fuzz target: the bytes of a status file "DVDBG.STS". Its breakpoint lines go through the
// breakpoint text's operations and are applied to a breakpoint table (whose lookups find
// no record); nothing may crash, and the limits of the table must hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "debugger/core/breakpoint_table.h"
#include "debugger/core/breakpoint_text.h"
#include "debugger/core/status_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  dvdebug::DebugStatus status = dvdebug::ParseStatus(std::string(reinterpret_cast<const char*>(data), size));
  std::string text = status.breakpoints;
  std::string rest = text;
  int keys = 0;
  dvdebug::BreakpointTable table([&keys](const std::string& key) -> const dvcommon::PAKDebug* {
    if (key.rfind("CODE:", 0) != 0) std::abort();
    ++keys;
    return nullptr;
  });
  table.Apply(text);
  if (table.active() != 0) std::abort();
  while (!rest.empty()) {
    std::string line = dvdebug::NextToken(rest);
    dvdebug::BreakpointLine parsed = dvdebug::ParseBreakpointLine(line);
    if (parsed.present) {
      dvdebug::AddBreakpointAtLine(text, parsed.line, parsed.file);
      if (!dvdebug::HasBreakpointAtLine(text, parsed.line, parsed.file)) std::abort();
      dvdebug::RemoveBreakpointAtLine(text, parsed.line, parsed.file);
    }
    dvdebug::AddBreakpointText(text, line);
    dvdebug::RemoveBreakpointText(text, line);
  }
  return 0;
}
