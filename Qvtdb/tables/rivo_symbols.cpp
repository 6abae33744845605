// RivoFile's symbol lists, by the symbol file's ending: ".DB" a table definition (the
// symbol names of a record type's fields), ".DBD" a previous-generation descriptor, any
// other name a text list after the line "SYMBOLE".
//
// Descriptor (".DBD", little-endian), a chain of blocks up to the tag 9999:
//   first int32 = 0: blocks of int32 tag, int32 unused, int32 length, data (head 12)
//   otherwise:       blocks of int16 tag, int16 length, data (head 4)
// The length counts from the block's start; the next block starts at start + length
// rounded up to an even number. A block of tag 16 is the symbol list: a count (int32 or
// int16) and that many zero-terminated names; the last such block counts.
#include <algorithm>
#include <memory>

#include "Qvtcom/base/byte_order.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/fields/dbfield.h"
#include "Qvtdb/qvt_paths.h"
#include "Qvtdb/tables/qvtfile.h"
#include "Qvtdb/tables/rivo_file.h"
#include "platform/text/case_map.h"

namespace {

constexpr std::int32_t kDescriptorSymbolTag = 16;
constexpr std::int32_t kDescriptorEndTag = 9999;

bool RivoNameEndsWith(std::string_view name, std::string_view ending) {
  if (name.size() < ending.size()) return false;
  const std::string_view tail = name.substr(name.size() - ending.size());
  for (std::size_t i = 0; i < tail.size(); ++i)
    if (platform::ToUpper1252(static_cast<unsigned char>(tail[i])) !=
        static_cast<unsigned char>(ending[i]))
      return false;
  return true;
}

std::string LoadSymbolFileBytes(const char* name) {
  FileHandle file;
  int size = 0;
  char* block = file.BLoad(name, &size);
  std::string bytes(block, static_cast<std::size_t>(std::max(size, 0)));
  FileHandle::BUnload(block);
  return bytes;
}

std::vector<std::string> DefinitionSymbols(const char* name, int kind) {
  QVTFile definition;
  definition.DBDOpen(name);
  const int type = kind == 0 ? 0 : kind - 1;
  std::vector<std::string> symbols;
  const DBField* fields = definition.Buffer().FieldTable(type);
  const int count = fields != nullptr ? definition.Buffer().FieldCount(type) : 0;
  for (int i = 1; i <= count; ++i) {
    const SString& symbol = fields[i].Symbol();
    symbols.emplace_back(symbol.Len() > 0 ? symbol.GetData() : "",
                         static_cast<std::size_t>(symbol.Len()));
  }
  return symbols;
}

}  // namespace

int RivoFile::ReadSymbols(int kind, const char* fileName) {
  SString name(fileName != nullptr ? fileName : "");
  if (name.Empty() && kind >= 0 && kind < kKinds) {
    name = QVTFormPath();
    name += TableFiles::DBName(table_names_[kind == 0 ? 0 : 1].GetData());
  }
  const std::string_view path(name.Len() > 0 ? name.GetData() : "",
                              static_cast<std::size_t>(name.Len()));
  std::vector<std::string> symbols;
  bool loaded = false;
  try {
    if (kind >= 0 && kind < kKinds && !path.empty()) {
      if (RivoNameEndsWith(path, ".DBD")) {
        std::optional<std::vector<std::string>> parsed =
            qvtdb::DescriptorSymbols(LoadSymbolFileBytes(name.GetData()));
        if (parsed) {
          symbols = std::move(*parsed);
          loaded = true;
        }
      } else if (RivoNameEndsWith(path, ".DB")) {
        symbols = DefinitionSymbols(name.GetData(), kind);
        loaded = true;
      } else {
        symbols = qvtdb::TextSymbols(LoadSymbolFileBytes(name.GetData()));
        loaded = true;
      }
    }
  } catch (const QVTError&) {
    loaded = false;  // every failure inside is reported with the one text below
  }
  if (!loaded) {
    SString text("Kann Symboldatei ");
    text += name;
    text += " nicht oeffnen";
    throw QVTError(text.GetData(), 0, 0);
  }
  const std::size_t count = symbols.size();
  symbols_[kind].clear();
  for (const std::string& symbol : symbols)
    symbols_[kind].emplace_back(symbol.data(), static_cast<int>(symbol.size()));
  symbol_count_[kind] = static_cast<int>(count);
  values_[kind].assign(count, SString());
  field_links_[kind].assign(count, nullptr);
  return symbol_count_[kind];
}

namespace qvtdb {

std::optional<std::vector<std::string>> DescriptorSymbols(std::string_view bytes) {
  if (bytes.size() < 4) return std::nullopt;
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const bool wide = qvtcom::GetI32(data) == 0;
  const std::size_t head = wide ? 12 : 4;
  const std::size_t count_size = wide ? 4 : 2;
  std::vector<std::string> symbols;
  std::size_t start = 0;
  while (start < bytes.size()) {
    if (start + head > bytes.size()) return std::nullopt;
    const unsigned char* block = data + start;
    const std::int32_t tag = wide ? qvtcom::GetI32(block) : qvtcom::GetU16(block);
    if (tag == kDescriptorEndTag) return symbols;
    const std::int64_t length = wide ? qvtcom::GetI32(block + 8) : qvtcom::GetU16(block + 2);
    // A block must at least hold its head, or the walk would never advance.
    if (length < static_cast<std::int64_t>(head) ||
        length > static_cast<std::int64_t>(bytes.size() - start))
      return std::nullopt;
    if (tag == kDescriptorSymbolTag) {
      const std::size_t end = start + static_cast<std::size_t>(length);
      std::size_t at = start + head;
      if (at + count_size > end) return std::nullopt;
      const std::int64_t count = wide ? qvtcom::GetI32(data + at) : qvtcom::GetU16(data + at);
      at += count_size;
      // Each name takes at least its terminating zero.
      if (count < 0 || count > static_cast<std::int64_t>(end - at)) return std::nullopt;
      std::vector<std::string> names;
      for (std::int64_t i = 0; i < count; ++i) {
        const std::size_t zero = bytes.find('\0', at);
        if (zero == std::string_view::npos || zero >= end) return std::nullopt;
        names.emplace_back(bytes.substr(at, zero - at));
        at = zero + 1;
      }
      symbols = std::move(names);
    }
    start += static_cast<std::size_t>(length + (length & 1));
  }
  return symbols;  // the data ended without the end tag: what was read stands
}

std::vector<std::string> TextSymbols(std::string_view bytes) {
  std::vector<std::string> symbols;
  bool listing = false;
  while (!bytes.empty()) {
    const std::size_t newline = bytes.find('\n');
    std::string_view line = bytes.substr(0, newline);
    bytes = newline == std::string_view::npos ? std::string_view() : bytes.substr(newline + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (listing)
      symbols.emplace_back(line);
    else
      listing = line == "SYMBOLE";
  }
  return symbols;
}

}  // namespace qvtdb
