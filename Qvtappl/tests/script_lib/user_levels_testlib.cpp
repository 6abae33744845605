// A library for the script tests of the framework's exports: it sets the logged-on user's
// level digits, which a runtime program sets at logon and dvr, having no logon, lacks.
// Loaded by scripts as "QVTLEVELTEST.DLL".
#include <cstdint>
#include <string>

#include "Qvtappl/program/program_globals.h"
#include "Qvtcom/base/sstring.h"

extern "C" __attribute__((visibility("default"))) std::int32_t TestSetUserLevels(DVStrArg levels) {
  const SString text = SString::Adopt(levels);
  SetExportedText(g_levelgroup, std::string(text.GetData(), static_cast<std::size_t>(text.Len())).c_str());
  return 0;
}
