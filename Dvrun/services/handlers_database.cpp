// Handlers of the database statements: DB rows of the handle table hold table servers
// (dvdb_server.h) that DBOPEN makes with the program's factory and DBATTACH borrows from
// the host; the other statements forward to the server and keep its status in the row,
// where DBERR reads it. A row without a server answers 9 and calls nothing. Servers the
// run time made are released through the factory that made them; a borrowed one is only
// let go of. DBOFFSET, DBDIFF and DBPUTOFFSET step through a table's fields by place
// (db_field_binding.h).
#include <array>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "Dvrun/loader/script_program.h"
#include "Dvrun/machine/builtin_call.h"
#include "Dvrun/machine/field_value.h"
#include "Dvrun/machine/handlers.h"
#include "Dvrun/machine/mac_error.h"
#include "Dvrun/machine/machine_internal.h"
#include "Dvrun/machine/object_registry.h"
#include "Dvrun/services/db_field_binding.h"
#include "Dvrun/tasks/handle_table.h"
#include "Qvtdb/fields/dbfield.h"
#include "Qvtdb/tables/dvdb_server.h"
#include "dvcommon/host_codes.h"

namespace dvrun::internal {

using dvcommon::Opcode;

namespace {

constexpr std::int32_t kDbStatusNoServer = DVDBServer::kNotProvided;
// Host call-back codes of the database statements.
// DBREAD takes at most this many key values (a key has at most 128 one-byte fields).
constexpr std::int32_t kDbMaxKeyValues = 128;
// Key values up to this many are handed to the server from the handler's own frame.
constexpr std::int32_t kDbKeyValuesInPlace = 8;

// The string in `cell` is released when the holder goes, whatever happens in between.
class DbStringArgument {
 public:
  explicit DbStringArgument(StackVal& cell) : cell_(cell) {}
  ~DbStringArgument() { cell_.string().Clear(); }
  DbStringArgument(const DbStringArgument&) = delete;
  DbStringArgument& operator=(const DbStringArgument&) = delete;
  std::string text() const { return std::string(cell_.string().View()); }

 private:
  StackVal& cell_;
};

DVDBServer* DbServerOfRow(std::int32_t row) { return static_cast<DVDBServer*>(Handles().GetHandle(row, kHandleDb)); }

// Closes a server the run time made and frees it through its own factory. The server is
// released even when its close fails; that failure then passes on.
void CloseAndReleaseServer(DVDBServer* server) {
  if (server == nullptr) return;
  DVDBServerMgr* factory = ServerFactory(server);
  std::exception_ptr failure;
  try {
    server->DVDBClose();
  } catch (...) {
    failure = std::current_exception();
  }
  ForgetServer(server);
  if (factory != nullptr) factory->ReleaseServer(server);
  if (failure) std::rethrow_exception(failure);
}

const bool kDbReleaserSet = [] {
  Handles().SetReleaser(kHandleDb, [](void* object) { CloseAndReleaseServer(static_cast<DVDBServer*>(object)); });
  return true;
}();

// The statements that forward to one server operation without arguments and keep its
// status: H is the only (pushed) argument.
template <typename Operation>
void ForwardToServer(Operation operation) {
  BuiltinCall call(1, false);
  const std::int32_t row = call.arg(1).integer;
  DVDBServer* server = DbServerOfRow(row);
  Handles().SetDbStatus(row, server != nullptr ? operation(*server) : kDbStatusNoServer);
}

template <typename Operation>
void ForwardWithNumber(Operation operation) {
  BuiltinCall call(2, false);
  const std::int32_t row = call.arg(1).integer;
  const std::int32_t number = call.arg(2).integer;
  DVDBServer* server = DbServerOfRow(row);
  Handles().SetDbStatus(row, server != nullptr ? operation(*server, number) : kDbStatusNoServer);
}

// Frees a DB row without touching its server.
void DetachRow(std::int32_t row) {
  Handles().SetDbAttached(row, 0);
  Handles().FreeHandle(row, kHandleDb);
}

CallMeBack* DbHostCallBack() { return g_machine.program != nullptr ? g_machine.program->host_callback() : nullptr; }

std::int32_t AskHostForObject(int code) {
  CallMeBack* host = DbHostCallBack();
  if (host == nullptr) return 0;
  const std::intptr_t object = host->Call(code, nullptr, nullptr);
  return static_cast<std::int32_t>(RegisterObject(ObjectKind::kHostObject, reinterpret_cast<void*>(object)));
}

}  // namespace

// -- opening and closing

template <> void Run<Opcode::kDBOPEN>() {
  (void)kDbReleaserSet;
  BuiltinCall call(3);
  call.result().integer = 0;
  DbStringArgument name(call.arg(1));
  const SAddr record = call.arg(2).pointer;
  const SAddr descriptor = call.arg(3).pointer;
  DVDBServerMgr* factory = g_machine.program != nullptr ? g_machine.program->db_server_manager() : nullptr;
  if (factory == nullptr) ThrowMacError(kTextInvalidObjectType, kErrInvalidObjectType, " (database factory)");
  DVDBServer* server = factory->CreateServer();
  if (server == nullptr) ThrowMacError(kTextOutOfResources, kErrOutOfResources);
  std::int32_t status = 0;
  try {
    RememberServerFactory(server, factory);
    status = server->DVDBOpen(name.text().c_str());
    // A table that did not open has no fields to bind; its status tells the script why.
    if (status == 0) BindServerRecord(server, factory, record, descriptor);
    const std::int32_t row = Handles().AllocHandleOf(server, kHandleDb);
    Handles().SetDbStatus(row, status);
    call.result().integer = row;
  } catch (...) {
    try {
      CloseAndReleaseServer(server);
    } catch (...) {
      // The open's own failure is the one the script sees.
    }
    throw;
  }
}

template <> void Run<Opcode::kDBATTACH>() {
  BuiltinCall call(1);
  call.result().integer = 0;
  DbStringArgument name(call.arg(1));
  const std::string text = name.text();
  CallMeBack* host = DbHostCallBack();
  auto* server = host != nullptr
                     ? reinterpret_cast<DVDBServer*>(host->Call(hostcode::kDatabase, const_cast<char*>(text.c_str()), nullptr))
                     : nullptr;
  if (server == nullptr) ThrowMacError(kTextDbAttachFailed, kErrDbAttachFailed, text);
  const std::int32_t row = Handles().AllocHandleOf(server, kHandleDb);
  Handles().SetDbAttached(row, 1);
  Handles().SetDbStatus(row, 0);
  call.result().integer = row;
}

template <> void Run<Opcode::kDBCLOSE>() {
  BuiltinCall call(1, false);
  const std::int32_t row = call.arg(1).integer;
  DVDBServer* server = DbServerOfRow(row);
  // A borrowed server stays open for its host.
  if (Handles().DbAttached(row) != 0) {
    DetachRow(row);
    return;
  }
  Handles().FreeHandle(row, kHandleDb);
  CloseAndReleaseServer(server);
}

template <> void Run<Opcode::kDBDETACH>() {
  BuiltinCall call(1, false);
  const std::int32_t row = call.arg(1).integer;
  Handles().CheckHandle(row, kHandleDb);
  DetachRow(row);
}

// -- reading and writing

template <> void Run<Opcode::kDBREAD>() {
  const std::int32_t count = Pushed().integer;  // the handle, the key number and the values
  const std::int32_t values = count - 2;
  if (values < 0 || values > kDbMaxKeyValues) ThrowMacError(kTextIndexRange, kErrIndexRange);
  const SAddr handle_cell = g_machine.sp - static_cast<SAddr>(values + 3) * static_cast<SAddr>(kCellSize);
  const SAddr first_value = handle_cell + 2 * static_cast<SAddr>(kCellSize);
  MoveStack(-std::int64_t{values} - 3);
  // The key values are released whatever the read does.
  struct ValueRelease {
    SAddr first;
    std::int32_t n;
    ~ValueRelease() {
      for (std::int32_t i = 0; i < n; ++i) Cell(first + static_cast<SAddr>(i) * static_cast<SAddr>(kCellSize)).string().Clear();
    }
  } release{first_value, values};
  const std::int32_t row = Cell(handle_cell).integer;
  const std::int32_t key_number = Cell(handle_cell + static_cast<SAddr>(kCellSize)).integer;
  DVDBServer* server = DbServerOfRow(row);
  // Servers take the key values as texts, not as the run time's cells. The texts move out
  // of the cells, which are released anyway; a key of a few values needs no heap.
  std::array<SString, kDbKeyValuesInPlace> in_place;
  std::vector<SString> on_heap;
  SString* texts = in_place.data();
  if (values > kDbKeyValuesInPlace) {
    on_heap.resize(static_cast<std::size_t>(values));
    texts = on_heap.data();
  }
  for (std::int32_t i = 0; i < values; ++i)
    texts[i] = std::move(Cell(first_value + static_cast<SAddr>(i) * static_cast<SAddr>(kCellSize)).string());
  Handles().SetDbStatus(row, server != nullptr ? server->DVDBRead(key_number, values, texts) : kDbStatusNoServer);
}

template <> void Run<Opcode::kDBWRITE>() { ForwardToServer([](DVDBServer& s) { return s.DVDBWrite(); }); }
template <> void Run<Opcode::kDBDEL>() { ForwardToServer([](DVDBServer& s) { return s.DVDBDelete(); }); }
template <> void Run<Opcode::kDBCLEAR>() { ForwardToServer([](DVDBServer& s) { return s.DVDBClear(); }); }
template <> void Run<Opcode::kDBUNLOCK>() { ForwardToServer([](DVDBServer& s) { return s.DVDBUnLock(); }); }
template <> void Run<Opcode::kDBTRANSON>() { ForwardToServer([](DVDBServer& s) { return s.DVDBTransOn(); }); }
template <> void Run<Opcode::kDBTRANSOFF>() { ForwardToServer([](DVDBServer& s) { return s.DVDBTransOff(); }); }
template <> void Run<Opcode::kDBLOCK>() { ForwardWithNumber([](DVDBServer& s, std::int32_t mode) { return s.DVDBLock(mode); }); }
template <> void Run<Opcode::kDBMOVE>() { ForwardWithNumber([](DVDBServer& s, std::int32_t steps) { return s.DVDBMove(steps); }); }

// -- status and information

template <> void Run<Opcode::kDBERR>() {
  BuiltinCall call(1);
  call.result().integer = Handles().DbStatus(call.arg(1).integer);
}

template <> void Run<Opcode::kDBLINKREC>() {
  BuiltinCall call(1);
  const std::int32_t row = call.arg(1).integer;
  DVDBServer* server = DbServerOfRow(row);
  if (server == nullptr) {
    Handles().SetDbStatus(row, kDbStatusNoServer);
    return;
  }
  std::int64_t link = 0;
  const std::int32_t status = server->DVDBGetRecordLink(&link);
  Handles().SetDbStatus(row, status);
  if (status != 0) return;
  char text[24];
  std::snprintf(text, sizeof text, "%" PRId64, link);
  call.result().string() = SString(text);
}

template <> void Run<Opcode::kDBRECTYPE>() {
  BuiltinCall call(1);
  const std::int32_t row = call.arg(1).integer;
  DVDBServer* server = DbServerOfRow(row);
  call.result().integer = server != nullptr ? server->DVDBGetRecordType() : 0;
  Handles().SetDbStatus(row, 0);
}

template <> void Run<Opcode::kDBOPTION>() {
  BuiltinCall call(3);
  DVDBServer* server = DbServerOfRow(call.arg(1).integer);
  call.result().integer = server != nullptr ? server->DVDBOption(call.arg(2).integer, call.arg(3).integer) : -1;
}

// -- factories and the host

template <> void Run<Opcode::kSETDBCB>() {
  BuiltinCall call(1);
  const std::int32_t id = call.arg(1).integer;
  DVDBServerMgr* replacement = nullptr;
  if (id != 0) {
    replacement = static_cast<DVDBServerMgr*>(ObjectFromId(static_cast<std::uint32_t>(id), ObjectKind::kServerManager));
    if (replacement == nullptr) ThrowMacError(kTextInvalidObjectType, kErrInvalidObjectType, " (database factory)");
  }
  ScriptProgram* program = g_machine.program;
  DVDBServerMgr* previous = program != nullptr ? program->db_server_manager() : nullptr;
  call.result().integer = static_cast<std::int32_t>(RegisterObject(ObjectKind::kServerManager, previous));
  if (program != nullptr) program->set_db_server_manager(replacement);
}

template <> void Run<Opcode::kDBGETAPP>() {
  BuiltinCall call(0);
  call.result().integer = AskHostForObject(hostcode::kApplication);
}

template <> void Run<Opcode::kDBGETFORM>() {
  BuiltinCall call(0);
  call.result().integer = AskHostForObject(hostcode::kForm);
}

// -- fields as arrays

template <> void Run<Opcode::kDBOFFSET>() {
  BuiltinCall call(2);
  DBFieldBase* field = BoundFieldAtOffset(call.arg(1).pointer, call.arg(2).integer);
  AssignFieldTextAt(ArenaAddr(call.result().bytes), FieldObjectText(*field));
}

template <> void Run<Opcode::kDBDIFF>() {
  BuiltinCall call(2);
  call.result().integer = FieldDistance(call.arg(1).pointer, call.arg(2).pointer);
}

template <> void Run<Opcode::kDBPUTOFFSET>() {
  BuiltinCall call(3, false);
  DbStringArgument source(call.arg(3));
  DBFieldBase* field = BoundFieldAtOffset(call.arg(1).pointer, call.arg(2).integer);
  AssignFieldObjectText(*field, call.arg(3).string());
}

}  // namespace dvrun::internal
