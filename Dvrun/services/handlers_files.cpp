// Handlers of the file, stream and pipe instructions: OPEN, SETFILEHANDLE, SEEK, CLOSE,
// FILESIZE, EOF, FILEPOS, LOCK, UNLOCK, PIPEOPEN, PIPECLOSE, and the line input and binary transfers
// through the task's current I/O object. File rows hold SigIOObj pointers.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "Dvrun/machine/builtin_call.h"
#include "Dvrun/machine/handlers.h"
#include "Dvrun/machine/mac_error.h"
#include "Dvrun/machine/mac_task.h"
#include "Dvrun/machine/machine_internal.h"
#include "Dvrun/services/mac_comm.h"
#include "Dvrun/services/mac_file.h"
#include "Dvrun/services/mac_stream.h"
#include "Dvrun/services/std_stream.h"
#include "Dvrun/tasks/handle_table.h"
#include "Qvtcom/base/c_numbers.h"
#include "Qvtdb/engine_errors.h"
#include "Qvtdb/files/file_functions.h"
#include "Qvtdb/files/script_file_functions.h"

namespace dvrun::internal {

using dvcommon::Opcode;

namespace {

constexpr int kFileShareAll = 64;
constexpr std::int32_t kFileErrorNotFound = 10;
constexpr int kNameKindPlainFile = 1;
constexpr int kNameKindSerialPort = 3;

SigIOObj& FileIoObject() {
  MacTask* task = g_machine.task;
  if (task == nullptr || task->io_object == nullptr) return StdStream();
  return *task->io_object;
}

SigIOObj* FileRowObject(std::int32_t row) {
  return static_cast<SigIOObj*>(Handles().GetHandle(row, kHandleFile));
}

// What CLOSE, PIPECLOSE and the end of the owner task do to a File row's object. A pipe
// is only released: other tasks may still hold it.
void CloseFileObject(SigIOObj* io) {
  if (auto* pipe = dynamic_cast<MacPipe*>(io)) {
    ReleasePipe(pipe);
    return;
  }
  std::unique_ptr<SigIOObj> owned(io);
  io->Flush();
}

// A task whose current I/O object is closed falls back to "STDIO".
void ForgetIoObject(SigIOObj* io) {
  if (g_machine.task != nullptr && g_machine.task->io_object == io) g_machine.task->io_object = nullptr;
}

void CloseFileRow(std::int32_t row) {
  SigIOObj* io = FileRowObject(row);
  Handles().FreeHandle(row, kHandleFile);
  ForgetIoObject(io);
  CloseFileObject(io);
}

MacFile& DiskFileOf(std::int32_t row) {
  auto* file = dynamic_cast<MacFile*>(FileRowObject(row));
  if (file == nullptr) ThrowMacError(kTextResourceBadType, kErrInvalidObjectType, "disk file");
  return *file;
}

std::string FileArgText(StackVal& cell) {
  std::string text(cell.string().View());
  return text;
}

// OPEN of a plain file: a missing file is created, then opened the same way.
void OpenDiskFile(MacFile& file, const std::string& name, std::int32_t buffer_size) {
  try {
    file.Open(name.c_str(), kFileShareAll, buffer_size);
  } catch (const QVTFileError& e) {
    if (e.ErrorCode() != kFileErrorNotFound) throw;
    FileCreate(name.c_str());
    file.Open(name.c_str(), kFileShareAll, buffer_size);
  }
}

const bool kFileReleasersSet = [] {
  Handles().SetReleaser(kHandleFile, [](void* object) { CloseFileObject(static_cast<SigIOObj*>(object)); });
  return true;
}();

}  // namespace

// -- opening, positioning and closing

template <> void Run<Opcode::kOPEN>() {
  (void)kFileReleasersSet;
  BuiltinCall call(3);
  std::string name = FileArgText(call.arg(1));
  SString delimiter = call.arg(2).string();
  std::int32_t size = call.arg(3).integer;
  call.arg(1).string().Clear();
  call.arg(2).string().Clear();
  int kind = ParseFilenameSpecial(SString(name.c_str(), static_cast<int>(name.size())));
  if (kind == kNameKindSerialPort) {
    auto* port = new MacComm;
    std::int32_t row = Handles().AllocHandleOf(static_cast<SigIOObj*>(port), kHandleFile);
    port->Open(SString(name.c_str(), static_cast<int>(name.size())));
    if (!port->IsOpen()) {
      Handles().FreeHandle(row, kHandleFile);
      delete port;
      ThrowMacError(kTextFileNotFound, kErrFileNotFound, name);
    }
    port->SetDelimiter(delimiter);
    call.result().integer = row;
    return;
  }
  // Sockets and pipes are no files: pipes are opened with PIPEOPEN.
  if (kind != kNameKindPlainFile) ThrowMacError(kTextFileNotFound, kErrFileNotFound, name);
  auto* file = new MacFile;
  std::int32_t row = Handles().AllocHandleOf(static_cast<SigIOObj*>(file), kHandleFile);
  try {
    OpenDiskFile(*file, name, size);
    file->SetDelimiter(delimiter);
  } catch (...) {
    // A failed open leaves no row behind.
    Handles().FreeHandle(row, kHandleFile);
    delete file;
    throw;
  }
  call.result().integer = row;
}

template <> void Run<Opcode::kSETFILEHANDLE>() { g_machine.task->io_object = FileRowObject(Accumulator().integer); }

template <> void Run<Opcode::kSEEK>() {
  BuiltinCall call(2, false);
  SigIOObj* io = FileRowObject(call.arg(1).integer);
  io->Flush();
  io->Seek(call.arg(2).long_integer);
}

template <> void Run<Opcode::kCLOSE>() {
  BuiltinCall call(1, false);
  CloseFileRow(call.arg(1).integer);
}

template <> void Run<Opcode::kFILESIZE>() {
  BuiltinCall call(1);
  call.result().long_integer = FileRowObject(call.arg(1).integer)->FileSize();
}

template <> void Run<Opcode::kEOF>() {
  BuiltinCall call(1);
  std::int32_t row = call.arg(1).integer;
  call.result().integer = row == -1 ? StdStream().AtEnd() : FileRowObject(row)->AtEnd();
}

template <> void Run<Opcode::kFILEPOS>() {
  BuiltinCall call(1);
  call.result().long_integer = DiskFileOf(call.arg(1).integer).FilePos();
}

// LOCK and UNLOCK take and give up the whole-file lock for the task's lock owner.
template <> void Run<Opcode::kLOCK>() {
  BuiltinCall call(1);
  call.result().integer = DiskFileOf(call.arg(1).integer).FLock(g_machine.task->lock_owner.get());
}

template <> void Run<Opcode::kUNLOCK>() {
  BuiltinCall call(1);
  call.result().integer = DiskFileOf(call.arg(1).integer).FUnlock(g_machine.task->lock_owner.get());
}

template <> void Run<Opcode::kPIPEOPEN>() {
  BuiltinCall call(1);
  std::string name = FileArgText(call.arg(1));
  call.arg(1).string().Clear();
  MacPipe* pipe = OpenPipe(name);
  try {
    call.result().integer = Handles().AllocHandleOf(static_cast<SigIOObj*>(pipe), kHandleFile);
  } catch (...) {
    ReleasePipe(pipe);
    throw;
  }
}

template <> void Run<Opcode::kPIPECLOSE>() {
  BuiltinCall call(1, false);
  CloseFileRow(call.arg(1).integer);
}

// -- line input: the target's address in the accumulator, a scratch string above it

namespace {

SString& InputScratch() { return Cell(g_machine.sp + kCellSize).string(); }

// The address of the variable a line input stores into, `size` bytes checked.
SAddr InputAddress(std::uint32_t size) {
  return CheckedTransferData(static_cast<SAddr>(Accumulator().integer), size);
}

// A line without digits leaves the variable as it was.
std::int64_t ScanLong(const char* text, std::int64_t unchanged) {
  bool found = false;
  const std::int64_t value = qvtcom::ParseCLong(text, &found);
  return found ? value : unchanged;
}

}  // namespace

#define DVRUN_INPUT_REQUEST(TYPE)                                   \
  template <> void Run<Opcode::kINRQ##TYPE>() {                     \
    SString& scratch = Cell(g_machine.sp + kCellSize).MakeString(); \
    FileIoObject().InputRequest(scratch);                           \
  }
DVRUN_INPUT_REQUEST(CHAR)
DVRUN_INPUT_REQUEST(INT)
DVRUN_INPUT_REQUEST(LONG)
DVRUN_INPUT_REQUEST(REAL)
#undef DVRUN_INPUT_REQUEST

template <> void Run<Opcode::kINCPCHAR>() {
  SString& line = InputScratch();
  FileIoObject().InputComplete(line);
  WriteData<std::int8_t>(InputAddress(1), static_cast<std::int8_t>(line.GetData()[0]));
  line.Clear();
}
template <> void Run<Opcode::kINCPINT>() {
  SString& line = InputScratch();
  FileIoObject().InputComplete(line);
  WriteData<std::int32_t>(InputAddress(4), qvtcom::ParseCInt(line.GetData()));
  line.Clear();
}
template <> void Run<Opcode::kINCPLONG>() {
  SString& line = InputScratch();
  FileIoObject().InputComplete(line);
  SAddr target = InputAddress(8);
  WriteData<std::int64_t>(target, ScanLong(line.GetData(), ReadData<std::int64_t>(target)));
  line.Clear();
}
template <> void Run<Opcode::kINCPREAL>() {
  SString& line = InputScratch();
  FileIoObject().InputComplete(line);
  WriteData<double>(InputAddress(8), qvtcom::ParseCDouble(line.GetData()));
  line.Clear();
}

namespace {
SString& InputTarget() {
  SString& s = *reinterpret_cast<SString*>(
      g_machine.arena + CheckedTransferData(static_cast<SAddr>(Accumulator().integer), sizeof(SString)));
  CheckScriptString(s);
  return s;
}
}  // namespace

template <> void Run<Opcode::kINRQSTRING>() { FileIoObject().InputRequest(InputTarget()); }
template <> void Run<Opcode::kINCPSTRING>() { FileIoObject().InputComplete(InputTarget()); }

// -- binary transfers: WRRQ/RERQ take the pushed count and the address, leaving the
// count in the accumulator and the address in the cell above for the completion

namespace {

struct Transfer {
  SAddr address;
  std::int32_t count;
};

Transfer TakeTransferRequest() {
  Transfer t{static_cast<SAddr>(Accumulator().integer), Pushed().integer};
  MoveStack(-1);
  return t;
}

Transfer TransferCompletion() {
  return {static_cast<SAddr>(Cell(g_machine.sp + kCellSize).integer), Accumulator().integer};
}

char* TransferBytes(const Transfer& t, std::int32_t size) {
  std::int64_t n = std::int64_t{t.count} * size;
  if (n < 0 || n > INT32_MAX) ThrowMacError(kTextIndexRange, kErrIndexRange);
  return g_machine.arena + CheckedTransferData(t.address, static_cast<std::uint32_t>(n));
}

SString& TransferString(const Transfer& t) {
  SString& s = *reinterpret_cast<SString*>(g_machine.arena + CheckedTransferData(t.address, sizeof(SString)));
  CheckScriptString(s);
  return s;
}

// The first `count` characters of the STRING a transfer names (none for a count below
// 0, no more than it holds), checked to lie inside the arena before an I/O object reads
// them.
struct TransferText {
  const char* data;
  std::int32_t n;
};
TransferText TransferWrittenText(const Transfer& t) {
  SString& s = TransferString(t);
  std::int32_t n = std::clamp(t.count, 0, s.Len());
  if (n == 0) return {nullptr, 0};
  SAddr chars = static_cast<SAddr>(s.GetData() - g_machine.arena);
  return {g_machine.arena + CheckedTransferData(chars, static_cast<std::uint32_t>(n)), n};
}

}  // namespace

#define DVRUN_BINARY_TRANSFERS(TYPE, SIZE)                                         \
  template <> void Run<Opcode::kWRRQ##TYPE>() {                                    \
    Transfer t = TakeTransferRequest();                                            \
    FileIoObject().WriteRequest(TransferBytes(t, SIZE), t.count * SIZE);           \
  }                                                                                \
  template <> void Run<Opcode::kWRCP##TYPE>() {                                    \
    Transfer t = TransferCompletion();                                             \
    FileIoObject().WriteComplete(TransferBytes(t, SIZE), t.count * SIZE);          \
  }                                                                                \
  template <> void Run<Opcode::kRERQ##TYPE>() {                                    \
    Transfer t = TakeTransferRequest();                                            \
    FileIoObject().ReadRequest(TransferBytes(t, SIZE), t.count * SIZE);            \
  }                                                                                \
  template <> void Run<Opcode::kRECP##TYPE>() {                                    \
    Transfer t = TransferCompletion();                                             \
    FileIoObject().ReadComplete(TransferBytes(t, SIZE), t.count * SIZE);           \
  }
DVRUN_BINARY_TRANSFERS(CHAR, 1)
DVRUN_BINARY_TRANSFERS(INT, 4)
DVRUN_BINARY_TRANSFERS(LONG, 8)
DVRUN_BINARY_TRANSFERS(REAL, 8)
#undef DVRUN_BINARY_TRANSFERS

template <> void Run<Opcode::kWRRQSTRING>() {
  TransferText text = TransferWrittenText(TakeTransferRequest());
  FileIoObject().WriteRequest(text.data, text.n);
}
template <> void Run<Opcode::kWRCPSTRING>() {
  TransferText text = TransferWrittenText(TransferCompletion());
  FileIoObject().WriteComplete(text.data, text.n);
}
template <> void Run<Opcode::kRERQSTRING>() {
  Transfer t = TakeTransferRequest();
  SString& s = TransferString(t);
  s.Assign('\0', t.count);
  s.Modify();
  FileIoObject().ReadRequest(t.count > 0 ? s.GetBuffer() : nullptr, std::max(t.count, 0));
}
template <> void Run<Opcode::kRECPSTRING>() {
  Transfer t = TransferCompletion();
  SString& s = TransferString(t);
  s.Modify();
  std::int32_t n = std::min(std::max(t.count, 0), s.Len());
  FileIoObject().ReadComplete(n > 0 ? s.GetBuffer() : nullptr, n);
}

// A record moves nothing, but its request takes the pushed count as every request does:
// WRITE# and READ# of a record in a loop must not fill the stack.
template <> void Run<Opcode::kWRRQRECORD>() { (void)TakeTransferRequest(); }
template <> void Run<Opcode::kWRCPRECORD>() {}
template <> void Run<Opcode::kRERQRECORD>() { (void)TakeTransferRequest(); }
template <> void Run<Opcode::kRECPRECORD>() {}

}  // namespace dvrun::internal
