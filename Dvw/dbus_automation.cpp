#include "Dvw/dbus_automation.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>

#include "Dvw/dvw_doc.h"
#include "Dvw/main_frame.h"
#include "platform/window/bus/session_bus.h"

namespace {

constexpr char kService[] = "de.qvt.DVW";
constexpr char kPath[] = "/Makro";
constexpr char kInterface[] = "de.qvt.DVW.Makro";

class AutomationObject : public QDBusVirtualObject {
 public:
  explicit AutomationObject(CDVWDoc& document) : document_(document) {}

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.interface() != QLatin1String(kInterface)) return false;
    const QString member = message.member();
    QDBusMessage reply;
    if (member == QLatin1String("SetDocName") && message.arguments().size() == 1) {
      document_.SetDocName(message.arguments().front().toString().toStdString());
      reply = message.createReply();
    } else if (member == QLatin1String("DocName")) {
      reply = message.createReply(QString::fromStdString(document_.DocName()));
    } else if (member == QLatin1String("Run")) {
      reply = message.createReply(QVariant::fromValue<qint16>(document_.Run()));
    } else if (member == QLatin1String("CreateView")) {
      document_.CreateView();
      reply = message.createReply();
    } else if (member == QLatin1String("Quit")) {
      reply = message.createReply();
      QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    } else {
      return false;
    }
    connection.send(reply);
    return true;
  }

  QString introspect(const QString&) const override {
    return QStringLiteral(
        "<interface name=\"de.qvt.DVW.Makro\">"
        "<method name=\"SetDocName\"><arg name=\"name\" type=\"s\" direction=\"in\"/></method>"
        "<method name=\"DocName\"><arg type=\"s\" direction=\"out\"/></method>"
        "<method name=\"Run\"><arg type=\"n\" direction=\"out\"/></method>"
        "<method name=\"CreateView\"/>"
        "<method name=\"Quit\"/>"
        "</interface>");
  }

 private:
  CDVWDoc& document_;
};

}  // namespace

bool RegisterDvwAutomation(CMainFrame& frame, std::string* error) {
  return qvtwin::OfferOnSessionBus(new AutomationObject(frame.NewAutomationDocument()), kService, kPath, error);
}
