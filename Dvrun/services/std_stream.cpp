// "STDIO": the standard stream that hands a script's printing to its host. The host gets
// each printed text, zero-terminated, with code 4100; without an I/O call-back the text is
// converted from 1252 and written to the process's standard output. A line input asks the
// host with 4102 and an answer object, waits until the host answers it with 4104, then
// fetches the line with 4103; without an I/O call-back no one could answer, so the input
// is refused instead of waiting forever. Binary transfers move nothing here.
#include "Dvrun/services/std_stream.h"

#include <atomic>
#include <cstdio>
#include <string>

#include "Dvrun/loader/script_program.h"
#include "Dvrun/machine/mac_error.h"
#include "Dvrun/machine/machine_internal.h"
#include "Dvrun/tasks/scheduler.h"
#include "Dvrun/tasks/task_event.h"
#include "Qvtcom/base/callmeback.h"
#include "dvcommon/host_codes.h"
#include "platform/text/codepage.h"

namespace dvrun {
namespace {

CallMeBack* StdStreamIoCallBack() {
  ScriptProgram* program = internal::g_machine.program;
  return program != nullptr ? program->io_callback() : nullptr;
}

// The task waits until the host has a line: the host calls Call(4104) on this event.
class StdInputEvent final : public TaskEvent, public CallMeBack {
 public:
  bool Check() override { return answered_.load(); }
  intptr_t Call(int code, void* first, void*) override {
    if (code == hostcode::kAnswered) answered_.store(true);
    return reinterpret_cast<intptr_t>(first);
  }

 private:
  std::atomic<bool> answered_{false};
};

class StdIOStream final : public SigIOObj {
 public:
  std::int32_t ReadRequest(char*, std::int32_t) override { return 0; }
  std::int32_t ReadComplete(char*, std::int32_t) override { return 0; }
  std::int32_t WriteRequest(const char*, std::int32_t) override { return 0; }
  void InputRequest(SString&) override {
    CallMeBack* io = StdStreamIoCallBack();
    if (io == nullptr) ThrowMacError(kTextNoStdInput, kErrResourceRange);
    auto* event = new StdInputEvent;
    WaitOnEvent(event);
    io->Call(hostcode::kInput, static_cast<CallMeBack*>(event), nullptr);
  }
  void InputComplete(SString& line) override {
    CallMeBack* io = StdStreamIoCallBack();
    if (io == nullptr) ThrowMacError(kTextNoStdInput, kErrResourceRange);
    io->Call(hostcode::kFetchLine, &line, nullptr);
  }
  std::int32_t AtEnd() override {
    CallMeBack* io = StdStreamIoCallBack();
    return io != nullptr ? static_cast<std::int32_t>(io->Call(hostcode::kAtEnd, nullptr, nullptr)) : 0;
  }
  void PrintString(const SString& text) override {
    PrintText(text.GetData(), static_cast<std::int32_t>(text.Len()));
  }
  void PrintText(const char* text, std::int32_t n) override {
    std::string line(text, static_cast<std::size_t>(n));
    ScriptProgram* program = internal::g_machine.program;
    if (program != nullptr && program->io_callback() != nullptr) {
      program->io_callback()->Call(hostcode::kOutput, line.data(), nullptr);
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
