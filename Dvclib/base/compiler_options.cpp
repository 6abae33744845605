// Option words. Two words take a file name after a prefix ("/L:", "/E:"); every other
// word must equal its option exactly, and the first matching row applies.
#include "Dvclib/base/compiler_options.h"

#include <mutex>

#include "Dvclib/base/compiler_streams.h"
#include "Dvclib/base/compiler_switches.h"
#include "Dvclib/base/compiler_messages.h"
#include "platform/files/path_below.h"
#include "platform/text/case_map.h"

namespace dvclib {

namespace {

// The settings that carry over between compiles; a host may change them on one thread
// while another compiles.
std::mutex g_settings_mu;
std::string g_predefines;  // guarded by g_settings_mu
std::string g_output_path;  // guarded by g_settings_mu

struct SwitchWord {
  std::string_view word;
  std::atomic<Flag> CompilerState::*target;
  Flag value;
};

// Plain switch words, in the order they are compared.
const SwitchWord kSwitchWords[] = {
    {"/LS", &CompilerState::source_list_switch, kFlagOn},
    {"/LP", &CompilerState::prepro_list_switch, kFlagOn},
    {"/NLP", &CompilerState::prepro_list_switch, kFlagOff},
    {"/NLS", &CompilerState::source_list_switch, kFlagOff},
    {"/D", &CompilerState::debug_switch, kFlagOn},
    {"/ND", &CompilerState::debug_switch, kFlagOff},
    {"/P", &CompilerState::pause_switch, kFlagOn},
    {"/NP", &CompilerState::pause_switch, kFlagOff},
    {"/S", &CompilerState::stat_switch, kFlagOn},
    {"/NS", &CompilerState::stat_switch, kFlagOff},
    {"/R", &CompilerState::run_switch, kFlagOn},
    {"/C", &CompilerState::compile_switch, kFlagOn},
    {"/NC", &CompilerState::compile_switch, kFlagOff},
    {"/N", &CompilerState::line_number_switch, kFlagOn},
    {"/NN", &CompilerState::line_number_switch, kFlagOff},
};

bool OptionIsBlank(char c) { return c == ' ' || c == '\t'; }

// Ends the compile when a source names a file it may not write.
void CheckSourceOutputName(bool from_source, std::string_view name) {
  if (from_source && !IsSourceOutputName(name))
    MacFatalError("Output file outside the current folder: %s", std::string(name));
}

// Applies one upper-cased word; true when processing stops after it ("/R").
bool ApplyOptionWord(const std::string& word, bool from_source) {
  if (word.size() < 2 || word.front() != '/') return false;
  std::string_view view = word;
  if (view.starts_with("/L:")) {
    std::string name(view.substr(3));
    // An extension is a dot in the last path component.
    std::size_t last_separator = name.find_last_of("\\/:");
    std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || (last_separator != std::string::npos && dot < last_separator)) {
      name += ".COD";
    }
    CheckSourceOutputName(from_source, name);
    Compiler().opcode_list_switch = kFlagOn;
    OpenListFile(name);
    return false;
  }
  if (view == "/NL") {
    CloseListFile();
    Compiler().opcode_list_switch = kFlagOff;
    return false;
  }
  if (view == "/E") {
    OpenErrorFile();
    return false;
  }
  if (view == "/NE") {
    CloseErrorFile();
    return false;
  }
  if (view.starts_with("/E:")) {
    CheckSourceOutputName(from_source, view.substr(3));
    OpenErrorFile(view.substr(3));
    return false;
  }
  for (const SwitchWord& entry : kSwitchWords) {
    if (view == entry.word) {
      Compiler().*entry.target = entry.value;
      return entry.target == &CompilerState::run_switch;
    }
  }
  return false;
}

std::string ApplyOptions(std::string_view options, bool from_source) {
  std::string rest(options);
  while (true) {
    std::size_t start = 0;
    while (start < rest.size() && OptionIsBlank(rest[start])) ++start;
    rest.erase(0, start);
    if (rest.empty()) return rest;
    std::size_t end = 0;
    while (end < rest.size() && !OptionIsBlank(rest[end])) ++end;
    std::string word = rest.substr(0, end);
    rest.erase(0, end);
    platform::UpperInPlace1252(word.data(), word.size());
    if (ApplyOptionWord(word, from_source)) {
      std::size_t first = 0;
      while (first < rest.size() && OptionIsBlank(rest[first])) ++first;
      return rest.substr(first);
    }
  }
}

}  // namespace

bool IsSourceOutputName(std::string_view name) { return platform::StaysBelow(".", name); }

std::string ApplyCompilerOptions(std::string_view options) { return ApplyOptions(options, false); }

std::string ApplySourceCompilerOptions(std::string_view options) { return ApplyOptions(options, true); }

int SetCompilerOptions(SString& options) {
  std::string rest = ApplyCompilerOptions(options.View());
  options.Assign(rest.data(), static_cast<int>(rest.size()));
  return 0;
}

void SetPreDefines(std::string_view text) {
  std::lock_guard<std::mutex> lock(g_settings_mu);
  g_predefines = text;
}
std::string PreDefines() {
  std::lock_guard<std::mutex> lock(g_settings_mu);
  return g_predefines;
}

void SetOutputPath(std::string_view folder) {
  std::lock_guard<std::mutex> lock(g_settings_mu);
  g_output_path = folder;
  if (!g_output_path.empty() && g_output_path.back() != '\\') g_output_path += '\\';
}
std::string OutputPath() {
  std::lock_guard<std::mutex> lock(g_settings_mu);
  return g_output_path;
}

}  // namespace dvclib
