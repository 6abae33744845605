/*
 * Wraps the loader's dlopen and dlsym so that a missing library or symbol becomes an exception
 * with a readable text.
 */
#include "platform/base/system_library.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

namespace platform {

void* OpenSystemLibrary(const char* file, const char* what) {
  void* library = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    // dlerror may return null, so the file name then stands in for the reason.
    const char* why = dlerror();
    throw std::runtime_error(std::string(what) + " nicht geladen: " + (why != nullptr ? why : file));
  }
  return library;
}

void* SystemLibrarySymbol(void* library, const char* name, const char* what) {
  void* address = dlsym(library, name);
  if (address == nullptr) throw std::runtime_error(std::string(what) + " ohne " + name);
  return address;
}

}  // namespace platform
