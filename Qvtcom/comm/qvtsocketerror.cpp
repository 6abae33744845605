// QVTSocketError and the table of socket error names: 10004, 10009, 10013, 10014,
// 10022, 10024, 10035-10071, 10091-10093 and 10101-10112, sorted by number.
#include "Qvtcom/comm/qvtsocketerror.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "Qvtcom/store/dynamic_factory.h"

namespace {

struct SocketErrorName {
  std::int32_t number;
  const char* name;
};

constexpr SocketErrorName kSocketErrorNames[] = {
    {10004, "WSAEINTR"},
    {10009, "WSAEBADF"},
    {10013, "WSAEACCES"},
    {10014, "WSAEFAULT"},
    {10022, "WSAEINVAL"},
    {10024, "WSAEMFILE"},
    {10035, "WSAEWOULDBLOCK"},
    {10036, "WSAEINPROGRESS"},
    {10037, "WSAEALREADY"},
    {10038, "WSAENOTSOCK"},
    {10039, "WSAEDESTADDRREQ"},
    {10040, "WSAEMSGSIZE"},
    {10041, "WSAEPROTOTYPE"},
    {10042, "WSAENOPROTOOPT"},
    {10043, "WSAEPROTONOSUPPORT"},
    {10044, "WSAESOCKTNOSUPPORT"},
    {10045, "WSAEOPNOTSUPP"},
    {10046, "WSAEPFNOSUPPORT"},
    {10047, "WSAEAFNOSUPPORT"},
    {10048, "WSAEADDRINUSE"},
    {10049, "WSAEADDRNOTAVAIL"},
    {10050, "WSAENETDOWN"},
    {10051, "WSAENETUNREACH"},
    {10052, "WSAENETRESET"},
    {10053, "WSAECONNABORTED"},
    {10054, "WSAECONNRESET"},
    {10055, "WSAENOBUFS"},
    {10056, "WSAEISCONN"},
    {10057, "WSAENOTCONN"},
    {10058, "WSAESHUTDOWN"},
    {10059, "WSAETOOMANYREFS"},
    {10060, "WSAETIMEDOUT"},
    {10061, "WSAECONNREFUSED"},
    {10062, "WSAELOOP"},
    {10063, "WSAENAMETOOLONG"},
    {10064, "WSAEHOSTDOWN"},
    {10065, "WSAEHOSTUNREACH"},
    {10066, "WSAENOTEMPTY"},
    {10067, "WSAEPROCLIM"},
    {10068, "WSAEUSERS"},
    {10069, "WSAEDQUOT"},
    {10070, "WSAESTALE"},
    {10071, "WSAEREMOTE"},
    {10091, "WSASYSNOTREADY"},
    {10092, "WSAVERNOTSUPPORTED"},
    {10093, "WSANOTINITIALISED"},
    {10101, "WSAEDISCON"},
    {10102, "WSAENOMORE"},
    {10103, "WSAECANCELLED"},
    {10104, "WSAEINVALIDPROCTABLE"},
    {10105, "WSAEINVALIDPROVIDER"},
    {10106, "WSAEPROVIDERFAILEDINIT"},
    {10107, "WSASYSCALLFAILURE"},
    {10108, "WSASERVICE_NOT_FOUND"},
    {10109, "WSATYPE_NOT_FOUND"},
    {10110, "WSA_E_NO_MORE"},
    {10111, "WSA_E_CANCELLED"},
    {10112, "WSAEREFUSED"},
};
// 6 single numbers and the runs 10035-10071, 10091-10093, 10101-10112.
static_assert(std::size(kSocketErrorNames) == 6 + 37 + 3 + 12);

constexpr bool SortedByNumber() {
  for (std::size_t i = 1; i < std::size(kSocketErrorNames); ++i) {
    if (kSocketErrorNames[i - 1].number >= kSocketErrorNames[i].number) return false;
  }
  return true;
}
static_assert(SortedByNumber());

std::string SocketErrorText(std::int32_t socketError, const char* where) {
  std::string text;
  if (where != nullptr) text.append(where).append(":");
  return text.append(QVTSocketError::SymbolicName(socketError));
}

dynamic::factory<QVTSocketError> socketErrorFactory;

}  // namespace

const char* QVTSocketError::SymbolicName(std::int32_t socketError) {
  const auto* end = std::end(kSocketErrorNames);
  const auto* it = std::lower_bound(
      std::begin(kSocketErrorNames), end, socketError,
      [](const SocketErrorName& entry, std::int32_t number) { return entry.number < number; });
  return it != end && it->number == socketError ? it->name : "Unknown Socket Error";
}

QVTSocketError::QVTSocketError() = default;

QVTSocketError::QVTSocketError(std::int32_t socketError, const char* where)
    : QVTError(SocketErrorText(socketError, where).c_str(), 0, socketError) {}
