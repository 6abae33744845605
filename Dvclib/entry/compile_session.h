// One compile session of a host: the steps every host repeats around a compile. Opening a
// session takes the compile lock (base/compile_lock.h) and gives the session a state of
// its own with every switch off and no message counted, current until the session ends;
// the host then applies its options (words or switches), compiles one or more sources, and
// closes the list and error streams when it owns them. The count of a session sums the
// messages of all its compiles. Ending the session restores the state that was current
// before, so nothing of one session's switches or count reaches the next (the streams,
// the predefinitions and the output folder carry over, as they do between compiles).
// Sessions may nest on one thread; another thread's session waits until this one ends.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "Dvclib/base/compile_lock.h"
#include "Dvclib/base/compiler_switches.h"
#include "Dvclib/export.h"
#include "Qvtcom/base/sstring.h"

class CallMeBack;

namespace dvclib {

class DVCLIB_API CompileSession {
 public:
  CompileSession();
  ~CompileSession();
  CompileSession(const CompileSession&) = delete;
  CompileSession& operator=(const CompileSession&) = delete;

  // The session's switches and count (also reached as Compiler() while it is current).
  CompilerState& State() { return state_; }
  // Messages counted by the session's compiles so far.
  int Errors() const { return state_.total_errors; }

  // Applies option words ("/ND /NP /NS /C /NLS /N /NL /E"), as SetCompilerOptions does;
  // a list or error file that cannot be created raises MacFatal.
  void ApplyOptions(std::string_view words);

  // A file compile: writes "<name>.DX" when the session has counted no message. A missing
  // file and every fatal message raise MacFatal after the compile's state is freed.
  void CompileFile(SString& path, CallMeBack* host, std::string_view typed_path = {});

  // An in-memory compile of `text` under `title`, with the host's call-backs and an extra
  // predefined word (may be null): the compiled image, or false (and no image) when the
  // session has counted a message or the image could not be built. MacFatal passes on; the parser
  // and the source are freed on every path.
  bool CompileImage(const SString& title, std::string_view text, CallMeBack* host, const char* predefine,
                    std::vector<std::uint8_t>* image);

  // Closes the list and the error stream (standard output stays open).
  void CloseStreams();

 private:
  CompileLock lock_;  // first in, last out: the state is swapped only under it
  CompilerState state_;
  CompilerState* outer_;
};

}  // namespace dvclib
