// What one compile owns, built in the order the parser needs it: the types, the six
// segments, the symbols with the built-in functions and fixed objects, the token reader
// and scanner over the source (with the preprocessor and the predefinitions), and the
// instruction emitter. Nothing of it outlives the compile; the define table and condition
// stack are emptied when it ends. One compile at a time in a process.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Dvclib/code/code_emitter.h"
#include "Dvclib/code/mac_segment.h"
#include "Dvclib/code/mac_type.h"
#include "Dvclib/code/symbol_space.h"
#include "Dvclib/export.h"
#include "Dvclib/input/scanner.h"
#include "Dvclib/input/token_reader.h"

class CallMeBack;

namespace dvclib {

class SourceFile;

// A path or title without its extension; the folder part stays ("C:\A.B\PROG.DV" gives
// "C:\A.B\PROG").
DVCLIB_API std::string ProgramNameOf(std::string_view path);

class DVCLIB_API CompileUnit {
 public:
  // `source` is the host's (it stays the host's); `host` may be null (no call-backs);
  // `predefine_word` (may be null) is defined besides "_DURVO" and, under Compiler().debug_switch,
  // "_DEBUG"; then the predefinitions text runs through the preprocessor.
  CompileUnit(std::string_view name, SourceFile* source, CallMeBack* host, const char* predefine_word);
  CompileUnit(const CompileUnit&) = delete;
  CompileUnit& operator=(const CompileUnit&) = delete;

  const std::string& ProgramName() const { return program_name_; }
  CallMeBack* Host() const { return host_; }

  TypeTable types;
  SegmentSet segments;
  SymbolSpace symbols{segments, types};
  TokenReader reader;
  Scanner scanner{reader, types};
  CodeEmitter emitter{segments};
  // Used programs (program-level LOAD) and libraries (CLOAD), upper-case, last named first.
  std::vector<std::string> modules;
  std::vector<std::string> libraries;

 private:
  std::string program_name_;
  CallMeBack* host_;
};

}  // namespace dvclib
