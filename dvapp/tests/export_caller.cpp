/*
 * Finds an export by name in the library beside the test program and calls it with arguments
 * shaped by the kind letters of its table row. The library is loaded on the first call and stays
 * loaded. A failure on the way to the call is thrown as a runtime_error, so a test cannot mistake
 * it for an export's answer.
 */
#include "dvapp/tests/export_caller.h"

#include <dlfcn.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

#include "dvapp/export_table.h"
#include "platform/processes/foreign_call.h"

namespace dvapp_test {

std::string LibraryPath() {
  char self[4096];
  // readlink writes no terminating zero, so the path is built from the returned length.
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) throw std::runtime_error("no program path");
  std::string path(self, static_cast<std::size_t>(n));
  return path.substr(0, path.rfind('/')) + "/libDvApp.so";
}

// The arguments as the run time marshals them, by the kinds of the export's table row.
std::int64_t CallExport(const std::string& name, const Words& words) {
  static void* library = dlopen(LibraryPath().c_str(), RTLD_NOW);
  if (library == nullptr) throw std::runtime_error(dlerror());
  void* symbol = dlsym(library, name.c_str());
  if (symbol == nullptr) throw std::runtime_error("no export " + name);
  // Stays empty for a name without a table row; the export is then called without arguments.
  std::string_view kinds;
  for (const dvapp::ExportRow& row : dvapp::ExportTable()) {
    if (row.name == name) kinds = row.arguments;
  }
  std::vector<platform::ForeignArg> args(kinds.size());
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    switch (kinds[i]) {
      case 't':
        args[i].kind = platform::ForeignKind::kWordPair;
        // The low half goes first, matching how Text copies the argument's bytes into one word on
        // a little-endian machine.
        args[i].value.words[0] = static_cast<std::uint32_t>(words[i]);
        args[i].value.words[1] = static_cast<std::uint32_t>(words[i] >> 32);
        break;
      case 'o':
      case 'l':
      case 'f':
        args[i].kind = platform::ForeignKind::kPointer;
        args[i].value.pointer = reinterpret_cast<void*>(static_cast<std::uintptr_t>(words[i]));
        break;
      default:
        args[i].kind = platform::ForeignKind::kInt32;
        args[i].value.int32 = static_cast<std::int32_t>(words[i]);
    }
  }
  platform::ForeignValue result;
  if (!platform::CallForeign(symbol, args, platform::ForeignResult::kInt64, &result))
    throw std::runtime_error("no call " + name);
  // The whole register is handed back; callers cut it to 32 bits with Result32.
  return static_cast<std::int64_t>(result.bits);
}

}  // namespace dvapp_test
