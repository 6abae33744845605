// The designer's script list "MorvMac.txt" in its program folder: four lines per entry
// (description, program name, function, command line), lines ended by CR LF, 1252 text.
// A missing file is an empty list; an entry cut short by the end of the file is dropped.
// Qt-free.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvscript {

inline constexpr char kScriptListName[] = "MorvMac.txt";
inline constexpr char kDefaultScriptFunction[] = "MacMain";

struct ScriptListEntry {
  std::string description;
  std::string program;
  std::string function;  // empty: "MacMain"
  std::string commandLine;
  bool operator==(const ScriptListEntry&) const = default;
};

// Any bytes are accepted: lines end at LF (a CR before it is dropped), and so does the
// last line at the end of the bytes.
std::vector<ScriptListEntry> ParseScriptList(std::string_view bytes);
std::string WriteScriptList(const std::vector<ScriptListEntry>& entries);

// The list of the file (an empty list when it does not open).
std::vector<ScriptListEntry> LoadScriptList(const std::string& path);
// Replaces the file; false when it cannot be written (the old file is kept then).
bool SaveScriptList(const std::string& path, const std::vector<ScriptListEntry>& entries);

// The program file an entry names: a name with neither ":" nor a folder separator lies in
// the program folder; ".DX" is added to a name of more than three characters whose last
// three are not ".DX" in any case.
std::string ScriptProgramPath(const std::string& programFolder, const std::string& program);
// The function an entry starts.
std::string ScriptFunction(const ScriptListEntry& entry);

}  // namespace morvscript
