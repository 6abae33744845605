// The library's exports and its start: the engine is started once, when the library is
// loaded into the process, with call-backs that throw every engine error at the script.
#include "Dvdb51/server/dvdb51_exports.h"

#include <string>

#include "Dvdb51/engine/engine.h"
#include "Dvdb51/server/dvdb51_server.h"
#include "Dvrun/host/host_objects.h"
#include "Qvtdb/engine_errors.h"
#include "platform/text/codepage.h"

namespace dvdb51 {
namespace {

// The engine's texts are code page 850; the script, its error handlers and the programs
// that print them (dvr at a terminal, qvt in a window) take 1252, so the text changes code
// page here, where it leaves the engine.
[[noreturn]] void ThrowEngineText(const char* text) {
  throw QVTFileError(platform::Cp850ToCp1252(text != nullptr ? text : "").c_str(), 0);
}

void EngineError(std::int64_t, int, int, const char* text) { ThrowEngineText(text); }

// Messages arrive finished, of any length.
void EngineMessage(const char* text) { ThrowEngineText(text); }

const bool kEngineStarted = [] {
  engine_init(0, &EngineError, nullptr, false, 80);
  set_message_callback(&EngineMessage);
  return true;
}();

}  // namespace
}  // namespace dvdb51

extern "C" {

std::int32_t DVDB51GetServerMgr() {
  (void)dvdb51::kEngineStarted;
  static const std::uint32_t id =
      dvrun::RegisterObject(dvrun::ObjectKind::kServerManager, &dvdb51::DVDB51Mgr::instance());
  return static_cast<std::int32_t>(id);
}

std::int32_t SetReadFrom510DSC(std::int32_t n) {
  dvdb51::set_descriptor_text_selector(n);
  return n;
}

std::int32_t exitthrow(DVStrArg text) {
  const SString owned = SString::Adopt(text);
  const std::string message(owned.GetData(),
                            static_cast<std::size_t>(owned.Len() > 0 ? owned.Len() : 0));
  throw QVTFileError(message.c_str(), 0);
}

}  // extern "C"
