// The function-key buttons pressed as keys.
#include "Qvt/keys/fkey_bar.h"

#include "Qvt/keys/key_filter.h"
#include "platform/window/keys.h"

void PressFunctionKeyButton(FKeyBar& bar, int number) {
  const int vk = qvtwin::kVkF1 + number - 1;
  QWidget* target = nullptr;
  if (FunctionKeyHost* host = FindKeyHost(&bar)) target = host->FocusControlWidget();
  if (target == nullptr) target = bar.parentWidget();
  if (target == nullptr) return;
  target->setFocus(Qt::OtherFocusReason);
  // As if the key had been pressed there: no modifiers.
  TranslateFunctionKey(target, vk, false, false);
}

void ConnectFunctionKeyBar(FKeyBar& bar) {
  bar.onPressed = [&bar](int number) { PressFunctionKeyButton(bar, number); };
}
