// Calls of exported C functions whose argument list is known only at run time (libffi).
// The caller lists the arguments in declaration order, each as one of a few machine
// kinds, and names how the result comes back; the call uses the platform's C calling
// convention. Thread-safe: nothing is shared between calls.
#pragma once

#include <cstdint>
#include <span>

#include "platform/export.h"

namespace platform {

enum class ForeignKind : std::uint8_t {
  kInt32,     // int32_t
  kInt64,     // int64_t
  kDouble,    // double
  kPointer,   // void*
  kWordPair,  // a struct of two uint32_t by value (a string's two words)
};

struct ForeignArg {
  ForeignKind kind = ForeignKind::kInt32;
  union {
    std::int32_t int32;
    std::int64_t int64;
    double real;
    void* pointer;
    std::uint32_t words[2];
  } value{};
};

// How the result comes back: the 64-bit integer register (an int's low half, a 64-bit
// integer, or a returned pair of words), or the floating-point register.
enum class ForeignResult : std::uint8_t { kInt64, kDouble };

// The 8 result bytes: the integer register, or the double's bytes.
struct ForeignValue {
  std::uint64_t bits = 0;
};

inline constexpr std::size_t kMaxForeignArgs = 64;

// Calls `function` with `args`. False (and no call) when the argument list cannot be
// described (more than kMaxForeignArgs arguments). An exception that the function throws
// passes through to the caller.
// REQUIRES: function points at a function of the signature the arguments describe.
[[nodiscard]] PLATFORM_API bool CallForeign(void* function, std::span<const ForeignArg> args,
                                            ForeignResult result, ForeignValue* out);

}  // namespace platform
