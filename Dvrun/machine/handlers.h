// The instructions this build runs, and the declarations of their handlers. Each handler
// is an explicit specialisation Run<op> defined in one of the handlers_*.cpp files; the
// dispatch table (handler_table.cpp) takes Run<op> for every opcode: an opcode missing from
// the list below fails to compile, a listed opcode without a definition fails to link.
// Internal to the run time.
#pragma once

#include <array>

#include "Dvrun/machine/handler_table.h"
#include "Dvrun/machine/stack_val.h"
#include "dvcommon/opcodes.h"

namespace dvrun::internal {

#define DVRUN_LOAD_STORE_OPCODES(X, TYPE)                                                  \
  X(LOAD##TYPE) X(LOAD##TYPE##IDX) X(LOAD##TYPE##IND) X(LOAD##TYPE##REFBP)                 \
  X(STORE##TYPE) X(STORE##TYPE##IDX) X(STORE##TYPE##IND) X(STORE##TYPE##REFBP)
#define DVRUN_FRAME_OPCODES(X, TYPE) X(LOAD##TYPE##BP) X(STORE##TYPE##BP)

#define DVRUN_SUPPORTED_OPCODES(X)                                                         \
  /* task control and markers */                                                           \
  X(BREAK) X(NOP) X(ENDTASK) X(EXIT) X(LINENUMBER) X(SOURCENAME)                            \
  /* stack, frames and transfer */                                                         \
  X(CLEARSTACK) X(PUSH) X(POP) X(PUSHN) X(POPN) X(ENTER) X(LEAVE) X(CALL) X(RETURN)        \
  X(JUMP) X(JUMPIND) X(JUMPIFZERO) X(JUMPIFNOTZERO)                                        \
  /* user stacks and exceptions */                                                         \
  X(MKUSRSTK) X(RMUSRSTK) X(PUSHTRY) X(POPTRY) X(THROW) X(RETHROW) X(ENDTHROW)             \
  X(CATCHFILTER)                                                                           \
  /* logic, addresses, checks and INT arithmetic */                                        \
  X(NOT) X(AND) X(OR) X(XOR) X(LOGAND) X(LOGOR)                                            \
  X(LOAD) X(ADDOFF) X(LOADADR) X(LOADADRBP) X(DREF) X(CHECKBOUND) X(SEARCHTBL)             \
  X(LOADAICHAR) X(LOADAIINT) X(LOADAILONG) X(LOADAIREAL) X(LOADAISTRING)                   \
  X(LOADAIDBFIELD) X(LOADAIWORD)                                                           \
  X(ADDINT) X(SUBINT) X(MULINT) X(DIVINT) X(MODINT) X(INVERTINT)                           \
  X(CMPABSINT) X(CMPLESSINT) X(CMPGREATERINT)                                              \
  /* loads and stores */                                                                   \
  DVRUN_LOAD_STORE_OPCODES(X, BYTE) DVRUN_LOAD_STORE_OPCODES(X, INT)                       \
  DVRUN_LOAD_STORE_OPCODES(X, WORD) DVRUN_LOAD_STORE_OPCODES(X, LONG)                      \
  DVRUN_LOAD_STORE_OPCODES(X, REAL) DVRUN_LOAD_STORE_OPCODES(X, STRING)                    \
  DVRUN_LOAD_STORE_OPCODES(X, DBFIELD)                                                     \
  DVRUN_FRAME_OPCODES(X, INT) DVRUN_FRAME_OPCODES(X, WORD) DVRUN_FRAME_OPCODES(X, LONG)    \
  DVRUN_FRAME_OPCODES(X, REAL) DVRUN_FRAME_OPCODES(X, STRING)                              \
  DVRUN_FRAME_OPCODES(X, DBFIELD)                                                          \
  /* LONGINT and REAL arithmetic, conversions */                                           \
  X(ADDLONG) X(SUBLONG) X(MULLONG) X(DIVLONG) X(MODLONG) X(INVERTLONG)                     \
  X(CMPABSLONG) X(CMPLESSLONG) X(CMPGREATERLONG)                                           \
  X(ADDREAL) X(SUBREAL) X(MULREAL) X(DIVREAL) X(INVERTREAL)                                \
  X(CMPABSREAL) X(CMPLESSREAL) X(CMPGREATERREAL)                                           \
  X(CVTITOR) X(CVTRTOI) X(CVTLTOR) X(CVTRTOL) X(CVTITOL) X(CVTDTOI) X(CVTDTOL)             \
  X(CVTDTOR) X(CVTDTOS) X(CVTDTOD) X(CVTITOD) X(CVTLTOD) X(CVTRTOD) X(CVTSTOD)             \
  /* strings and field values */                                                           \
  X(LOADSTRINGCONST) X(MAKESTRING) X(DELSTRING) X(MAKESTRINGBP) X(DELSTRINGBP)             \
  X(MAKEDBFIELD) X(DELDBFIELD) X(MAKEDBFIELDBP) X(DELDBFIELDBP)                            \
  X(ADDSTRING) X(CMPABSSTRING) X(CMPLESSSTRING) X(CMPGREATERSTRING)                         \
  /* built-in functions */                                                                 \
  X(SIN) X(COS) X(TAN) X(ASIN) X(ACOS) X(ATAN) X(DEGTORAD) X(RADTODEG)                     \
  X(ABSINT) X(ABSREAL) X(RTOI) X(RTOL) X(ITOR) X(LTOI) X(LTOR)                             \
  X(RTOS) X(RTOSF) X(ITOS) X(LTOS) X(STOR) X(STOI) X(STOL) X(CTOS) X(STOC)                 \
  X(DTOI) X(DTOL) X(DTOR) X(DTOS) X(STRLEFT) X(STRRIGHT) X(STRMID) X(STRLEN)               \
  X(STRUCASE) X(STRLCASE) X(STRSPACE) X(NEWSTR) X(STRLTRIM) X(STRRTRIM) X(INSTRING)        \
  X(STRHEX) X(EMPTY) X(STRPTR) X(BREAKSTR) X(SYSTEM)                                       \
  X(SYSTIME) X(STIMEF) X(SCANTIMEF) X(TSECVAL) X(TMINVAL) X(THOURVAL) X(TDAYVAL)           \
  X(TWEEKVAL) X(TGETTENTH) X(TGETSECS) X(TGETMINS) X(TGETHOURS) X(TGETDAYS) X(TGETWEEKS)   \
  X(TISVALID) X(SEED) X(RANDOM)                                                            \
  /* records and arrays */                                                                 \
  X(MAKERECORD) X(MAKEARRAY) X(DELRECORD) X(DELARRAY)                                      \
  X(MAKERECORDBP) X(DELRECORDBP) X(MAKEARRAYBP) X(DELARRAYBP)                            \
  /* tasks, programs and the host */                                                       \
  X(DUMMY) X(BEGCRIT) X(ENDCRIT) X(SLEEP) X(LOADFILE) X(UNLOADFILE) X(STARTTASK)           \
  X(STARTTHREAD) X(THROWN) X(SETIOCB) X(WNGETFRAME) X(WNGETRSC) X(GETCMDARG) X(GETCHAR)    \
  X(INKEY) X(PUSHCONTEXT) X(POPCONTEXT) X(DBGBREAK)                                       \
  /* text transfers through the current I/O object */                                      \
  X(SETSTDIO) X(PRRQCHAR) X(PRRQINT) X(PRRQLONG) X(PRRQREAL) X(PRRQSTRING)                 \
  X(PRCPCHAR) X(PRCPINT) X(PRCPLONG) X(PRCPREAL) X(PRCPSTRING)                            \
  X(INRQCHAR) X(INRQINT) X(INRQLONG) X(INRQREAL) X(INRQSTRING)                            \
  X(INCPCHAR) X(INCPINT) X(INCPLONG) X(INCPREAL) X(INCPSTRING)                            \
  X(WRRQCHAR) X(WRRQINT) X(WRRQLONG) X(WRRQREAL) X(WRRQSTRING) X(WRRQRECORD)              \
  X(WRCPCHAR) X(WRCPINT) X(WRCPLONG) X(WRCPREAL) X(WRCPSTRING) X(WRCPRECORD)              \
  X(RERQCHAR) X(RERQINT) X(RERQLONG) X(RERQREAL) X(RERQSTRING) X(RERQRECORD)              \
  X(RECPCHAR) X(RECPINT) X(RECPLONG) X(RECPREAL) X(RECPSTRING) X(RECPRECORD)              \
  /* files and pipes */                                                                    \
  X(OPEN) X(SETFILEHANDLE) X(SEEK) X(CLOSE) X(FILESIZE) X(EOF) X(FILEPOS) X(LOCK) X(UNLOCK)\
  X(PIPEOPEN) X(PIPECLOSE)                                                                 \
  /* counters */                                                                           \
  X(CNTOPEN) X(CNTCLOSE) X(CNTGET) X(CNTSET) X(CNTINC) X(CNTDEC) X(CNTIWZ) X(CNTDWZ)       \
  X(CNTIWNZ) X(CNTDWNZ) X(CNTWZ) X(CNTWNZ) X(CNTWI) X(CNTWNI)                           \
  /* type list, libraries and external calls */                                            \
  X(CLEARTYPE) X(PUSHTYPE) X(CALLDYNAMIC) X(CLOAD) X(CUNLOAD) X(CCALL) X(CPPCALL)          \
  X(FCCALL) X(SCCALL)                                                                      \
  /* database statements */                                                                \
  X(DBOPEN) X(DBATTACH) X(DBCLOSE) X(DBDETACH) X(DBREAD) X(DBWRITE) X(DBDEL) X(DBCLEAR)    \
  X(DBLOCK) X(DBUNLOCK) X(DBTRANSON) X(DBTRANSOFF) X(DBMOVE) X(DBERR) X(DBLINKREC)         \
  X(DBRECTYPE) X(DBOPTION) X(SETDBCB) X(DBGETAPP) X(DBGETFORM) X(DBOFFSET) X(DBDIFF)       \
  X(DBPUTOFFSET)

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

constexpr bool HasHandler(dvcommon::Opcode op) {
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

// LOADSTRINGCONST and the ADDSTRING after it at once: the constant is joined to the pushed
// string without a string of its own. Only the dispatch loop's fast path calls it, so that
// a single step or a step budget still meets each instruction.
void JoinStringConstant();
// LOADSTRINGCONST and the string comparison after it (CMPABSSTRING, CMPLESSSTRING,
// CMPGREATERSTRING) at once: the pushed string is compared with the constant's text,
// which gets no string of its own. Called by the dispatch loop's fast path, as
// JoinStringConstant.
void CompareStringConstant();
// With IP at a LOADSTRINGBP's operand, the run LOADSTRINGBP a; PUSH; LOADSTRINGCONST c;
// CMPABSSTRING | CMPLESSSTRING | CMPGREATERSTRING at once ("S == \"x\""): the frame string
// is compared where it lies, and the cells end as the plain instructions leave them.
void CompareFrameStringWithConstant();
// With IP past a LOADSTRINGIND, the run LOADSTRINGIND; PUSH; LOADSTRINGCONST c; and a
// string comparison at once (a record's field or a parameter by reference compared with a
// constant): the string is compared where it lies, as CompareFrameStringWithConstant.
void CompareReferencedStringWithConstant();
// LOADSTRINGBP's and STORESTRINGBP's values, for the dispatch loop: `target` (raw
// storage) shares the frame string `source`, a slot never constructed counting as empty;
// the frame slot `variable` takes the accumulator's buffer over (its old one released) and
// the accumulator is left empty. REQUIRES: the frame string is usable (UsableScriptString);
// the loop leaves one that is not to the handler, which raises the error.
void LoadFrameString(StackVal& target, StackVal& source);
void StoreFrameString(StackVal& variable, StackVal& accumulator);
// LOADSTRINGBP, or with IP at its operand the run LOADSTRINGBP a; PUSH; LOADSTRINGCONST c |
// LOADSTRINGBP b; ADDSTRING; STORESTRINGBP d at once when its words are all plain and its
// frame cells lie below SP.
void LoadFrameStringOrJoin();

}  // namespace dvrun::internal
