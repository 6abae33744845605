// Whether a person can answer: decided by the platform the application object runs on.
#include "platform/window/unattended.h"

#include <QGuiApplication>

namespace qvtwin {

bool PersonCanAnswer() {
  if (QGuiApplication::instance() == nullptr) return false;
  const QString platform = QGuiApplication::platformName();
  return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

}  // namespace qvtwin
