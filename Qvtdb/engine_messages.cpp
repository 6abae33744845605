// The operation-name and message tables. The German messages are written here in UTF-8
// and converted to 1252 once, at their first use; nothing else in the engine spells them.
#include "Qvtdb/engine_messages.h"

#include <array>
#include <string>
#include <string_view>

#include "platform/text/codepage.h"

namespace qvtdb {
namespace {

// clang-format off
constexpr std::array<std::string_view, kOperationCount> kOperationNames = {
    /* 0 */ "",               "Open",           "Commit",         "Read",           "Write",
    /* 5 */ "FLock",          "FUnlock",        "UnlockHandle",   "FileSize",       "FilePos",
    /*10 */ "Fill",           "Flush",          "FRead",          "FWrite",         "Get",
    /*15 */ "Put",            "FSeek",          "IoCompletion",   "FlushDirect",    "FWriteDirect",
    /*20 */ "BLoad",          "Rewind",         "LD_GETFREE",     "LD_SETFREE",     "LD_LREAD",
    /*25 */ "LD_LWRITE",      "LD_GETINDEX",    "LD_WRITEINDEX",  "LD_LOCK",        "LD_UNLOCK",
    /*30 */ "LD_READ",        "LD_WRITE",       "LD_FLUSH",       "LD_CREATE",      "LD_OPEN",
    /*35 */ "LD_ISCREATE",    "LD_ISOPEN",      "LD_KILL",        "BDB_BLOCKWRITE", "BDB_BLOCKREAD",
    /*40 */ "BDB_BLOCKDELETE", "LD_NEXTREC",     "BDB_OPEN",       "LD_DESTRUCTOR",  "IS_READ",
    /*45 */ "IS_PUSH",        "IS_POP",         "IS_PRINTROOT",   "IS_INSERT",      "IS_PATH",
    /*50 */ "IS_ISAMLOCK",    "IS_SETCOMP",     "IS_DELETE",      "IS_SEARCH",      "IS_NEXT",
    /*55 */ "IS_CREATE",      "IS_OPEN",
};
// clang-format on
static_assert(kOperationNames.size() == 57);
// Spot checks that the enumeration and the names agree at each group's edge.
static_assert(kOperationNames[kOpRewind] == "Rewind");
static_assert(kOperationNames[kOpLdGetFree] == "LD_GETFREE");
static_assert(kOperationNames[kOpLdRead] == "LD_READ");
static_assert(kOperationNames[kOpLdDestructor] == "LD_DESTRUCTOR");
static_assert(kOperationNames[kOpIsRead] == "IS_READ");
// Dropping any one name from the list moves "IS_OPEN" from index 56 to 55 and fails here. The size
// check above can't notice that, because a std::array keeps its declared size and fills the
// missing tail with empty views whose data() is null.
static_assert(kOperationNames[kOpIsOpen] == "IS_OPEN");

// Message codes have gaps, so each text carries its own code, unlike the operation names, which
// are found by their place in the list.
struct MessageRow {
  EngineMessage code;
  std::string_view utf8;
};

// Row order is free, since the code alone picks the slot; if a code were listed twice, the later
// row would win. Texts need not be unique: kMsgCannotOpen and kMsgCannotOpenFile read the same, so
// a text doesn't identify its code.
constexpr MessageRow kMessageRowsUtf8[] = {
    {kMsgCreateFailed, "create failed"},
    {kMsgOpenFailed, "open failed"},
    {kMsgSeekFailed, "seek failed"},
    {kMsgCommitFailed, "commit failed"},
    {kMsgReadFailed, "read failed"},
    {kMsgWriteFailed, "write failed"},
    {kMsgSwapFailed, "swap failed"},
    {kMsgUnbuffered, "invalid with unbuffered file"},
    {kMsgEndOfFile, "end of file"},
    {kMsgFileNotFound, "file not found"},
    {kMsgCompletionFlag, "completionflag undefined"},
    {kMsgActionFlag, "actionflag undefined"},
    {kMsgFatalWait, "fatal wait error"},
    {kMsgUnknownError, "Unbekannter Fehler"},
    {kMsgDeletedRecord, "Zugriff auf gelöschten Record"},
    {kMsgWrongRecordLength, "Falsche Recordlänge"},
    {kMsgNotQvtFile, "keine Q.V.T.-Datei"},
    {kMsgWrongVersion, "Falsche Datenbank - Version"},
    {kMsgDirectoryDamaged, "Directory ist defekt"},
    {kMsgNotIsamFile, "ist keine ISAM - Datei"},
    {kMsgWrongBlockType, "Falscher Blocktyp"},
    {kMsgWrongPosition, "Falsche Position"},
    {kMsgShareModeMismatch, "Mehrfachdatenbank, diff. sharemodes"},
    {kMsgFreeRecords, "Verwaltung freie Records"},
    {kMsgRecordMarkDestroyed, "Record-Kennung zerstört"},
    {kMsgCannotOpen, "kann nicht geöffnet werden"},
    {kMsgNoTransactionEnd, "kein Transaktionsabschluß"},
    {kMsgCannotCreate, "kann nicht angelegt werden"},
    {kMsgCannotOpenFile, "kann nicht geöffnet werden"},
    {kMsgCannotPosition, "Positionierung nicht möglich"},
    {kMsgRecordNotLocked, "Record nicht gesperrt"},
    {kMsgCannotExtend, "Datei - Erweiterung nicht möglich"},
    {kMsgCannotRead, "lesen nicht möglich"},
    {kMsgCannotWrite, "schreiben nicht möglich"},
    {kMsgCannotSwap, "swap nicht möglich"},
    {kMsgIsamReadError, "Lesefehler"},
    {kMsgIsamWriteError, "Schreibfehler"},
    {kMsgIsamStackError, "ISAM - Stapelfehler"},
    {kMsgInsertInNode, "Einfügen im Knoten versucht"},
    {kMsgIsamRequestWithoutFile, "ISAM - Request ohne File"},
    {kMsgKeyPathExists, "Schlüsselpfad existiert bereits"},
    {kMsgTooManyKeyPaths, "Zu viele Schlüsselpfade"},
    {kMsgNoCompareFunction, "Keine Vergleichfunktion"},
    {kMsgKeyPathMissing, "Schlüsselpfad existiert nicht"},
    {kMsgIsamStartDeleted, "ISAM-Startsatz wurde gelöscht!"},
    {kMsgIsamDeletedEntry, "Zugriff auf gelöschtem ISAM-Satz!"},
    {kMsgFileCreation, "Dateianlage"},
    {kMsgFileOpening, "Dateieroeffnung"},
};
// The array takes its length from its rows, so a lost row would still compile without this count.
// Adjust the number whenever a row is added or removed.
static_assert(std::size(kMessageRowsUtf8) == 48);

// The 113 texts in 1252, built on first use (thread-safe static initialisation).
const std::array<std::string, kMessageCount>& MessageTable() {
  // Concurrent first callers wait until one of them has built the table. It is const afterwards,
  // so reads need no lock and pointers into its strings stay put.
  static const std::array<std::string, kMessageCount> table = [] {
    std::array<std::string, kMessageCount> texts;
    // The index is unchecked, so every row's code must lie below kMessageCount. Slots without a
    // row keep an empty string. Conversion shortens texts with umlauts: the "ö" of "gelöschten" is
    // two bytes in UTF-8 and one (0xF6) in 1252.
    for (const MessageRow& row : kMessageRowsUtf8)
      texts[row.code] = platform::FromUtf8(platform::CodePage::k1252, row.utf8);
    return texts;
  }();
  return table;
}

}  // namespace

// Never returns null, so the error builders can append the result unchecked. Index 56 gives
// "IS_OPEN"; -1, 57 and the unnamed operation 0 all give "".
const char* OperationName(int operation) {
  if (operation < 0 || operation >= kOperationCount) return "";
  // Passing data() on as a C string works only because each view spans a whole literal, whose
  // terminating zero follows it.
  return kOperationNames[static_cast<std::size_t>(operation)].data();
}

// A code out of range and a code without a row both give "", so the composed error text then
// simply ends without a message. The range test comes first, so a bad code doesn't trigger
// building the table.
const char* MessageText(int code) {
  if (code < 0 || code >= kMessageCount) return "";
  // The pointer belongs to the table; callers copy the text and must not free it.
  return MessageTable()[static_cast<std::size_t>(code)].c_str();
}

}  // namespace qvtdb
