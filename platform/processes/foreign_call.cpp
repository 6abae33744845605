// CallForeign over libffi: one call interface prepared per call on the caller's stack.
// Preparing costs far less than a typical exported function does, so nothing is cached,
// and no state outlives the call. libffi's call frames carry unwind information on the
// platforms we build for, so a C++ exception thrown by the callee reaches our caller.
#include "platform/processes/foreign_call.h"

#include <ffi.h>

#include <array>
#include <cstring>

namespace platform {
namespace {

// A struct of two uint32_t, passed by value: the two words of a string.
ffi_type* WordPairType() {
  static ffi_type* elements[] = {&ffi_type_uint32, &ffi_type_uint32, nullptr};
  static ffi_type pair = [] {
    ffi_type t{};
    // Size and alignment given here, so that preparing a call never writes to it.
    t.size = 8;
    t.alignment = 4;
    t.type = FFI_TYPE_STRUCT;
    t.elements = elements;
    return t;
  }();
  return &pair;
}

ffi_type* FfiTypeOf(ForeignKind kind) {
  switch (kind) {
    case ForeignKind::kInt32:
      return &ffi_type_sint32;
    case ForeignKind::kInt64:
      return &ffi_type_sint64;
    case ForeignKind::kDouble:
      return &ffi_type_double;
    case ForeignKind::kPointer:
      return &ffi_type_pointer;
    case ForeignKind::kWordPair:
      return WordPairType();
  }
  return &ffi_type_sint32;
}

}  // namespace

bool CallForeign(void* function, std::span<const ForeignArg> args, ForeignResult result, ForeignValue* out) {
  if (args.size() > kMaxForeignArgs) return false;
  std::array<ffi_type*, kMaxForeignArgs> types{};
  std::array<void*, kMaxForeignArgs> values{};
  for (std::size_t i = 0; i < args.size(); ++i) {
    types[i] = FfiTypeOf(args[i].kind);
    values[i] = const_cast<void*>(static_cast<const void*>(&args[i].value));
  }
  ffi_type* result_type = result == ForeignResult::kDouble ? &ffi_type_double : &ffi_type_sint64;
  ffi_cif cif;
  if (ffi_prep_cif(&cif, FFI_DEFAULT_ABI, static_cast<unsigned>(args.size()), result_type, types.data()) != FFI_OK) {
    return false;
  }
  // libffi widens integer results to a full register (ffi_arg); 8 bytes hold either kind.
  alignas(8) unsigned char storage[sizeof(ffi_arg) > 8 ? sizeof(ffi_arg) : 8] = {};
  ffi_call(&cif, FFI_FN(function), storage, values.data());
  std::memcpy(&out->bits, storage, sizeof out->bits);
  return true;
}

}  // namespace platform
