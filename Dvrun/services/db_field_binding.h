// The run time's side of a table server opened by DBOPEN: the factory that made it (the
// one that must free it), and the proxies through which the DBFIELD members of the
// script's record reach the table's fields. A proxy is a 16-byte field cell in the script
// arena in the form of a host field's proxy (machine/host_field.h); the member's first word holds
// the proxy's address. Bound fields know their place among the table's fields, so
// DBOFFSET, DBDIFF and DBPUTOFFSET step by field and stay inside the table's record; a
// host's field stands alone.
// The bindings are guarded by one lock: handles may be released from a host's thread.
// Internal to the run time.
#pragma once

#include <cstdint>

#include "Qvtcom/base/script_arena.h"

class DBFieldBase;
class DVDBServer;
class DVDBServerMgr;

namespace dvrun::internal {

// Binds the DBFIELD members of the record at `record` (described by the descriptor at
// `descriptor`) to the fields of the same name of `server`, and remembers `factory` as
// the server's maker. "Symbol not found " + name (code 5) for a member the table lacks;
// nothing stays bound then.
void BindServerRecord(DVDBServer* server, DVDBServerMgr* factory, SAddr record, SAddr descriptor);
// Remembers the factory of a server opened without a record binding.
void RememberServerFactory(DVDBServer* server, DVDBServerMgr* factory);
// The factory that made `server`, or null when the run time did not make it.
DVDBServerMgr* ServerFactory(DVDBServer* server);
// Forgets the server: its proxies stop naming its fields.
void ForgetServer(DVDBServer* server);

// The bound field `offset` fields after the one the proxy at `proxy` names. A run-time
// error when `proxy` is not a bound field's proxy ("Field value not available", code 6)
// or the field lies outside the table's record ("Index over-/underflow", code 2).
DBFieldBase* BoundFieldAtOffset(SAddr proxy, std::int32_t offset);
// The distance in fields from the field cell at `a` to the one at `b`: 0 for one cell;
// the difference of their places for two bound fields of one table; for two plain field
// values (not proxies) the distance in cells. Any other pair is a run-time error.
std::int32_t FieldDistance(SAddr a, SAddr b);

}  // namespace dvrun::internal
