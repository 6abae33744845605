// "STDIO": the standard stream that hands a script's printing to its host. The host gets
// each printed text, zero-terminated, with code 4100; without an I/O call-back the text is
// converted from 1252 and written to the process's standard output. Binary transfers
// have no meaning here and move nothing.
#include "Dvrun/std_stream.h"

#include <cstdio>
#include <string>

#include "Dvrun/machine_internal.h"
#include "Dvrun/script_program.h"
#include "Qvtcom/callmeback.h"
#include "platform/codepage.h"

namespace dvrun {
namespace {

constexpr int kStdStreamCodeOutput = 4100;

class StdIOStream final : public SigIOObj {
 public:
  std::int32_t ReadRequest(char*, std::int32_t) override { return 0; }
  std::int32_t ReadComplete(char*, std::int32_t) override { return 0; }
  std::int32_t WriteRequest(const char*, std::int32_t) override { return 0; }
  void InputRequest(SString&) override {}
  void InputComplete(SString&) override {}
  void PrintString(const SString& text) override {
    PrintText(text.GetData(), static_cast<std::int32_t>(text.Len()));
  }
  void PrintText(const char* text, std::int32_t n) override {
    std::string line(text, static_cast<std::size_t>(n));
    ScriptProgram* program = internal::g_machine.program;
    if (program != nullptr && program->io_callback() != nullptr) {
      program->io_callback()->Call(kStdStreamCodeOutput, line.data(), nullptr);
      return;
    }
    std::string utf8 = platform::ToUtf8(platform::CodePage::k1252, line);
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    std::fflush(stdout);
  }
  void Flush() override {}
};

}  // namespace

SigIOObj& StdStream() {
  static StdIOStream stream;
  return stream;
}

}  // namespace dvrun
