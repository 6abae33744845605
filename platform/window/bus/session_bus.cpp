#include "platform/window/bus/session_bus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusVirtualObject>
#include <cstdio>
#include <memory>

namespace qvtwin {

bool OfferOnSessionBus(QDBusVirtualObject* object, const char* service, const char* path, std::string* error) {
  std::unique_ptr<QDBusVirtualObject> owned(object);
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    const QString reason = bus.lastError().message();
    *error = "keine Verbindung zum Sitzungsbus" + (reason.isEmpty() ? std::string() : " (" + reason.toStdString() + ")");
    return false;
  }
  if (!bus.registerVirtualObject(QString::fromLatin1(path), owned.get())) {
    *error = std::string("das Objekt ") + path + " ist auf dem Sitzungsbus schon vergeben";
    return false;
  }
  // The bus calls the object until the program ends; it is never taken back.
  owned.release();
  if (!bus.registerService(QString::fromLatin1(service))) {
    *error = std::string("der Name ") + service + " ist auf dem Sitzungsbus nicht frei";
    return false;
  }
  return true;
}

void SayAutomationUnreachable(const char* program, const std::string& reason) {
  // The terminal takes UTF-8.
  constexpr char kUnreachableUtf8[] = "%s: Automation über den Sitzungsbus nicht erreichbar: %s.\n";
  std::fprintf(stderr, kUnreachableUtf8, program, reason.c_str());
}

}  // namespace qvtwin
