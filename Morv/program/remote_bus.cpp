/*
 * Puts a document on the session bus through which another program names a design file and has it
 * opened. SetDocName and DocName pass their text on to a CMorvRemoteDoc, while Edit is picked out
 * of the raw message so that its reply can leave first. Edit opens the name stored last, so the
 * caller sets the name before it.
 */
#include "Morv/program/remote_bus.h"

#include <QDBusConnection>
#include <QDBusMessage>

#include "Morv/program/remote_doc.h"
#include "platform/window/bus/session_bus.h"
#include "platform/window/text.h"

namespace morvprog {

namespace {

constexpr char kService[] = "de.qvt.Morv";
constexpr char kPath[] = "/Document";
constexpr char kInterface[] = "de.qvt.Morv.Document";

class RemoteDocumentObject : public qvtwin::DocumentAutomation {
 public:
  // The document keeps a reference to the program, which must outlive this object.
  explicit RemoteDocumentObject(CMorvProgram& program) : DocumentAutomation(kInterface), document_(program) {}

  QString introspect(const QString&) const override {
    // The declared types must match the replies: "n" is the 16-bit integer that Answer sends as
    // qint16.
    return QStringLiteral(
        "<interface name=\"de.qvt.Morv.Document\">"
        "<method name=\"SetDocName\"><arg name=\"name\" type=\"s\" direction=\"in\"/></method>"
        "<method name=\"DocName\"><arg type=\"s\" direction=\"out\"/></method>"
        "<method name=\"Edit\"><arg type=\"n\" direction=\"out\"/></method>"
        "</interface>");
  }

 private:
  void SetDocName(const QString& name) override { document_.SetDocName(qvtwin::FromQString(name)); }
  QString DocName() override { return qvtwin::ToQString(document_.DocName()); }

  bool Answer(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.member() != QLatin1String("Edit")) return false;
    // Answered before the file opens: a box the opening shows must not hold the caller.
    connection.send(message.createReply(QVariant::fromValue<qint16>(0)));
    document_.Edit();
    return true;
  }

  CMorvRemoteDoc document_;
};

}  // namespace

bool OfferRemoteDocument(CMorvProgram& program, std::string* error) {
  return qvtwin::OfferOnSessionBus(new RemoteDocumentObject(program), kService, kPath, error);
}

}  // namespace morvprog
