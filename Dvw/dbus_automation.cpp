/*
 * Answers calls from the session bus by passing them on to one automation document of the main
 * frame. The document name goes through two overrides of the base class, while Run, CreateView and
 * Quit are told apart by member name in Answer, which sends the reply itself. The introspection
 * text is written by hand, so a change to Answer has to be made there too.
 */
#include "Dvw/dbus_automation.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>

#include "Dvw/dvw_doc.h"
#include "Dvw/main_frame.h"
#include "platform/window/bus/session_bus.h"

namespace {

constexpr char kService[] = "de.qvt.DVW";
constexpr char kPath[] = "/Makro";
constexpr char kInterface[] = "de.qvt.DVW.Makro";

class AutomationObject : public qvtwin::DocumentAutomation {
 public:
  explicit AutomationObject(CDVWDoc& document) : DocumentAutomation(kInterface), document_(document) {}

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
  void SetDocName(const QString& name) override { document_.SetDocName(name.toStdString()); }
  QString DocName() override { return QString::fromStdString(document_.DocName()); }

  bool Answer(const QDBusMessage& message, const QDBusConnection& connection) override {
    const QString member = message.member();
    if (member == QLatin1String("Run")) {
      // The cast to qint16 gives the reply the D-Bus type n, as the introspection text declares
      // it.
      connection.send(message.createReply(QVariant::fromValue<qint16>(document_.Run())));
    } else if (member == QLatin1String("CreateView")) {
      document_.CreateView();
      connection.send(message.createReply());
    } else if (member == QLatin1String("Quit")) {
      connection.send(message.createReply());
      // Queued, so this handler returns to the event loop before the quit runs.
      QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    } else {
      return false;
    }
    return true;
  }

  CDVWDoc& document_;
};

}  // namespace

bool RegisterDvwAutomation(CMainFrame& frame, std::string* error) {
  return qvtwin::OfferOnSessionBus(new AutomationObject(frame.NewAutomationDocument()), kService, kPath, error);
}
