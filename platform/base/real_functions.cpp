#include "platform/base/real_functions.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

namespace platform {

namespace {

template <typename F>
void BindReal(void* library, const char* name, F* function) {
  void* address = dlsym(library, name);
  if (address == nullptr) throw std::runtime_error(std::string("Mathematik-Bibliothek ohne ") + name);
  *function = reinterpret_cast<F>(address);
}

RealFunctions LoadReal() {
  void* library = dlopen(QVT_MATH_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* why = dlerror();
    throw std::runtime_error(std::string("Mathematik-Bibliothek nicht geladen: ") +
                             (why != nullptr ? why : QVT_MATH_LIBRARY));
  }
  RealFunctions f;
  BindReal(library, "sin", &f.sin);
  BindReal(library, "cos", &f.cos);
  BindReal(library, "tan", &f.tan);
  BindReal(library, "asin", &f.asin);
  BindReal(library, "acos", &f.acos);
  BindReal(library, "atan", &f.atan);
  BindReal(library, "pow", &f.pow);
  return f;
}

}  // namespace

const RealFunctions& Real() {
  // A throwing initialiser leaves the static uninitialised, so a failed load is tried
  // again at the next use.
  static const RealFunctions functions = LoadReal();
  return functions;
}

}  // namespace platform
