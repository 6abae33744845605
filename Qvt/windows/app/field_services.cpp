/*
 * Keeps the beep function in the program's hook registry, so FieldBeep calls the installed one, or
 * the beep of QApplication when there is none.
 */
#include "Qvt/windows/app/field_services.h"

#include <QApplication>
#include <utility>

#include "platform/base/hook_registry.h"

namespace {
struct FieldBeepHook {
  using Value = std::function<void()>;
  static constexpr char kName[] = "qvt.field_beep";
};
}  // namespace

void SetFieldBeep(std::function<void()> beep) { platform::ProgramHooks().Install<FieldBeepHook>(std::move(beep)); }

void FieldBeep() {
  if (const std::function<void()> beep = platform::ProgramHooks().Get<FieldBeepHook>()) {
    beep();
  } else {
    QApplication::beep();
  }
}
