// One request over the table-server connection, as the session and the table operations
// send it: the connection's lock held by an ExchangeSocketStore for the whole exchange,
// reads capped at one frame, and one rule for failures: anything that leaves the stream
// out of step (a socket error, a short or malformed answer) ends the connection and is
// reported as the operation's "connection failure" text; a server's stored error object
// is read whole and thrown as a plain QVTError, and the connection stays.
#pragma once

#include <memory>
#include <utility>

#include "Qvtcom/comm/persistent_socket.h"
#include "Qvtcom/comm/ssocket.h"
#include "Qvtcom/store/persistent_stream.h"
#include "Qvtcom/store/persistent_errors.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/tables/table_server_exchange_internal.h"
#include "Qvtdb/tables/table_server_protocol.h"

namespace qvtdb {

// A server error object read whole from a status-0 answer (not a QVTError, so that the
// request's own catch cannot mistake it for a broken stream).
struct ServerErrorReply {
  QVTError error;
  bool out_of_step;  // the object's bytes could not be read past
};

std::shared_ptr<SSocket> SharedTableServerConnection();
// Ends the connection when it is still `socket` (another thread may have replaced it).
void DropTableServerConnection(const std::shared_ptr<SSocket>& socket);
// Counts one request sent (TableServerRequestsSent).
void CountTableServerRequest();
// Reads the error object that follows status 0 and throws ServerErrorReply.
[[noreturn]] void ThrowServerErrorReply(persistent_store& store);

// Runs body(store) as one exchange; see the file comment. failureText names the operation.
template <typename Body>
decltype(auto) RunServerRequest(const char* failureText, Body&& body) {
  std::shared_ptr<SSocket> socket = SharedTableServerConnection();
  if (socket == nullptr) throw QVTError(failureText);
  if (!socket->IsConnected()) {  // a send cut short left the stream out of step
    DropTableServerConnection(socket);
    throw QVTError(failureText);
  }
  CountTableServerRequest();
  try {
    ExchangeSocketStore store(*socket, tblproto::kRequestBufferSize);
    store.SetReadLimit(tblproto::kMaxFrameBytes);
    if constexpr (std::is_void_v<decltype(body(store))>) {
      body(store);
      store.Flush();
    } else {
      auto result = body(store);
      store.Flush();
      return result;
    }
  } catch (const ServerErrorReply& reply) {
    if (reply.out_of_step) DropTableServerConnection(socket);
    throw QVTError(reply.error);
  } catch (const QVTError&) {
    DropTableServerConnection(socket);
    throw QVTError(failureText);
  }
}

// A request without results that goes ahead of a table command in the same frame (a clear
// of the server's record buffer that the client put off): its header and handle.
struct LeadingRequest {
  bool present = false;
  SocketCmd header{};
  std::int32_t handle = 0;
};

// A table command: writes the header and the arguments (sendArgs), reads the status, sends
// the whole request again while the server answers "busy" (once: fails at once), throws the
// server's error object on status 0, and reads the results (readResults) otherwise. A
// leading request goes out first, in the same frame, and its answer comes first: only a
// server that never answers it "busy" and never fails it is sent one, so any other answer
// leaves the stream out of step.
template <typename SendArgs, typename ReadResults>
void RunTableCommand(const char* failureText, SocketCmd header, SendArgs&& sendArgs,
                     ReadResults&& readResults, bool once = false,
                     const LeadingRequest& leading = {}) {
  RunServerRequest(failureText, [&](persistent_Socket& store) {
    if (leading.present) store << leading.header << leading.handle;
    bool leadingAnswered = !leading.present;
    for (int busy = 0;; ++busy) {
      store << header;
      sendArgs(store);
      std::int32_t status = 0;
      if (!leadingAnswered) {
        store >> status;
        if (status != tblproto::kStatusOk) throw QVTError(qvtcom::kReadBeyondEof);
        leadingAnswered = true;
      }
      store >> status;
      // A "busy" answer carries nothing more: a request sent once fails on it as on a wait
      // that lasted too long (reading its results would wait for bytes that never come).
      if (status == tblproto::kStatusBusy && once)
        throw ServerErrorReply{QVTError(tblproto::kTransactionWaitText), false};
      if (status == tblproto::kStatusBusy) {
        if (busy >= tblproto::kMaxBusyAnswers)
          throw ServerErrorReply{QVTError(tblproto::kTransactionWaitText), false};
        store.SetReadLimit(tblproto::kMaxFrameBytes);
        CountTableServerRequest();
        continue;
      }
      if (status == tblproto::kStatusError) ThrowServerErrorReply(store);
      readResults(store);
      return;
    }
  });
}

}  // namespace qvtdb
