// The key filter. The host is kept in a dynamic property of the window widget, so a
// window class takes part without deriving from anything of this library.
#include "Qvt/keys/key_filter.h"

#include <QGuiApplication>
#include <QVariant>
#include <QWidget>

#include "Qvt/keys/key_slots.h"
#include "platform/window/keys.h"

namespace {

constexpr char kHostProperty[] = "qvtFunctionKeyHost";

bool IsFilteredKey(int vk) {
  using namespace qvtwin;
  switch (vk) {
    case kVkTab: case kVkReturn: case kVkEscape: case kVkPrior: case kVkNext:
    case kVkUp: case kVkDown: case kVkInsert: case kVkDelete:
      return true;
    default:
      return vk >= kVkF1 + 1 && vk <= kVkF1 + 11;  // F2 to F12
  }
}

// Tab is taken unless Ctrl is down; Ins and Del only with Shift or Ctrl; the rest only
// without either.
bool PassesModifierRule(int vk, bool shift, bool ctrl) {
  if (vk == qvtwin::kVkTab) return !ctrl;
  if (vk == qvtwin::kVkInsert || vk == qvtwin::kVkDelete) return shift || ctrl;
  return !shift && !ctrl;
}

}  // namespace

FunctionKeyHost::~FunctionKeyHost() = default;

void AttachKeyHost(QWidget& window, FunctionKeyHost* host) {
  window.setProperty(kHostProperty, host != nullptr ? QVariant::fromValue(static_cast<void*>(host)) : QVariant());
}

FunctionKeyHost* FindKeyHost(const QWidget* widget) {
  for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    QVariant value = w->property(kHostProperty);
    if (value.isValid()) return static_cast<FunctionKeyHost*>(value.value<void*>());
  }
  return nullptr;
}

bool IsClientWndBusy(const QWidget* widget) {
  const FunctionKeyHost* host = FindKeyHost(widget);
  return host != nullptr && host->IsBusy();
}

KeyDecision ClassifyFunctionKey(const QWidget* widget, int virtualKey, bool shift, bool ctrl) {
  if (!IsFilteredKey(virtualKey)) return {};
  // A busy window swallows the key: it would act on data the worker is changing.
  if (IsClientWndBusy(widget)) return {true, 0};
  const FunctionKeyHost* host = FindKeyHost(widget);
  if (host == nullptr) return {true, 0};
  if (!PassesModifierRule(virtualKey, shift, ctrl)) return {};
  int slot = MapKeyToCommand(virtualKey, shift, ctrl);
  const FKeyDef* def = host->Keys()[static_cast<std::size_t>(slot)];
  return {true, def != nullptr ? def->command : 0};
}

bool TranslateFunctionKey(QWidget* widget, int virtualKey, bool shift, bool ctrl) {
  KeyDecision decision = ClassifyFunctionKey(widget, virtualKey, shift, ctrl);
  if (decision.taken && decision.command != 0) {
    if (FunctionKeyHost* host = FindKeyHost(widget)) host->SendKeyCommand(virtualKey, decision.command);
  }
  return decision.taken;
}

bool TranslateFunctionKey(QWidget* widget, int virtualKey) {
  Qt::KeyboardModifiers modifiers = QGuiApplication::queryKeyboardModifiers();
  return TranslateFunctionKey(widget, virtualKey, modifiers.testFlag(Qt::ShiftModifier),
                              modifiers.testFlag(Qt::ControlModifier));
}
