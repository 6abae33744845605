// The data output's file kinds (the target ids 1000 to 1008 of the output-file dialog)
// and how each writes a record: the texts around records, fields and values, and how a
// field's text becomes its value in the file. Pure functions over code page 1252 texts;
// thread-safe.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Qvt/reports/daout/export.h"
#include "Qvtdb/fields/field_type.h"

inline constexpr int kDataOutText = 1000;        // "Textprogramm"
inline constexpr int kDataOutSequential = 1001;  // "Sequentiell"
inline constexpr int kDataOutRivo = 1002;
inline constexpr int kDataOutDelimited = 1003;  // "Seq.Delimited"
inline constexpr int kDataOutWordPerfect = 1004;
inline constexpr int kDataOutSdf = 1005;
inline constexpr int kDataOutDif = 1006;
inline constexpr int kDataOutWord = 1007;
inline constexpr int kDataOutDBase = 1008;

// The class a value is framed by: numbers and yes/no share the numeric texts, dates have
// their own, every other class takes the text ones.
enum class ValueFrame { kNumeric = 0, kDate = 1, kText = 2 };
DATAOUT_API ValueFrame FrameOf(fieldtype type);

// The ten texts of a kind; none (nullopt) writes nothing.
struct DataOutTexts {
  std::optional<std::string> recordStart;
  std::optional<std::string> recordEnd;
  std::optional<std::string> fieldSeparator;
  std::optional<std::string> lastFieldEnd;
  std::optional<std::string> prefix[3];  // by ValueFrame
  std::optional<std::string> suffix[3];
};
// The texts of a kind; a kind outside 1000-1008 sets none.
DATAOUT_API DataOutTexts TextsOfKind(int kind);

// ---- value conversions ----
// The text without trailing blanks; leading blanks stay.
DATAOUT_API std::string TrimmedValue(std::string_view text);
// Trimmed; in a number the first "." becomes ",".
DATAOUT_API std::string DecimalCommaValue(std::string_view text, fieldtype type);
// The word processor's merge file: the bytes its own character set uses for umlauts and
// sharp s (0xE1, 0x84, 0x94, 0x81, 0x8E, 0x99, 0x9A) are framed by 0xE1; trimmed after.
DATAOUT_API std::string EscapedValue(std::string_view text);
// Left-aligned in exactly width bytes, padded with blanks or cut; width 0: trimmed.
DATAOUT_API std::string FixedWidthValue(std::string_view text, int width);
// A dBase value in exactly its descriptor's width: numbers as their text, dates as
// "%Y%m%d" (blanks when not a date), texts in code page 850, yes/no "Y"/"N"; other
// classes nothing.
DATAOUT_API std::string DBaseValue(std::string_view text, fieldtype type, int width);
DATAOUT_API void AppendDBaseValue(std::string& out, std::string_view text, fieldtype type, int width);
// The value of a field by the kind, appended to out (the writer's per-field buffer).
DATAOUT_API void AppendValueOfKind(std::string& out, int kind, std::string_view text, fieldtype type, int width);
DATAOUT_API std::string ValueOfKind(int kind, std::string_view text, fieldtype type, int width);
// A value between double quotes with each quote inside it doubled, as comma-separated and
// spreadsheet readers expect; left alone, one quote in a text would end the value early.
DATAOUT_API std::string DoubledQuotes(std::string_view value);

// ---- dBase III ----
// A descriptor's field name: a name of more than 10 characters loses its first two, then
// at most 10 remain.
DATAOUT_API std::string DBaseFieldName(std::string_view symbol);
// A descriptor holds a field's length in one byte: a longer field is cut to this.
inline constexpr int kDBaseMaxLength = 255;
// The type letter and declared length of a field by its class (0 letter: none).
struct DBaseColumn {
  char letter = 0;
  int length = 0;
  int decimals = 0;
};
DATAOUT_API DBaseColumn DBaseColumnOf(std::int32_t typeCode, int length);
