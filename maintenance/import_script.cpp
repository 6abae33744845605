// The in-memory compile of an import script in a compile session of its own, into an
// image that the new MacMacro loads. The compiler writes "ERRS" in UTF-8; the message box
// gets 1252.
#include "maintenance/import_script.h"

#include <cstdint>
#include <sstream>
#include <span>
#include <vector>

#include "Dvclib/entry/compile_session.h"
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

}  // namespace

std::unique_ptr<dvrun::MacMacro> CompileImportScript(const std::string& source, CallMeBack* host) {
  std::vector<std::uint8_t> image;
  {
    dvclib::CompileSession session;
    session.ApplyOptions(kImportCompilerOptions);
    bool compiled = false;
    try {
      compiled = session.CompileImage(SString(kImportProgramName), source, host, nullptr, &image);
    } catch (...) {
      session.CloseStreams();
      throw;
    }
    session.CloseStreams();
    if (session.Errors() != 0) {
      std::string messages;
      if (ReadCompilerErrors(&messages)) ReportError(messages.c_str());
      throw QVTError("");
    }
    if (!compiled) throw QVTError("");
  }
  return std::make_unique<dvrun::MacMacro>(SString(kImportProgramName),
                                           std::span<const std::uint8_t>(image), host);
}

}  // namespace qvtserv
