// The compile session: the lock is taken before the state is made current and released
// after the outer state is back, so two threads never see each other's state as theirs.
#include "Dvclib/entry/compile_session.h"

#include <string>

#include "Dvclib/base/compiler_options.h"
#include "Dvclib/base/compiler_streams.h"
#include "Dvclib/base/source_file.h"
#include "Dvclib/entry/compiler_entry.h"

namespace dvclib {

namespace {

// Frees the in-memory compile's parser and sources however the compile ends.
struct InMemoryCompileEnd {
  ~InMemoryCompileEnd() {
    EndParser();
    ClearSourceFiles(nullptr);
  }
};

}  // namespace

CompileSession::CompileSession() : outer_(SwapCurrentCompiler(&state_)) {}

CompileSession::~CompileSession() { SwapCurrentCompiler(outer_); }

void CompileSession::ApplyOptions(std::string_view words) { (void)ApplyCompilerOptions(words); }

void CompileSession::CompileFile(SString& path, CallMeBack* host, std::string_view typed_path) {
  CompileMacroFile(path, host, typed_path);
}

bool CompileSession::CompileImage(const SString& title, std::string_view text, CallMeBack* host,
                                  const char* predefine, std::vector<std::uint8_t>* image) {
  image->clear();
  const InMemoryCompileEnd end;
  auto* source = new MemSourceFile();
  source->SetLineBuffer(std::string(text));
  source->SetCurrent();
  if (PrepareParser(title, source, host, predefine) != 0 || Errors() != 0) return false;
  const int size = PrepareDX();
  if (size <= 0) return false;
  image->resize(static_cast<std::size_t>(size));
  if (WriteDX(image->data()) != 0) {
    image->clear();
    return false;
  }
  return true;
}

void CompileSession::CloseStreams() {
  CloseListFile();
  CloseErrorFile();
}

}  // namespace dvclib
