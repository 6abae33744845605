// The in-memory compile of an import script: a memory source, the compiler's switches,
// PrepareParser, then the image through PrepareDX and WriteDX into a buffer that the new
// MacMacro loads. The compiler writes "ERRS" in UTF-8; the message box gets 1252.
#include "maintenance/import_script.h"

#include <cstdint>
#include <sstream>
#include <span>
#include <vector>

#include "Dvclib/base/compile_lock.h"
#include "Dvclib/base/compiler_options.h"
#include "Dvclib/base/compiler_streams.h"
#include "Dvclib/base/compiler_switches.h"
#include "Dvclib/base/source_file.h"
#include "Dvclib/entry/compiler_entry.h"
#include "Qvtcom/store/qvterror.h"
#include "maintenance/serv_state.h"
#include "platform/files/read_plain_file.h"
#include "platform/text/codepage.h"

namespace qvtserv {
namespace {

constexpr const char* kCompilerErrorFile = "ERRS";
constexpr std::size_t kMaxErrorLine = 511;

// The lines of "ERRS" joined by line breaks, in 1252; false when it cannot be read.
bool ReadCompilerErrors(std::string* text) {
  // The compiler's list: a plain file only, of bounded size.
  constexpr std::int64_t kLongestErrorFile = 16 * 1024 * 1024;
  std::string all;
  if (!platform::ReadPlainFile(kCompilerErrorFile, kLongestErrorFile, &all).ok()) return false;
  std::istringstream in(all);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string bytes = platform::FromUtf8(platform::CodePage::k1252, line);
    if (bytes.size() > kMaxErrorLine) bytes.resize(kMaxErrorLine);
    if (!text->empty()) *text += '\n';
    *text += bytes;
  }
  return true;
}

// Ends the compile's state however the compile ended.
class CompileScope {
 public:
  CompileScope() = default;
  ~CompileScope() {
    dvclib::EndParser();
    dvclib::ClearSourceFiles(nullptr);
    dvclib::CloseErrorFile();
  }
  CompileScope(const CompileScope&) = delete;
  CompileScope& operator=(const CompileScope&) = delete;
};

}  // namespace

std::unique_ptr<dvrun::MacMacro> CompileImportScript(const std::string& source, CallMeBack* host) {
  std::vector<std::uint8_t> image;
  {
    const dvclib::CompileLock one_compile;  // outlives the scope's end of the compile
    CompileScope scope;
    dvclib::TotalErrors = 0;
    auto* memory = new dvclib::MemSourceFile();
    memory->SetLineBuffer(source);
    memory->SetCurrent();
    SString options(kImportCompilerOptions);
    dvclib::SetCompilerOptions(options);
    const int errors = dvclib::PrepareParser(SString(kImportProgramName), memory, host, nullptr);
    dvclib::CloseErrorFile();
    if (errors != 0) {
      std::string messages;
      if (ReadCompilerErrors(&messages)) ReportError(messages.c_str());
      throw QVTError("");
    }
    const int size = dvclib::PrepareDX();
    if (size <= 0) throw QVTError("");
    image.resize(static_cast<std::size_t>(size));
    dvclib::WriteDX(image.data());
  }
  return std::make_unique<dvrun::MacMacro>(SString(kImportProgramName),
                                           std::span<const std::uint8_t>(image), host);
}

}  // namespace qvtserv
