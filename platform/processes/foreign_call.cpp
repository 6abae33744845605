// CallForeign over libffi: one call interface prepared per call on the caller's stack.
// Preparing costs far less than a typical exported function does, so nothing is cached,
// and no state outlives the call. libffi's call frames carry unwind information on the
// platforms we build for, so a C++ exception thrown by the callee reaches our caller.
// libffi is opened at the first call, not when a program starts: most scripts call no
// exported function, and every library loaded at start lengthens every program's start.
#include "platform/processes/foreign_call.h"

#include <ffi.h>

#include <array>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/base/system_library.h"

namespace platform {
namespace {

struct FfiFunctions {
  decltype(&ffi_prep_cif) prep_cif = nullptr;
  decltype(&ffi_call) call = nullptr;
  ffi_type* uint32 = nullptr;
  ffi_type* sint32 = nullptr;
  ffi_type* sint64 = nullptr;
  ffi_type* real = nullptr;
  ffi_type* pointer = nullptr;
  // A struct of two uint32_t, passed by value: the two words of a string.
  ffi_type* word_pair_elements[3] = {};
  ffi_type word_pair{};
};

constexpr char kFfiLibrary[] = "FFI-Bibliothek";

// The library stays loaded for the rest of the process. A failed load throws and is
// tried again on the next call.
const FfiFunctions& Ffi() {
  static const FfiFunctions& functions = []() -> const FfiFunctions& {
    void* library = OpenSystemLibrary(QVT_FFI_LIBRARY, kFfiLibrary);
    static FfiFunctions f;
    BindSystemCall(library, "ffi_prep_cif", &f.prep_cif, kFfiLibrary);
    BindSystemCall(library, "ffi_call", &f.call, kFfiLibrary);
    BindSystemCall(library, "ffi_type_uint32", &f.uint32, kFfiLibrary);
    BindSystemCall(library, "ffi_type_sint32", &f.sint32, kFfiLibrary);
    BindSystemCall(library, "ffi_type_sint64", &f.sint64, kFfiLibrary);
    BindSystemCall(library, "ffi_type_double", &f.real, kFfiLibrary);
    BindSystemCall(library, "ffi_type_pointer", &f.pointer, kFfiLibrary);
    f.word_pair_elements[0] = f.uint32;
    f.word_pair_elements[1] = f.uint32;
    // Size and alignment given here, so that preparing a call never writes to it.
    f.word_pair.size = 8;
    f.word_pair.alignment = 4;
    f.word_pair.type = FFI_TYPE_STRUCT;
    f.word_pair.elements = f.word_pair_elements;
    return f;
  }();
  return functions;
}

ffi_type* FfiTypeOf(const FfiFunctions& ffi, ForeignKind kind) {
  switch (kind) {
    case ForeignKind::kInt32:
      return ffi.sint32;
    case ForeignKind::kInt64:
      return ffi.sint64;
    case ForeignKind::kDouble:
      return ffi.real;
    case ForeignKind::kPointer:
      return ffi.pointer;
    case ForeignKind::kWordPair:
      return const_cast<ffi_type*>(&ffi.word_pair);
  }
  return ffi.sint32;
}

}  // namespace

bool CallForeign(void* function, std::span<const ForeignArg> args, ForeignResult result, ForeignValue* out) {
  if (args.size() > kMaxForeignArgs) return false;
  const FfiFunctions& ffi = Ffi();
  std::array<ffi_type*, kMaxForeignArgs> types{};
  std::array<void*, kMaxForeignArgs> values{};
  for (std::size_t i = 0; i < args.size(); ++i) {
    types[i] = FfiTypeOf(ffi, args[i].kind);
    values[i] = const_cast<void*>(static_cast<const void*>(&args[i].value));
  }
  ffi_type* result_type = result == ForeignResult::kDouble ? ffi.real : ffi.sint64;
  ffi_cif cif;
  if (ffi.prep_cif(&cif, FFI_DEFAULT_ABI, static_cast<unsigned>(args.size()), result_type, types.data()) != FFI_OK) {
    return false;
  }
  // libffi widens integer results to a full register (ffi_arg); 8 bytes hold either kind.
  alignas(8) unsigned char storage[sizeof(ffi_arg) > 8 ? sizeof(ffi_arg) : 8] = {};
  ffi.call(&cif, FFI_FN(function), storage, values.data());
  std::memcpy(&out->bits, storage, sizeof out->bits);
  return true;
}

}  // namespace platform
