#include "platform/base/real_functions.h"

#include "platform/base/system_library.h"

namespace platform {

namespace {

constexpr char kMathLibrary[] = "Mathematik-Bibliothek";

RealFunctions LoadReal() {
  void* library = OpenSystemLibrary(QVT_MATH_LIBRARY, kMathLibrary);
  RealFunctions f;
  BindSystemCall(library, "sin", &f.sin, kMathLibrary);
  BindSystemCall(library, "cos", &f.cos, kMathLibrary);
  BindSystemCall(library, "tan", &f.tan, kMathLibrary);
  BindSystemCall(library, "asin", &f.asin, kMathLibrary);
  BindSystemCall(library, "acos", &f.acos, kMathLibrary);
  BindSystemCall(library, "atan", &f.atan, kMathLibrary);
  BindSystemCall(library, "pow", &f.pow, kMathLibrary);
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
