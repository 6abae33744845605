// The table-server session: configuration, connection, logon, service ids and the
// connection commands. The connection is shared (shared_ptr) so that a thread inside a
// request keeps its socket alive while another thread ends the connection; the socket's
// own lock orders the requests.
#include "Qvtdb/tables/table_server_session.h"

#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "Qvtcom/comm/qvtsocketerror.h"
#include "Qvtcom/store/dynamic_factory.h"
#include "Qvtcom/store/persistent.h"
#include "Qvtcom/store/persistent_errors.h"
#include "Qvtcom/text/config_line.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/engine_errors.h"
#include "Qvtdb/files/file_functions.h"
#include "Qvtdb/tables/table_server_request_internal.h"
#include "platform/comm/message_auth.h"
#include "platform/files/c_stream.h"
#include "platform/files/native_path.h"
#include "platform/text/case_map.h"
#include "platform/text/codepage.h"

// TBLServConnect calls this before it looks at the connection, so the link is already installed
// even if the connect then fails.
void InstallTableServerClientLink();  // table_server_client.cpp

namespace {

// The mutex is not recursive: code that holds it must not call TBLServDisconnect,
// SharedTableServerConnection or DropTableServerConnection, which lock it themselves.
struct ClientSessionData {
  std::mutex mutex;  // guards every member
  // Null means no connection. A request works on its own copy of the pointer, so clearing this
  // member does not destroy a socket still in use.
  std::shared_ptr<SSocket> connection;
  SString host;
  SString port{"5342"};
  SString relativeMainPath;
  SString secret;
  std::int32_t noDelay = 0;
  double version = 0;
};

// Never destroyed: table objects of static lifetime may still close at process end.
ClientSessionData& ClientSessionState() {
  static ClientSessionData* session = new ClientSessionData;
  return *session;
}

// The error classes a server may send back; nothing else is created from its bytes.
constexpr const char* kSessionServerErrorClasses[] = {
    QVTError::kStoredName, QVTSocketError::kStoredName, QVTCommError::kStoredName,
    QVTFileError::kStoredName, QVTLFileError::kStoredName};

// German texts are written in UTF-8 here and travel as 1252.
SString SessionText1252(const char* utf8) {
  return SString(platform::FromUtf8(platform::CodePage::k1252, utf8).c_str());
}

// Gives 1 to 65535, or -1 for anything else: "0", "70000", an empty text and one that starts with
// a letter all end as -1.
int SessionPortNumber(const SString& port) {
  int value = 0;
  const char* text = port.GetData();
  const auto [end, error] = std::from_chars(text, text + std::strlen(text), value);
  return error == std::errc() && value > 0 && value < 65536 ? value : -1;
}

// Sends header and argument, reads one int32 answer (the connection commands).
std::int32_t SessionCommand(const char* failureText, SocketCmd header, const SString* argument,
                            bool answer) {
  // With answer false nothing is read, so the closing Flush in RunServerRequest is what sends the
  // bytes, and the result is 0.
  return qvtdb::RunServerRequest(failureText, [&](persistent_Socket& store) {
    store << header;
    if (argument != nullptr) store << *argument;
    std::int32_t value = 0;
    if (answer) store >> value;
    return value;
  });
}

// The store sends nothing here: greeting and logon line go over the socket directly, and the store
// holds the connection's lock so that no other request gets between them.
void SessionLogon(SSocket& socket, const SString& secret) {
  persistent_SafeSocket store(socket, tblproto::kRequestBufferSize);
  try {
    // The greeting has a fixed length and comes in one write: one read takes it whole.
    char greeting[tblproto::kGreetingLength + 2] = {};
    // Takes 21 bytes: the 19 of the greeting (5 of prefix, 14 hex digits) and CR LF at indexes 19
    // and 20.
    const std::size_t got = socket.Read(greeting, sizeof greeting);
    const std::size_t prefix = std::strlen(tblproto::kGreetingPrefix);
    const bool whole = got == sizeof greeting && greeting[tblproto::kGreetingLength] == '\r' &&
                       greeting[tblproto::kGreetingLength + 1] == '\n' &&
                       std::strncmp(greeting, tblproto::kGreetingPrefix, prefix) == 0;
    // A greeting of another form gets a proof of nothing, which the server refuses.
    const std::string challenge =
        whole ? std::string(greeting + prefix, tblproto::kGreetingLength - prefix) : "";
    // The proof is 64 hex digits, so with the tag and two colons the line has 70 characters plus
    // the instance number, which stays below kMaxLogonLine (100).
    const std::string line = std::string(tblproto::kLogonTag) + ":" +
                             std::to_string(qvtdb::InstanceCount()) + ":" +
                             tblproto::LogonProof(secret.GetData(), challenge);
    // A refusal does not show here, because the server answers the logon only by closing; the
    // version query in TBLServConnect is the first to notice.
    socket.WriteLine(line.c_str());
  } catch (const QVTSocketError&) {
    store.clear();
    TBLServDisconnect();
    throw QVTError("TBLServLogon(): connection failure");
  }
}

}  // namespace

bool ReadTBLClientConfig(const char* fileName) {
  std::string native;
  if (!platform::NativePath(fileName, &native).ok()) return false;
  std::FILE* file = platform::OpenNativeStream(native, "rb");
  if (file == nullptr) return false;
  // The switch below uses places in this array counted from 1 (TBLSERVER is 1, TBLSECRET is 5), so
  // a new keyword goes before nullptr and needs its own case; reordering means renumbering.
  static const char* const kKeywords[] = {"TBLSERVER", "TBLPORT", "TBLRELPATH", "TCPNODELAY",
                                          "TBLSECRET", nullptr};
  ClientSessionData& session = ClientSessionState();
  std::lock_guard<std::mutex> guard(session.mutex);
  // Only the port goes back to its default. Host, path, secret and the delay flag keep their
  // earlier values when the file has no line for them.
  session.port = "5342";
  bool server = false;
  char line[1024];
  while (std::fgets(line, sizeof line, file) != nullptr) {
    line[std::strcspn(line, "\r\n")] = 0;  // the line end is no part of a value
    int index = 0;
    const char* value = scanconline(kKeywords, line, index);
    switch (index) {
      case 1:
        session.host = value;
        server = true;
        break;
      case 2:
        session.port = value;
        break;
      case 3:
        session.relativeMainPath = VerifyPath(SString(value));
        break;
      case 4: {
        // Stays 0 when the value does not start with a number, which leaves the option off.
        int flag = 0;
        std::from_chars(value, value + std::strlen(value), flag);
        session.noDelay = flag;
        break;
      }
      case 5:
        session.secret = value;
        break;
      default:
        break;
    }
  }
  std::fclose(file);
  return server;
}

// Gives the configured host until TBLServConnect is called, then the host of the last attempt to
// connect, even one that failed.
int GetTBLServer(SString& host) {
  std::lock_guard<std::mutex> guard(ClientSessionState().mutex);
  host = ClientSessionState().host;
  return 0;
}

int GetTBLPort(SString& port) {
  std::lock_guard<std::mutex> guard(ClientSessionState().mutex);
  port = ClientSessionState().port;
  return 0;
}

int TBLServConnect(SString host, SString port) {
  if (!SSocketInit()) throw QVTError("Kann WinSock 2.0 nicht initialisieren");
  SetQVTDBClientFlag();
  InstallTableServerClientLink();
  ClientSessionData& session = ClientSessionState();
  std::unique_lock<std::mutex> guard(session.mutex);
  // Host and port are compared as text, case included, so another spelling of the same machine
  // counts as another server and throws. Nothing is sent to test whether the existing connection
  // still works.
  if (session.connection != nullptr) {
    if (std::strcmp(host.GetData(), session.host.GetData()) == 0 &&
        std::strcmp(port.GetData(), session.port.GetData()) == 0) {
      return 1;
    }
    throw QVTError((SString("Es existiert bereits Verbindung zu ") + session.host + ":" +
                    session.port + "!" + "\nVerbindung zu " + host + ":" + port +
                    SessionText1252(" nicht möglich"))
                       .GetData());
  }
  auto socket = std::make_shared<SSocket>();
  session.host = host;
  session.port = port;
  const int portNumber = SessionPortNumber(port);
  // The port test comes first, because -1 cast to uint16 would become port 65535.
  if (portNumber < 0 || socket->Connect(host.GetData(), static_cast<std::uint16_t>(portNumber)) != 0) {
    throw QVTError(
        (SString("Keine Verbindung zu ") + host + ":" + port + SessionText1252(" möglich")).GetData());
  }
  socket->SetTCPNoDelay(session.noDelay != 0);
  // Stored before the logon because SessionLogon ends a failed connection through
  // TBLServDisconnect, which closes only what it finds here.
  session.connection = socket;
  const SString secret = session.secret;
  // SessionLogon and DropTableServerConnection lock this mutex when they fail, so holding it any
  // longer would deadlock. The secret is copied above for the same reason: it may be read only
  // under the lock.
  guard.unlock();

  SessionLogon(*socket, secret);
  std::int32_t major = 0;
  std::int32_t minor = 0;
  try {
    // Not sent through RunServerRequest, which would replace the error by a fixed text; here the
    // original one reaches the caller.
    persistent_SafeSocket store(*socket, tblproto::kRequestBufferSize);
    store << SocketCmd{tblproto::kVersion, 0};
    store >> major >> minor;
  } catch (const QVTError&) {
    // A server that refused the logon has closed the connection.
    qvtdb::DropTableServerConnection(socket);
    throw;
  }
  guard.lock();
  // 0 and 7 give 0.7, the form kVersionCombinedRequests is written in. This holds for minor
  // numbers up to 9; 0 and 10 would give 1.0.
  session.version = major + minor * 0.1;
  return 1;
}

// Ends whatever connection is current, unlike DropTableServerConnection. The pointer is taken out
// under the lock and closed outside it, so a second call finds null and just returns 1.
int TBLServDisconnect() {
  ClientSessionData& session = ClientSessionState();
  std::shared_ptr<SSocket> socket;
  {
    std::lock_guard<std::mutex> guard(session.mutex);
    socket = std::move(session.connection);
  }
  if (socket != nullptr) socket->CloseHandle();
  return 1;
}

void TBLServLogoff() {
  std::shared_ptr<SSocket> socket = qvtdb::SharedTableServerConnection();
  if (socket == nullptr) return;
  try {
    {
      // The inner block ends the store, and with it the hold on the connection, before Close.
      // Flush is needed because no read follows that would send the logoff.
      persistent_SafeSocket store(*socket, tblproto::kRequestBufferSize);
      store << SocketCmd{tblproto::kLogoff, 0};
      store.Flush();
    }
    socket->Close();  // waits (a few seconds at most) for the server's close
  } catch (const QVTError&) {
    TBLServDisconnect();
    throw QVTError("TBLServLogoff(): connection failure");
  }
  qvtdb::DropTableServerConnection(socket);
}

std::int32_t TBLServiceRequest(SString name) {
  const std::int32_t id =
      SessionCommand("TBLServiceRequest(): connection failure",
                     SocketCmd{tblproto::kServiceRequest, tblproto::kServiceRequestWord}, &name,
                     true);
  // Thrown after the exchange is complete: inside the request body the same error would count as a
  // broken stream and end the connection.
  if (id == 0) throw QVTError("TBLServiceRequest(): cannot get service");
  return id;
}

void TBLServiceRelease(std::int32_t id) {
  // Without this test SessionCommand would throw, and a table closed after the logoff would fail.
  // A connection lost after the test still gives the "connection failure" error.
  if (qvtdb::SharedTableServerConnection() == nullptr) return;
  if (SessionCommand("TBLServiceRelease(): connection failure",
                     SocketCmd{tblproto::kServiceRelease, id}, nullptr, true) == 0) {
    throw QVTError("TBLServiceRelease(): cannot cancel service");
  }
}

namespace {

// The server sends no answer to these commands, so 1 means only that the name went out. When
// sending fails, RunServerRequest has already ended the connection.
int SessionSendUserName(std::int32_t command, const SString& name) {
  if (qvtdb::SharedTableServerConnection() == nullptr) return 0;
  try {
    SessionCommand("SetUserName(): connection failure", SocketCmd{command, 0}, &name, false);
    return 1;
  } catch (const QVTError&) {
    return 0;
  }
}

}  // namespace

int SetUserShortName(SString name) { return SessionSendUserName(tblproto::kUserShortName, name); }
int SetUserLongName(SString name) { return SessionSendUserName(tblproto::kUserLongName, name); }

double GetServerVersion() {
  std::lock_guard<std::mutex> guard(ClientSessionState().mutex);
  return ClientSessionState().version;
}

// False means the wait ended without the semaphore, so only a true result may be paired with
// TBLServTransOff. RunServerRequest does not take this semaphore; it holds back only callers that
// use it too.
bool TBLServTransOn(int milliseconds) {
  return qvtdb::TransactionSemaphore().Wait(platform::Milliseconds(milliseconds)) ==
         platform::WaitResult::kSignalled;
}

void TBLServTransOff() { [[maybe_unused]] const bool released = qvtdb::TransactionSemaphore().Release(1); }

namespace qvtdb {

// The raw pointer does not keep the socket alive; code that works with the connection while others
// may end it needs SharedTableServerConnection.
SSocket* TableServerConnection() { return SharedTableServerConnection().get(); }

namespace {
std::atomic<std::uint64_t> table_server_requests_sent{0};
}  // namespace

std::uint64_t TableServerRequestsSent() { return table_server_requests_sent.load(std::memory_order_relaxed); }

// Relaxed order is enough, since the number is only a count and no other data depends on it.
void CountTableServerRequest() { table_server_requests_sent.fetch_add(1, std::memory_order_relaxed); }

std::shared_ptr<SSocket> SharedTableServerConnection() {
  std::lock_guard<std::mutex> guard(ClientSessionState().mutex);
  return ClientSessionState().connection;
}

// The socket must not be null. If two threads fail on the same socket, the first drops it and the
// second finds another pointer or null and returns, so a connection made in between survives.
void DropTableServerConnection(const std::shared_ptr<SSocket>& socket) {
  ClientSessionData& session = ClientSessionState();
  std::shared_ptr<SSocket> dropped;
  {
    std::lock_guard<std::mutex> guard(session.mutex);
    if (session.connection != socket) return;
    dropped = std::move(session.connection);
  }
  dropped->CloseHandle();
}

SString ConfiguredRelativeMainPath() {
  std::lock_guard<std::mutex> guard(ClientSessionState().mutex);
  return ClientSessionState().relativeMainPath;
}

// Takes effect at the next logon; an existing connection is not affected.
void SetTableServerSecret(const SString& secret) {
  std::lock_guard<std::mutex> guard(ClientSessionState().mutex);
  ClientSessionState().secret = secret;
}

// Other read errors leave as QVTError, which RunServerRequest treats as a broken stream;
// ServerErrorReply tells it that the server itself reported the failure.
void ThrowServerErrorReply(persistent_store& store) {
  std::unique_ptr<persistent> object;
  try {
    object = persistent::load(store, kSessionServerErrorClasses);
  } catch (const QVTError& error) {
    // A class the protocol does not send: its bytes cannot be skipped, so the stream is
    // out of step; a readable header of another class is the server's unknown error.
    if (std::strcmp(error.ErrorText().GetData(), qvtcom::kObjectCreationError) != 0) throw;
    throw ServerErrorReply{QVTError("Unbekannter Fehler vom Server"), true};
  }
  const auto* error = dynamic_cast<const QVTError*>(object.get());
  // Copies only the QVTError part, so callers get a plain QVTError whichever listed class was
  // sent.
  throw ServerErrorReply{*error, false};
}

// For callers outside RunServerRequest: ServerErrorReply is not a QVTError, so their handlers
// would miss it.
void ThrowServerError(persistent_store& store) {
  try {
    ThrowServerErrorReply(store);
  } catch (const ServerErrorReply& reply) {
    throw QVTError(reply.error);
  }
}

}  // namespace qvtdb

namespace tblproto {

std::string LogonProof(const std::string& secret, const std::string& challenge) {
  std::string key = secret;
  // Secrets that differ only in case give the same proof. The cast to unsigned char keeps bytes
  // above 127 from turning negative where char is signed.
  for (char& c : key) c = static_cast<char>(platform::ToUpper1252(static_cast<unsigned char>(c)));
  return platform::HmacSha256Hex(key, challenge);
}

}  // namespace tblproto
