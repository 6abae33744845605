// GflReader: a list file of the previous generation (".GFL", ".FRM"), loaded whole into a
// field table and the list's layout values, and built into a form on the design canvas
// or into the columns of an info list.
//
// The file is a sequence of records, each with a 16-byte header of four little-endian
// 32-bit integers (code, unused, length with the header, count) and its payload; the
// next record starts at the record's start plus its length rounded up to even, and code
// 9999 ends the file. The records and their payloads:
//   2         count texts: the list's file names (at most kGflMaxNames)
//   200       0 field count n, 4 list kind (bit 0x40 a flag), 8 unused, 42 form name,
//             68 four page values (the third the line width), 84 query kind, 88 sort
//             field number, 92 macro condition and query field name
//   201       count entries of eight integers: type, length, column, line, two unused,
//             flags, list job code
//   202, 203, 219, 220, 223   n texts: labels, formulas, symbols, sources, type names
//   204-209, 211-217, 221, 225, 226, 228   first field, last field, number of lines
//   227       the global declarations; 600 two integers and the declarations
// Unknown codes are skipped. Every length, count and text is checked against its record
// and the file: a damaged file is refused whole with "Beschädigte Datei <name> bei Offset
// <n>" (LastError), n the offset of the record at fault.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Qvtappl/tools/tools_string.h"

class CMorvDoc;
class DesignCanvas;

inline constexpr std::size_t kGflMaxNames = 30;
// More fields than any list of the previous generation held; a larger count is damage.
inline constexpr std::int32_t kGflMaxFields = 4096;

// Field flags of a list file.
inline constexpr std::uint32_t kGflSumField = 0x1;
inline constexpr std::uint32_t kGflGroupChangeGoesOn = 0x10;
inline constexpr std::uint32_t kGflNotPositioned = 0x40;

struct GflField {
  std::int32_t type = 0;
  std::int32_t length = 0;
  std::int32_t column = 0;
  std::int32_t line = 0;
  std::uint32_t flags = 0;
  std::int32_t job = 0;
  CString label;
  CString formula;
  CString symbol;
  CString source;     // the source expression, also the reference target
  CString typeName;
};

struct GflRange {
  std::int32_t first = 0;  // 0: empty
  std::int32_t last = 0;
  std::int32_t lines = 0;
};

class GflReader {
 public:
  GflReader() = default;

  // Reads the file at path (a system path). False when it cannot be read or is damaged
  // (LastError tells which) and when its list kind is 2, 5 or 6 (not convertible).
  bool Load(const std::string& path);
  // The same over the file's bytes; name is what the error texts show.
  bool LoadBytes(std::string_view bytes, const CString& name);
  // Why the last Load failed; empty for a list kind that is not convertible.
  const CString& LastError() const { return error_; }
  // Texts to show the user, one per unknown list job code ("Undefined List-Jobcode %d").
  const std::vector<CString>& Warnings() const { return warnings_; }

  // Builds the list into the canvas's form document. Throws the canvas's QVTError when
  // the layout would leave the canvas; the document is then built in part.
  void ConvertToForm(DesignCanvas& canvas);
  // Adds the columns of the positions range to the info list's "Bildschirminfo" group.
  void ConvertToInfoList(CMorvDoc& doc);

  // The first of the list's file names; characters 5 and 6 are the table's short name.
  CString FirstName() const { return names_.empty() ? CString() : names_.front(); }
  // Characters 5 and 6 of the first name, empty when it is shorter than five.
  CString ShortName() const;

  std::int32_t Kind() const { return kind_; }
  const std::vector<GflField>& Fields() const { return fields_; }  // element 0 unused
  const std::vector<CString>& Names() const { return names_; }
  GflRange Range(std::int32_t code) const;
  const CString& FormName() const { return formName_; }
  const CString& Declarations() const { return declarations_; }
  const CString& MacroCondition() const { return macroCondition_; }

 private:
  void Reset();
  void BuildRange(DesignCanvas& canvas, std::int32_t code, std::int32_t groupKind, std::int32_t& offset);
  void ReadTitleFile(CMorvDoc& doc) const;

  CString path_;
  CString error_;
  std::vector<CString> warnings_;
  std::vector<CString> names_;
  std::vector<GflField> fields_;
  std::map<std::int32_t, GflRange> ranges_;
  std::int32_t kind_ = 0;
  std::int32_t pageValues_[4] = {};
  std::int32_t queryKind_ = 0;
  std::int32_t sortField_ = 0;
  CString formName_;
  CString macroCondition_;
  CString queryField_;
  CString declarations_;
  std::int32_t values600_[2] = {2, 22};
  std::int32_t pageResetField_ = 0;  // the last field with list job code 6
};

// The designer's export for list output, kept for callers of the previous generation: it
// does nothing and answers 0.
struct outfield;
extern "C" int testfafields(outfield* fields, int count, int flags);
