// Fuzz target for the first lines of a table-server connection, over a real loopback TCP
// connection. The input's first byte picks the side:
//  even: the server reads the rest as the client's logon line (a line end is added), after
//        sending its greeting; the logon must be refused or accepted, and the connection
//        end, without a crash or a hang;
//  odd:  a client connects and reads the rest as what the server sends: the greeting line,
//        then the answer to its version request; the server's side then shuts its end, so
//        the client must end in a connection or a QVTError.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>

#include "Qvtcom/base/sstring.h"
#include "Qvtcom/comm/ssocket.h"
#include "Qvtcom/fuzz/fuzz_scratch.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/tables/table_server_session.h"
#include "table_server/server_shared.h"
#include "table_server/table_connection.h"

namespace {

constexpr platform::Milliseconds kLogonFuzzWait{5000};

SSocket& Listener() {
  static SSocket* listener = [] {
    if (!SSocketInit()) std::abort();
    auto* made = new SSocket();
    if (made->Bind(0, "127.0.0.1") != 0 || made->Listen(4) != 0) std::abort();
    return made;
  }();
  return *listener;
}

std::string Port() { return std::to_string(Listener().LocalPort()); }

void ServerReadsLogon(const std::string& line) {
  static tblserver::ServerShared* shared = [] {
    tblserver::ServerConfig config;
    config.data_root = qvtfuzz::ScratchFolder().string();
    config.secret = "fuzz";
    return new tblserver::ServerShared(config);
  }();
  SSocket client;
  if (client.Connect("127.0.0.1", Listener().LocalPort()) != 0) std::abort();
  SSocket served(Listener());
  if (!Listener().Accept(served, kLogonFuzzWait)) std::abort();
  const std::string sent = line + "\r\n";
  client.Write(sent.data(), sent.size());
  {
    tblserver::TableConnection connection(*shared, &served);
    connection.Run();
  }
  // The client goes first, so the server's side does not wait for it to close.
  client.CloseHandle();
}

void ClientReadsGreeting(const std::string& from_server) {
  std::thread server([&from_server] {
    SSocket served(Listener());
    if (!Listener().Accept(served, kLogonFuzzWait)) return;
    served.SetTimeout(kLogonFuzzWait);
    try {
      served.Write(from_server.data(), from_server.size());
    } catch (const QVTError&) {
      // The client gave up early.
    }
    served.Close();
  });
  try {
    TBLServConnect(SString("127.0.0.1"), SString(Port().c_str()));
  } catch (const QVTError&) {
    // A refused greeting or answer: the expected outcome for most inputs.
  }
  // Closing without the log-off lets the server's side see the end at once.
  TBLServDisconnect();
  server.join();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] % 2 == 0) {
    ServerReadsLogon(rest);
  } else {
    ClientReadsGreeting(rest);
  }
  return 0;
}
