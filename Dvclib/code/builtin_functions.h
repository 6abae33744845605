// The built-in functions every compile knows: 89 rows of name, result type, instruction
// and parameters. Several names share an instruction; of two rows with one name the first
// is the one a call finds (ABS is always the REAL version).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "Dvclib/export.h"
#include "dvcommon/opcodes.h"
#include "dvcommon/script_types.h"

namespace dvclib {

class CodeEmitter;
class MacFunction;

struct BuiltinParameter {
  std::string_view name;
  dvcommon::TypeCode type = dvcommon::TypeCode::kUnknown;
  dvcommon::PassingKind passing = dvcommon::PassingKind::kByValue;
};

struct BuiltinFunction {
  std::string_view name;
  dvcommon::TypeCode result;
  dvcommon::Opcode instruction;
  std::array<BuiltinParameter, 3> parameters;
  int parameter_count;
};

inline constexpr int kBuiltinCount = 89;

DVCLIB_API std::span<const BuiltinFunction> BuiltinFunctions();

// Emits the call of a built-in function: its instruction as one word.
// REQUIRES: function.IsBuiltin().
DVCLIB_API void EmitBuiltinCall(const MacFunction& function, CodeEmitter& emitter);

}  // namespace dvclib
