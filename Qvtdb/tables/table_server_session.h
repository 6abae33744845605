// The client side of the table-server connection: the client configuration file
// "TBLCLI.CFG", connecting and logging on, the version query, service ids for opened
// tables, the user names, logging off, and the process semaphore that brackets sequences
// of requests. The table operations over the connection are table_server_client.cpp.
//
// One connection per process. Any thread may issue requests: each request holds the
// connection's lock (persistent_SafeSocket) from its first byte to the last byte of its
// answer. A socket failure in any request ends the connection before the error is thrown,
// so the next request finds none and says so; a server's refusal keeps it.
#pragma once

#include <cstdint>

#include "Qvtcom/base/sstring.h"
#include "Qvtdb/export.h"

class SSocket;
class persistent_store;

// Reads the configuration file when it exists (else changes nothing and returns false):
// the port becomes "5342", then every line is applied ("TBLSERVER", "TBLPORT",
// "TBLRELPATH", "TCPNODELAY", and "TBLSECRET", the logon secret). True when a
// "TBLSERVER" line was found.
QVTDB_API bool ReadTBLClientConfig(const char* fileName);
QVTDB_API int GetTBLServer(SString& host);
QVTDB_API int GetTBLPort(SString& port);

// Connects and logs on; 1, or throws QVTError. A second call with the same host and port
// keeps the connection; another host or port throws and keeps the first.
QVTDB_API int TBLServConnect(SString host, SString port);
// Closes the handle without shutdown and forgets the connection; 1.
QVTDB_API int TBLServDisconnect();
// Sends the logoff, waits for the server to close and forgets the connection.
QVTDB_API void TBLServLogoff();

// The service id for a name (QVTError "TBLServiceRequest(): cannot get service" on 0).
QVTDB_API std::int32_t TBLServiceRequest(SString name);
// Gives the id back; nothing without a connection.
QVTDB_API void TBLServiceRelease(std::int32_t id);
// 1 when sent; 0 without a connection or when the send failed.
QVTDB_API int SetUserShortName(SString name);
QVTDB_API int SetUserLongName(SString name);
QVTDB_API double GetServerVersion();

// The process's gate around sequences of requests.
QVTDB_API bool TBLServTransOn(int milliseconds);
QVTDB_API void TBLServTransOff();

namespace qvtdb {

// The connection, or null when there is none.
QVTDB_API SSocket* TableServerConnection();
// The relative main path that the configuration named ("" without one).
QVTDB_API SString ConfiguredRelativeMainPath();
// Sets the logon secret (normally read from the configuration file).
QVTDB_API void SetTableServerSecret(const SString& secret);
// The requests this process has sent to the table server so far, each a round trip (a
// request sent again after "busy" counts again): what benchmarks count per operation.
QVTDB_API std::uint64_t TableServerRequestsSent();

// Reads the stored error object of a status-0 answer and throws it as a plain QVTError
// with its text, class, system error number and code. Only the error classes of the
// protocol are created; any other object gives QVTError "Unbekannter Fehler vom Server".
[[noreturn]] QVTDB_API void ThrowServerError(persistent_store& store);

}  // namespace qvtdb
