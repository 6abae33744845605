// The instructions this build runs, and the declarations of their handlers. Each handler
// is an explicit specialisation Run<op> defined in one of the handlers_*.cpp files; the
// dispatch table (handler_table.cpp) takes Run<op> for every opcode in the list below and
// a "not supported yet" handler for the others, so a listed opcode without a definition
// fails to link.
// Internal to the run time.
#pragma once

#include <array>

#include "Dvrun/handler_table.h"
#include "dvcommon/opcodes.h"

namespace dvrun::internal {

#define DVRUN_SUPPORTED_OPCODES(X)                                                         \
  /* task control and markers */                                                           \
  X(BREAK) X(NOP) X(ENDTASK) X(EXIT) X(LINENUMBER) X(SOURCENAME)                            \
  /* stack, frames and transfer */                                                         \
  X(CLEARSTACK) X(PUSH) X(POP) X(PUSHN) X(POPN) X(ENTER) X(LEAVE) X(CALL) X(RETURN)        \
  X(JUMP) X(JUMPIND) X(JUMPIFZERO) X(JUMPIFNOTZERO)                                        \
  /* user stacks and exceptions */                                                         \
  X(MKUSRSTK) X(RMUSRSTK) X(PUSHTRY) X(POPTRY) X(THROW) X(RETHROW) X(ENDTHROW)             \
  X(CATCHFILTER)                                                                           \
  /* logic, addresses and INT/WORD values */                                               \
  X(NOT) X(AND) X(OR) X(XOR) X(LOGAND) X(LOGOR)                                            \
  X(LOAD) X(ADDOFF) X(LOADADR) X(LOADADRBP)                                                \
  X(LOADINT) X(LOADINTIDX) X(LOADINTIND) X(LOADINTBP) X(LOADINTREFBP)                      \
  X(LOADWORD) X(LOADWORDIDX) X(LOADWORDIND) X(LOADWORDBP) X(LOADWORDREFBP)                 \
  X(STOREINT) X(STOREINTIDX) X(STOREINTIND) X(STOREINTBP) X(STOREINTREFBP)                 \
  X(STOREWORD) X(STOREWORDIDX) X(STOREWORDIND) X(STOREWORDBP) X(STOREWORDREFBP)            \
  X(ADDINT) X(SUBINT) X(MULINT) X(DIVINT) X(MODINT) X(INVERTINT)                           \
  X(CMPABSINT) X(CMPLESSINT) X(CMPGREATERINT)                                              \
  /* strings in the accumulator, in variables and in the frame */                          \
  X(LOADSTRINGCONST) X(MAKESTRING) X(DELSTRING) X(MAKESTRINGBP) X(DELSTRINGBP)             \
  X(LOADSTRING) X(STORESTRING) X(LOADSTRINGBP) X(STORESTRINGBP)                            \
  X(LOADSTRINGREFBP) X(STORESTRINGREFBP)                                                   \
  /* records of the frame */                                                               \
  X(MAKERECORDBP) X(DELRECORDBP)

template <dvcommon::Opcode op>
void Run();

#define DVRUN_DECLARE_HANDLER(mnemonic) template <> void Run<dvcommon::Opcode::k##mnemonic>();
DVRUN_SUPPORTED_OPCODES(DVRUN_DECLARE_HANDLER)
#undef DVRUN_DECLARE_HANDLER

inline constexpr dvcommon::Opcode kSupportedOpcodes[] = {
#define DVRUN_LIST_OPCODE(mnemonic) dvcommon::Opcode::k##mnemonic,
    DVRUN_SUPPORTED_OPCODES(DVRUN_LIST_OPCODE)
#undef DVRUN_LIST_OPCODE
};

constexpr bool IsSupported(dvcommon::Opcode op) {
  for (dvcommon::Opcode supported : kSupportedOpcodes) {
    if (supported == op) return true;
  }
  return false;
}

extern const std::array<Handler, kDispatchTableSize> kDispatchTable;

// Entries of the dispatch table that are no opcode's own.
void ExitHandler();
void InvalidOpcodeHandler();
void StepTrapHandler();

}  // namespace dvrun::internal
