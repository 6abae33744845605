#include "platform/base/c_locale.h"

#include <locale.h>

namespace platform {

namespace {

// Made once and never freed: every scope of every thread shares it.
locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
  return c;
}

}  // namespace

CLocaleScope::CLocaleScope() {
  const locale_t c = CLocale();
  previous_ = c != locale_t(nullptr) ? static_cast<void*>(uselocale(c)) : nullptr;
}

CLocaleScope::~CLocaleScope() {
  if (previous_ != nullptr) uselocale(static_cast<locale_t>(previous_));
}

}  // namespace platform
