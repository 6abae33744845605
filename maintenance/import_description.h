// An import description (".imp"): the target table, the input file and its kind, up to
// five record layouts that map the input's values to the table's fields, the matching
// and numbering options and an optional script. ReadImportDescription turns the file's
// text into this model; every limit it checks fails with a text naming the line.
// Texts are 1252 bytes; the reader upper-cases keyword lines as the format asks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "maintenance/export.h"

namespace qvtserv {

// Bits of an entry's flags.
inline constexpr int kEntryAdds = 1;          // added to the field's number
inline constexpr int kEntryNotInput = 2;      // converted from an empty raw value
inline constexpr int kEntryNotStored = 4;     // neither read nor stored
inline constexpr int kEntryContinuation = 8;  // takes the carry of the text before it

inline constexpr int kLayoutCount = 5;            // A to E
inline constexpr int kMaxLayoutEntries = 500;
inline constexpr std::size_t kMaxLayoutName = 11;
inline constexpr std::size_t kMaxTableName = 260;  // QVTNAME
inline constexpr std::size_t kMaxInputName = 270;  // FILENAME
inline constexpr int kDefaultBufferLength = 16384;
inline constexpr int kDefaultFieldSeparator = ',';
// Bounds of BUFLEN and RECLEN that keep one record within reason in memory.
inline constexpr int kMaxBufferLength = 16 * 1024 * 1024;

enum class InputKind : int {
  kNone = 0,
  kDelimited = 1,
  kColumns = 2,
  kFixedRecords = 3,
  kLinePerValue = 4,
  kLinePerValueEnded = 5,
  kDBase = 6,
};

// One field line of a layout.
struct ImportEntry {
  std::string symbol;  // table field's symbol name; empty: no field
  int start = 0;       // 1-based column or byte; completed after the layout is read
  int length = 0;      // -1: to the end of the line or record
  int unused = 0;      // item 4, read and kept
  int flags = 0;
  std::string text;  // item 6
  bool TakesInput() const {
    return (flags & (kEntryNotInput | kEntryNotStored | kEntryContinuation)) == 0;
  }
};

struct ImportLayout {
  std::string name;  // the beginning of the records it reads
  std::vector<ImportEntry> entries;
};

struct ImportDescription {
  std::string table;  // QVTNAME: the table's short name, or the output file with SEQOUT
  std::string input;  // FILENAME
  InputKind kind = InputKind::kNone;
  int bufferLength = kDefaultBufferLength;
  ImportLayout layouts[kLayoutCount];
  int keyWait = 0, plCheck = 0, presets = 0, recalc = 0;  // kept without effect
  bool noChange = false;
  int recordLength = 0;
  std::int32_t autoNumber = 0;
  bool noCreate = false;
  int seqOut = 0;
  int fieldSeparator = kDefaultFieldSeparator;  // 0: chosen by the first quoted value
  std::string macroName, macroInit, macroSearch, macroJob, macroEnd;
  std::string macroSource;  // the embedded script, lines ended by CR LF
  bool oemCharset = false;
  int recordLengthLine = 0;  // the line that set RECLEN (0: none), for its error text

  int LayoutsWithEntries() const;
};

// Reads the description from its text. Throws QVTError with "Importbeschreibung Zeile
// <n>: <what>" for a layout without "END", more than 500 entries, a layout name over 11
// characters, QVTNAME or FILENAME over their limits, a field line with fewer than six
// items or with a start or length outside 0 (-1) to kMaxBufferLength, a BUFLEN outside 2
// to kMaxBufferLength, a RECLEN outside 0 to kMaxBufferLength, a FIELDSEP that is no
// character code, and MACROSOURCE without "ENDMACROSOURCE".
QVTSERV_API ImportDescription ParseImportDescription(std::string_view text);

// Reads the file; false when it does not exist. A file that cannot be read, is no plain
// file (a device, a fifo) or is longer than any description (1 MB) raises QVTError
// "Importbeschreibung <path> nicht lesbar: <reason>"; errors of the text pass on.
QVTSERV_API bool ReadImportDescription(const std::string& path, ImportDescription* description);

}  // namespace qvtserv
