#include "Morv/program/remote_bus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>

#include "Morv/program/remote_doc.h"
#include "platform/window/bus/session_bus.h"
#include "platform/window/text.h"

namespace morvprog {

namespace {

constexpr char kService[] = "de.qvt.Morv";
constexpr char kPath[] = "/Document";
constexpr char kInterface[] = "de.qvt.Morv.Document";

class RemoteDocumentObject : public QDBusVirtualObject {
 public:
  explicit RemoteDocumentObject(CMorvProgram& program) : document_(program) {}

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.interface() != QLatin1String(kInterface)) return false;
    const QString member = message.member();
    QDBusMessage reply;
    if (member == QLatin1String("SetDocName") && message.arguments().size() == 1) {
      document_.SetDocName(qvtwin::FromQString(message.arguments().front().toString()));
      reply = message.createReply();
    } else if (member == QLatin1String("DocName")) {
      reply = message.createReply(qvtwin::ToQString(document_.DocName()));
    } else if (member == QLatin1String("Edit")) {
      // Answered before the file opens: a box the opening shows must not hold the caller.
      connection.send(message.createReply(QVariant::fromValue<qint16>(0)));
      document_.Edit();
      return true;
    } else {
      return false;
    }
    connection.send(reply);
    return true;
  }

  QString introspect(const QString&) const override {
    return QStringLiteral(
        "<interface name=\"de.qvt.Morv.Document\">"
        "<method name=\"SetDocName\"><arg name=\"name\" type=\"s\" direction=\"in\"/></method>"
        "<method name=\"DocName\"><arg type=\"s\" direction=\"out\"/></method>"
        "<method name=\"Edit\"><arg type=\"n\" direction=\"out\"/></method>"
        "</interface>");
  }

 private:
  CMorvRemoteDoc document_;
};

}  // namespace

bool OfferRemoteDocument(CMorvProgram& program, std::string* error) {
  return qvtwin::OfferOnSessionBus(new RemoteDocumentObject(program), kService, kPath, error);
}

}  // namespace morvprog
