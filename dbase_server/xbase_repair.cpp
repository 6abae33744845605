// Repairs of the xbase library (Debian's xbase64 3.1.2) for 64-bit Linux, where its
// xbLong is 64 bits wide while the files hold 32-bit numbers. Its GetLong and GetULong
// copy the four stored bytes into the low half of an eight-byte local and return all
// eight bytes, so the upper half is whatever the stack held: record counts, node numbers
// and record numbers read from a table or an index become garbage, appends seek to
// nowhere and index splits crash.
//
// The library calls these two members through its procedure linkage table, so the
// definitions below, which this library exports, take their place in every process that
// loads DVXDB: the dynamic linker finds DVXDB before the xbase library it depends on.
// The smoke test (tests/xbase64_smoke_test.cpp) reads counts back to show they are in
// force.
// The class is declared without a visibility of its own; the repaired members must be
// exported to take effect, whatever the build's default.
#pragma GCC visibility push(default)
#include <xbase64/xbase64.h>
#pragma GCC visibility pop

#include <cstdint>

#include "Qvtcom/base/byte_order.h"

xbLong xbXBase::GetLong(const char* p) {
  return static_cast<std::int32_t>(qvtcom::GetU32(reinterpret_cast<const unsigned char*>(p)));
}

xbULong xbXBase::GetULong(const char* p) { return qvtcom::GetU32(reinterpret_cast<const unsigned char*>(p)); }
