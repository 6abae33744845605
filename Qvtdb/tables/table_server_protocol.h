// The table-server protocol as both ends speak it. After the connection is made the
// server sends a greeting line and the client answers with its logon line; then every
// request is a header (command, service id: two little-endian int32) followed by its
// arguments in the binary object-store form, and every answer follows the command's
// reply form (the table commands: an int32 status first).
//
//   greeting  "QVT1 " + 14 hex digits of challenge, CR LF (19 characters)
//   logon     "QVTC:" + instance number + ":" + HMAC-SHA-256(secret, challenge) in hex, CR LF
//
// The secret is upper-cased first on both sides (configuration lines are read upper-case).
// A server that does not accept the logon closes the connection.
#pragma once

#include <cstdint>
#include <string>

#include "Qvtdb/export.h"

namespace tblproto {

enum Command : std::int32_t {
  kLogoff = 48,
  kServiceRequest = 49,
  kServiceRelease = 50,
  kRelativeMainPath = 51,
  kVersion = 52,
  kUserShortName = 53,
  kUserLongName = 54,
  kOpen = 1000,
  kClose = 1001,
  kClear = 1002,
  kDelete = 1003,
  kLock = 1004,
  kMove = 1005,
  kReadValues = 1006,
  kTransOn = 1007,
  kTransOff = 1008,
  kUnLock = 1009,
  kWrite = 1010,
  kUnLockApplication = 1011,
  kRead = 1012,
  kReadKeyPath = 1013,
  kDRead = 1014,
  kGetFree = 1015,
  kSetFree = 1016,
  kDWrite = 1017,
  kFileInfo = 1018,
  kNextDataRecord = 1019,
  kReIndexRecord = 1020,
  kRemoveIsamFile = 1021,
  kIsUniq = 1022,
  kClearFreeRecs = 1023,
  kReadNextWithFilter = 1024,
  kClearFilter = 1025,
  kAddFilter = 1026,
  kSetMinMaxKey = 1028,
  kReorgOpen = 1029,
  kRemoveFile = 1030,
  kQueryLockOwner = 1031,
  kQueryFileLocks = 1032,
  kGetStatusCounter = 1033,
  // Ends the transactions of a store on several tables at once: the handle of the first,
  // int32 commit (1) or take back (0), int32 count, then the count handles (the first
  // among them). Each table's transaction ends as with kTransOff, or is rolled back as
  // when its client's connection ends inside it.
  kTransOffUnit = 1034,
};

// The second header word of a service request.
inline constexpr std::int32_t kServiceRequestWord = 10;

// Reply status of the table commands.
inline constexpr std::int32_t kStatusError = 0;  // a stored error object follows
inline constexpr std::int32_t kStatusOk = 1;
inline constexpr std::int32_t kStatusBusy = 2;   // send the whole request again
// The most "busy" answers a client takes for one request (the server answers one after
// about 100 ms of waiting, and fails the request itself after its TRANSACTIONWAIT).
inline constexpr int kMaxBusyAnswers = 6000;
// The error of a request that waited too long for another client's transaction.
inline constexpr char kTransactionWaitText[] =
    "Wartezeit abgelaufen: Tabelle durch die Transaktion eines anderen Benutzers gesperrt";

inline constexpr int kDefaultPort = 5342;
inline constexpr std::size_t kRequestBufferSize = 8000;
inline constexpr std::size_t kGreetingLength = 19;
inline constexpr char kGreetingPrefix[] = "QVT1 ";
inline constexpr int kChallengeBytes = 7;
inline constexpr char kLogonTag[] = "QVTC";
// Longest logon line a server reads: tag, instance number, proof and separators.
inline constexpr std::size_t kMaxLogonLine = 100;
// The most bytes one answer or one request may carry after its header; every stored
// length is checked against what is left of it before anything is allocated.
inline constexpr std::int64_t kMaxFrameBytes = 4 * 1024 * 1024;
// The server version this implementation reports: 0.6 (status counters available), 0.7
// (a Clear is never answered "busy" and takes no lock, and a table object holds record
// locks only through Lock: a client may send a Clear in the frame of the table's next
// request, and leave out UnLocks of a table it never locked).
inline constexpr std::int32_t kVersionMajor = 0;
inline constexpr std::int32_t kVersionMinor = 7;
// The first server version of that agreement, as GetServerVersion reports it.
inline constexpr double kVersionCombinedRequests = 0.7;

// The proof of a logon: HMAC-SHA-256 of the challenge under the upper-cased secret.
QVTDB_API std::string LogonProof(const std::string& secret, const std::string& challenge);

}  // namespace tblproto
