// Storage kinds (the compiler's addressing modes): 1 and 2 the value at the record's
// address; 3 the record's address holds the value's address; 4 the value is the stack
// cell at the frame base plus the record's cell index (16-byte cells); 5 that cell holds
// the value's address. A STRING value is an SString (offset of the characters, length
// word with the fixed flag); a DBFIELD value is a 16-byte cell, either an owned text
// (tag 0, the SString in words 1 and 2) or a proxy naming a field object.
#include "debugger/core/watch_format.h"

#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <optional>

#include "Dvrun/host/cell.h"
#include "Dvrun/host/debug_interface.h"
#include "Qvtcom/base/script_arena.h"
#include "Qvtcom/base/sstring.h"
#include "Qvtcom/text/trim_split.h"
#include "Qvtdb/fields/dbfield.h"
#include "debugger/core/breakpoint_text.h"

namespace dvdebug {

namespace {

// Longest text a watch shows; longer texts are cut.
constexpr std::uint32_t kWatchTextLimit = 4096;
constexpr std::uint32_t kOwnedFieldTag = 0;

template <typename T>
std::optional<T> ReadArenaValue(std::uint64_t at) {
  T value;
  if (at > 0xFFFFFFFFu || !ArenaReadCommitted(static_cast<SAddr>(at), &value, sizeof value)) return std::nullopt;
  return value;
}

// The text of an SString stored at `at`.
std::optional<std::string> ReadArenaString(std::uint64_t at) {
  auto chars = ReadArenaValue<std::uint32_t>(at);
  auto length = ReadArenaValue<std::uint32_t>(at + 4);
  if (!chars || !length) return std::nullopt;
  std::uint32_t n = *length & SString::kLengthMask;
  if (n == 0) return std::string();
  if (*chars == 0) return std::nullopt;
  n = std::min(n, kWatchTextLimit);
  std::string text(n, '\0');
  if (!ArenaReadCommitted(*chars, text.data(), n)) return std::nullopt;
  // A text ends at its zero, as the script's functions read it.
  text.resize(strnlen(text.data(), n));
  return text;
}

std::optional<std::string> ReadFieldText(std::uint64_t at) {
  auto tag = ReadArenaValue<std::uint32_t>(at);
  if (!tag || !ReadArenaValue<std::uint64_t>(at + 8)) return std::nullopt;
  if (*tag == kOwnedFieldTag) return ReadArenaString(at + 4);
  if (*tag != dvrun::kFieldProxyCellTag) return std::nullopt;
  DBFieldBase* field = dvrun::FieldOfProxy(static_cast<SAddr>(at));
  if (field == nullptr || field->GetData() == nullptr) return std::nullopt;
  const char* data = field->GetData();
  return std::string(data, strnlen(data, static_cast<std::size_t>(std::max(0, field->GetLa()))));
}

// Where the value lies, or nullopt.
std::optional<std::uint64_t> ValueLocation(const dvcommon::PAKDebug& record) {
  auto mode = static_cast<int>(record.mode);
  if (mode == 1 || mode == 2) return record.address;
  if (mode == 3) {
    auto pointer = ReadArenaValue<std::uint32_t>(record.address);
    if (!pointer) return std::nullopt;
    return *pointer;
  }
  if (mode != 4 && mode != 5) return std::nullopt;
  StackVal* bp = dvrun::DbgGetBP();
  if (bp == nullptr || !ArenaContains(bp, sizeof(StackVal))) return std::nullopt;
  std::int64_t cell = static_cast<std::int64_t>(ArenaAddr(bp)) + std::int64_t{record.frame_index} * 16;
  if (cell <= 0) return std::nullopt;
  if (mode == 4) return static_cast<std::uint64_t>(cell);
  auto pointer = ReadArenaValue<std::uint32_t>(static_cast<std::uint64_t>(cell));
  if (!pointer) return std::nullopt;
  return *pointer;
}

std::string NumberText(double value) {
  char text[400];
  auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
  return std::string(text, result.ptr);
}

}  // namespace

std::string FormatWatch(const std::string& name) {
  const dvcommon::PAKDebug* record = dvrun::DbgGetDebugInfo(name.c_str());
  return record != nullptr ? FormatWatchRecord(*record) : kWatchUnknown;
}

std::string FormatWatchRecord(const dvcommon::PAKDebug& found) {
  const dvcommon::PAKDebug* record = &found;
  std::optional<std::uint64_t> at = ValueLocation(*record);
  if (!at || *at == 0) return kWatchUnknown;
  std::optional<std::string> text;
  switch (record->type) {
    case dvcommon::TypeCode::kInt:
      if (auto v = ReadArenaValue<std::int32_t>(*at)) text = std::to_string(*v);
      break;
    case dvcommon::TypeCode::kLongInt:
      if (auto v = ReadArenaValue<std::int64_t>(*at)) text = std::to_string(*v);
      break;
    case dvcommon::TypeCode::kReal:
      if (auto v = ReadArenaValue<double>(*at)) text = NumberText(*v);
      break;
    case dvcommon::TypeCode::kString:
      text = ReadArenaString(*at);
      break;
    case dvcommon::TypeCode::kDbField:
      text = ReadFieldText(*at);
      break;
    default:
      return kWatchNoText;
  }
  return text ? *text : kWatchUnknown;
}

std::string FormatWatchList(const std::string& names) {
  std::string output;
  std::string rest = names;
  while (!rest.empty()) {
    std::string value = FormatWatch(std::string(qvttext::Trim(NextToken(rest, ","), qvttext::kBlankOrTab)));
    output += value;
    output += "\r\n";
  }
  return output;
}

}  // namespace dvdebug
