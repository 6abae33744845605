/*
 * Puts a program's automation object on the session bus and answers the calls that reach it.
 * OfferOnSessionBus registers the object at its path and then claims the service name; from then
 * on the bus hands each call to handleMessage, which answers the document name calls itself and
 * passes the rest to Answer. SessionBusWarmUp opens the same shared connection earlier on another
 * thread.
 */
#include "platform/window/bus/session_bus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <cstdio>
#include <memory>

namespace qvtwin {

bool DocumentAutomation::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
  if (message.interface() != interface_) return false;
  const QString member = message.member();
  if (member == QLatin1String("SetDocName") && message.arguments().size() == 1) {
    SetDocName(message.arguments().front().toString());
    connection.send(message.createReply());
    return true;
  }
  if (member == QLatin1String("DocName")) {
    connection.send(message.createReply(DocName()));
    return true;
  }
  // A SetDocName call without exactly one argument also ends up here.
  return Answer(message, connection);
}

bool OfferOnSessionBus(QDBusVirtualObject* object, const char* service, const char* path, std::string* error) {
  std::unique_ptr<QDBusVirtualObject> owned(object);
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    const QString reason = bus.lastError().message();
    *error = "keine Verbindung zum Sitzungsbus" + (reason.isEmpty() ? std::string() : " (" + reason.toStdString() + ")");
    return false;
  }
  // Until this succeeds, owned deletes the object on every early return.
  if (!bus.registerVirtualObject(QString::fromLatin1(path), owned.get())) {
    *error = std::string("das Objekt ") + path + " ist auf dem Sitzungsbus schon vergeben";
    return false;
  }
  // The bus calls the object until the program ends; it is never taken back.
  owned.release();
  // The name comes last, so a program that sees the service also finds its object. If the claim
  // fails, the object stays registered at its path.
  if (!bus.registerService(QString::fromLatin1(service))) {
    *error = std::string("der Name ") + service + " ist auf dem Sitzungsbus nicht frei";
    return false;
  }
  return true;
}

SessionBusWarmUp::SessionBusWarmUp() : thread_([] { (void)QDBusConnection::sessionBus().isConnected(); }) {}

SessionBusWarmUp::~SessionBusWarmUp() { thread_.join(); }

void SayAutomationUnreachable(const char* program, const std::string& reason) {
  // The terminal takes UTF-8.
  constexpr char kUnreachableUtf8[] = "%s: Automation über den Sitzungsbus nicht erreichbar: %s.\n";
  std::fprintf(stderr, kUnreachableUtf8, program, reason.c_str());
}

}  // namespace qvtwin
