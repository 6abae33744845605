#include "Qvt/windows/app/field_services.h"

#include <QApplication>

namespace {
std::function<void()>& Beep() {
  static std::function<void()> beep;
  return beep;
}
}  // namespace

void SetFieldBeep(std::function<void()> beep) { Beep() = std::move(beep); }

void FieldBeep() {
  if (Beep()) {
    Beep()();
  } else {
    QApplication::beep();
  }
}
