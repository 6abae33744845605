#include "dvapp/tests/export_caller.h"

#include <dlfcn.h>
#include <unistd.h>

#include <stdexcept>

namespace dvapp_test {

std::string LibraryPath() {
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) throw std::runtime_error("no program path");
  std::string path(self, static_cast<std::size_t>(n));
  return path.substr(0, path.rfind('/')) + "/libDvApp.so";
}

std::int64_t CallExport(const std::string& name, const Words& words) {
  static void* library = dlopen(LibraryPath().c_str(), RTLD_NOW);
  if (library == nullptr) throw std::runtime_error(dlerror());
  void* symbol = dlsym(library, name.c_str());
  if (symbol == nullptr) throw std::runtime_error("no export " + name);
  using Export = std::int64_t (*)(std::uint64_t, std::uint64_t, std::uint64_t, std::uint64_t, std::uint64_t,
                                  std::uint64_t);
  return reinterpret_cast<Export>(symbol)(words[0], words[1], words[2], words[3], words[4], words[5]);
}

}  // namespace dvapp_test
