// Fuzz target for INI text and the user's profile: the input is an INI text, then (after
// "=#=#=#=#" lines, see Qvtcom/fuzz/fuzz_parts.h) a section, a value name and a value.
// The text is searched as it is; when the three can be stored, the text with the value
// assigned must give the value back, and so must the profile file: the text is written
// as the profile "Fuzz" (in the scratch folder, as $XDG_CONFIG_HOME), read, assigned
// and read again. A wrong value, a crash or a hang is a finding.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "Qvtcom/fuzz/fuzz_parts.h"
#include "Qvtcom/fuzz/fuzz_scratch.h"
#include "platform/files/profile.h"
#include "platform/text/ini_text.h"

namespace {

void CheckProfile(std::string_view text, std::string_view section, std::string_view name,
                  std::string_view value, bool storable) {
  static const bool configured = [] {
    return ::setenv("XDG_CONFIG_HOME", qvtfuzz::ScratchFolder().c_str(), 1) == 0;
  }();
  if (!configured) std::abort();
  qvtfuzz::EmptyScratchFolder();
  std::filesystem::create_directories(qvtfuzz::ScratchFolder() / "qvt");
  const platform::Profile profile("Fuzz");
  qvtfuzz::WriteScratchFile("qvt/Fuzz.ini", text.data(), text.size());
  if (profile.GetString(section, name, "") != platform::IniLookup(text, section, name).value_or(""))
    std::abort();
  (void)profile.GetInt(section, name, -1);
  if (profile.WriteString(section, name, value) != storable) std::abort();
  if (storable && profile.GetString(section, name, "-") != value) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto parts = qvtfuzz::SplitParts(data, size, 4);
  const std::string_view text = parts[0];
  const std::string_view section = parts[1];
  const std::string_view name = parts[2];
  const std::string_view value = parts[3];
  (void)platform::IniLookup(text, section, name);
  const bool storable = platform::IniCanStore(section, name, value);
  if (storable) {
    const std::string assigned = platform::IniAssign(text, section, name, value);
    if (platform::IniLookup(assigned, section, name) != std::optional<std::string>(value))
      std::abort();
  }
  CheckProfile(text, section, name, value, storable);
  return 0;
}
