// The compiler's entry points; see compiler_entry.h.
#include "Dvclib/entry/compiler_entry.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Dvclib/base/compile_lock.h"
#include "Dvclib/base/compiler_messages.h"
#include "Dvclib/base/compiler_options.h"
#include "Dvclib/base/compiler_switches.h"
#include "Dvclib/base/source_file.h"
#include "Dvclib/code/compile_unit.h"
#include "Dvclib/entry/dx_output.h"
#include "Dvclib/parser/parser.h"
#include "dvcommon/dx_writer.h"
#include "platform/files/file.h"

namespace dvclib {

namespace {

// One compile: its state and its parser, built in that order.
struct EntryCompile {
  EntryCompile(std::string_view name, SourceFile* source, CallMeBack* host, const char* predefine)
      : unit(name, source, host, predefine), parser(unit) {}
  CompileUnit unit;
  Parser parser;
  std::vector<std::uint8_t> image;
};

// The in-memory compile between PrepareParser and EndParser; under the compile lock.
std::unique_ptr<EntryCompile> g_entry_current;


// "<program name>.DX", in the output folder when one is set, else in the folder of the
// source as typed when that is known (the program name's folder part then goes).
std::string EntryOutputName(const std::string& program_name, std::string_view typed_path) {
  std::string name = program_name;
  const std::size_t cut = name.find_last_of("\\/:");
  const std::string base = cut == std::string::npos ? name : name.substr(cut + 1);
  const std::string folder = OutputPath();
  if (!folder.empty()) {
    name = folder + base;
  } else if (!typed_path.empty()) {
    const std::size_t typed_cut = typed_path.find_last_of("\\/:");
    name = std::string(typed_path.substr(0, typed_cut == std::string_view::npos ? 0 : typed_cut + 1)) + base;
  }
  return name + ".DX";
}

// A program compiled again replaces its earlier file of about the same size: the image is
// written over the old bytes and the file cut after it, so the system keeps the file's
// cached pages instead of dropping them all and taking new ones.
void EntryWriteFile(const std::string& path, const std::vector<std::uint8_t>& image) {
  platform::File file;
  platform::OpenOptions options;
  options.write = true;
  options.create = true;
  std::int64_t old_size = 0;
  const auto new_size = static_cast<std::int64_t>(image.size());
  if (!file.Open(path, options).ok() || !file.WriteAt(0, image.data(), image.size()).ok() ||
      !file.Size(&old_size).ok() || (old_size > new_size && !file.Truncate(new_size).ok()) || !file.Close().ok()) {
    MacFatalError("Parser Internal Error %s", "Cannot Open OutputFile : " + path);
  }
}

}  // namespace

void CompileMacroFile(SString& path, CallMeBack* host, std::string_view typed_path) {
  const CompileLock one_compile;
  const std::string name(path.View());
  try {
    auto* source = new SourceFile(name, typed_path.empty() ? std::string_view(name) : typed_path);
    source->SetCurrent();
    EntryCompile compile(name, source, host, nullptr);
    compile.parser.ParseFile();
    if (Compiler().total_errors == 0) {
      std::vector<std::uint8_t> image;
      if (!dvcommon::EncodeDxImage(BuildDxProgram(compile.unit), &image).ok()) {
        MacFatalError("Parser Internal Error %s", "Invalid Program");
      }
      EntryWriteFile(EntryOutputName(compile.unit.ProgramName(), typed_path), image);
    }
  } catch (...) {
    ClearSourceFiles(nullptr);
    throw;
  }
  ClearSourceFiles(nullptr);
}

int PrepareParser(SString title, SourceFile* source, CallMeBack* host, const char* predefine) {
  const CompileLock one_compile;
  const std::string name(title.View());
  EndParser();
  if (source != nullptr) source->SetName(name);
  g_entry_current = std::make_unique<EntryCompile>(name, source, host, predefine);
  g_entry_current->parser.ParseFile();
  return Compiler().total_errors;
}

int PrepareDX() {
  const CompileLock one_compile;
  if (g_entry_current == nullptr) return 0;
  g_entry_current->image.clear();
  if (!dvcommon::EncodeDxImage(BuildDxProgram(g_entry_current->unit), &g_entry_current->image).ok()) return 0;
  return static_cast<int>(g_entry_current->image.size());
}

int WriteDX(std::uint8_t* buffer) {
  const CompileLock one_compile;
  if (g_entry_current == nullptr) return -1;
  std::memcpy(buffer, g_entry_current->image.data(), g_entry_current->image.size());
  g_entry_current->image.clear();
  return 0;
}

void EndParser() {
  const CompileLock one_compile;
  g_entry_current.reset();
}

}  // namespace dvclib
