// The engine's settings, its text tables and the two error reports. The German texts are
// written here in UTF-8 and converted to code page 850 once, at their first use.
#include "Dvdb51/engine/engine.h"

#include <array>
#include <utility>

#include "Dvdb51/engine/record_file.h"
#include "Qvtdb/engine_errors.h"
#include "platform/text/codepage.h"

namespace dvdb51 {
namespace {

// The single settings object, created at its first use, so callers that run during static
// initialisation find it ready. Access is unguarded.
EngineSettings& Settings() {
  static EngineSettings settings;
  return settings;
}

// Numbers run from 0 to 27. A new operation or error number beyond that needs a larger table,
// since MakeTextTable stores by number without a check.
constexpr int kTableSize = 28;

// The text is a view of a string literal in UTF-8; it is converted when the table is built.
struct TextRow {
  int number;
  std::string_view utf8;
};

constexpr TextRow kOperationRows[] = {
    {kOpGetFree, "LD_GETFREE"},
    {kOpSetFree, "LD_SETFREE"},
    {kOpLRead, "LD_LREAD"},
    {kOpLWrite, "LD_LWRITE"},
    {kOpGetIndex, "LD_GETINDEX"},
    {kOpWriteIndex, "LD_WRITEINDEX"},
    {kOpLock, "LD_LOCK"},
    {kOpUnlock, "LD_UNLOCK"},
    {kOpRead, "LD_READ"},
    {kOpWrite, "LD_WRITE"},
    {kOpFlush, "LD_FLUSH"},
    {kOpCreate, "LD_CREATE"},
    {kOpOpen, "LD_OPEN"},
    {kOpIsCreate, "LD_ISCREATE"},
    {kOpIsOpen, "LD_ISOPEN"},
    {kOpKill, "LD_KILL"},
    {kOpBlockWrite, "BDB_BLOCKWRITE"},
    {kOpBlockRead, "BDB_BLOCKREAD"},
    {kOpBlockDelete, "BDB_BLOCKDELETE"},
    {kOpNextRec, "LD_NEXTREC"},
    {kOpBdbOpen, "BDB_OPEN"},
};

constexpr TextRow kErrorRowsUtf8[] = {
    {kUnknownError, "Unbekannter Fehler"},
    {kDeletedRecord, "Zugriff auf gelöschten Record"},
    {kWrongRecordLength, "Falsche Recordlänge"},
    {kNoEngineFile, "keine Q.V.T.-Datei"},
    {kWrongVersion, "Falsche Datenbank - Version"},
    {kDirectoryDamaged, "Directory ist defekt"},
    {kNoIsamFile, "ist keine ISAM - Datei"},
    {kWrongBlockType, "Falscher Blocktyp"},
    {kWrongPosition, "Falsche Position"},
    {kShareModesDiffer, "Mehrfachdatenbank, diff. sharemodes"},
    {kFreeRecords, "Verwaltung freie Records"},
    {kRecordMarkDamaged, "Record-Kennung zerstört"},
    {kCannotOpen, "kann nicht geöffnet werden"},
    {kCannotCreate, "kann nicht angelegt werden"},
    {kOpenFailed, "kann nicht geöffnet werden"},
    {kSeekFailed, "Positionierung nicht möglich"},
    {kNotLocked, "Record nicht gesperrt"},
    {kCannotExtend, "Datei - Erweiterung nicht möglich"},
    {kReadFailed, "lesen nicht möglich"},
    {kWriteFailed, "schreiben nicht möglich"},
    {kSwapFailed, "swap nicht möglich"},
};

using TextTable = std::array<std::string, kTableSize>;

// Places each text at the index of its number, so the order of the rows does not matter. Numbers
// without a row keep an empty text, and of two rows with the same number the later one wins.
template <std::size_t N>
TextTable MakeTextTable(const TextRow (&rows)[N]) {
  TextTable table;
  for (const TextRow& row : rows)
    table[static_cast<std::size_t>(row.number)] = engine_text(row.utf8);
  return table;
}

// A number outside the table gives an empty text instead of an error, because this runs while
// another error is being reported.
const std::string& TextOf(const TextTable& table, int number) {
  static const std::string none;
  if (number < 0 || number >= kTableSize) return none;
  return table[static_cast<std::size_t>(number)];
}

}  // namespace

// Sets the selector back to 0, so set_descriptor_text_selector must be called after this. The
// message call-back is left as it was.
void engine_init(std::int64_t error_argument, EngineErrorCallback on_error,
                 LockWaitCallback on_lock_wait, bool shared_buffers, int max_open_handles) {
  EngineSettings& settings = Settings();
  settings.error_argument = error_argument;
  settings.on_error = on_error;
  settings.on_lock_wait = on_lock_wait;
  settings.shared_buffers = shared_buffers;
  // A limit below 1 is raised to 1.
  settings.max_open_handles = max_open_handles < 1 ? 1 : max_open_handles;
  settings.descriptor_text_selector = 0;
}

void set_message_callback(MessageCallback on_message) { Settings().on_message = on_message; }

void set_descriptor_text_selector(int selector) { Settings().descriptor_text_selector = selector; }

// Refers to the live settings, so later changes show through a reference the caller has kept.
const EngineSettings& engine_settings() { return Settings(); }

std::string engine_text(std::string_view utf8) {
  return platform::FromUtf8(platform::CodePage::k850, utf8);
}

// The table is built at the first call and kept until the program ends, so the returned reference
// stays valid. error_text works the same way.
const std::string& operation_name(int operation) {
  static const TextTable table = MakeTextTable(kOperationRows);
  return TextOf(table, operation);
}

const std::string& error_text(int code) {
  static const TextTable table = MakeTextTable(kErrorRowsUtf8);
  return TextOf(table, code);
}

// A null file leads to a report without the path prefix.
void report_error(const RecordFile* file, int operation, int code) {
  report_error(file != nullptr ? file->path() : std::string(), operation, code);
}

// Read failure on X.DAT gives "X.DAT : LD_READ : lesen nicht möglich". The call-back comes first
// and the exception follows, so this never returns normally, and callers must be ready for their
// function to be left here.
void report_error(const std::string& path, int operation, int code) {
  std::string text;
  if (!path.empty()) text = path + " : ";
  text += operation_name(operation);
  text += " : ";
  text += error_text(code);
  const EngineSettings& settings = Settings();
  // The text passed on belongs to this call; a call-back that wants to keep it must copy it.
  if (settings.on_error != nullptr)
    settings.on_error(settings.error_argument, operation, code, text.c_str());
  // A call-back that returns must not let the failed operation go on.
  throw QVTFileError(text.c_str(), 0);
}

// For messages without operation and error code. The text goes out as it is, so callers convert
// UTF-8 parts with engine_text first. It throws with or without a call-back, which is what lets
// the descriptor readers use it as the end of a failed check.
void report_message(const std::string& text) {
  if (Settings().on_message != nullptr) Settings().on_message(text.c_str());
  throw QVTFileError(text.c_str(), 0);
}

}  // namespace dvdb51
