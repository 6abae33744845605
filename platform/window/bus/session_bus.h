// Offering a program's automation object on the caller's own session bus. The object
// answers the calls of its interface itself (QDBusVirtualObject); the bus keeps it until
// the program ends. No bus, or a name another program holds, is said in German and
// leaves the program running without automation.
#pragma once

#include <QDBusVirtualObject>
#include <QString>
#include <string>
#include <thread>

namespace qvtwin {

// An automation object whose interface names its document (SetDocName, DocName) and
// adds calls of its own. Calls of other interfaces are left to the bus.
class DocumentAutomation : public QDBusVirtualObject {
 public:
  explicit DocumentAutomation(const char* interfaceName) : interface_(QString::fromLatin1(interfaceName)) {}

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) final;

 protected:
  virtual void SetDocName(const QString& name) = 0;
  virtual QString DocName() = 0;
  // The interface's own calls: sends the reply and answers true, or false for a member
  // it does not know.
  virtual bool Answer(const QDBusMessage& message, const QDBusConnection& connection) = 0;

 private:
  QString interface_;
};

// Registers `object` (taken over) at `path` and claims `service`; false with the reason
// when the session bus cannot be reached or the name is taken.
bool OfferOnSessionBus(QDBusVirtualObject* object, const char* service, const char* path, std::string* error);

// Connects to the session bus on a thread of its own while the program builds its first
// window, so that neither the window (a menu bar asks the bus whether the desktop shows
// menus outside the window) nor the automation offered later waits for the connection.
// The destructor waits for the thread. REQUIRES: made after the QApplication, and gone
// before it.
class SessionBusWarmUp {
 public:
  SessionBusWarmUp();
  ~SessionBusWarmUp();
  SessionBusWarmUp(const SessionBusWarmUp&) = delete;
  SessionBusWarmUp& operator=(const SessionBusWarmUp&) = delete;

 private:
  std::thread thread_;
};

// Says once, on the standard error stream, that the program's automation cannot be
// reached, and why.
void SayAutomationUnreachable(const char* program, const std::string& reason);

}  // namespace qvtwin
