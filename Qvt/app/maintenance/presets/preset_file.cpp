/*
 * Turns the fields of a mask into lines of text and back, and moves that text to and from disk.
 * PresetText and ApplyPresets work on strings and the mask alone, while ReadPresetFile and
 * WritePresetFile handle only paths and whole texts, so the caller joins the two halves. Fields
 * are matched by symbol and not by position, so a file still fits after fields were reordered. No
 * state is kept between calls.
 */
#include "Qvt/app/maintenance/presets/preset_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "Qvtappl/fields/dfield.h"
#include "Qvtdb/fields/field_type.h"
#include "platform/files/file.h"
#include "platform/files/native_name.h"
#include "platform/files/native_path.h"
#include "platform/files/replace_file.h"
#include "Qvtcom/base/c_numbers.h"

namespace {

std::string SymbolOf(const DField& field) {
  const SString& symbol = field.Symbol();
  return std::string(symbol.GetData(), static_cast<std::size_t>(symbol.Len()));
}

// The caller has already removed the CR, so a blank line of a CR LF file counts as empty here.
bool IsComment(const std::string& line) {
  return line.empty() || line[0] == '*' || line.rfind("//", 0) == 0;
}

// An empty result stands for a path that could not be converted; both callers test for it.
std::string Native(const CString& path) {
  std::string native;
  if (!platform::NativePath(path, &native).ok()) return {};
  return native;
}

}  // namespace

bool IsPresetName(const CString& maskName) {
  // A single dot is allowed, but two in a row are refused anywhere, so a..b fails as well.
  return !maskName.empty() && maskName.find_first_of("\\/:") == CString::npos &&
         maskName.find("..") == CString::npos;
}

std::string PresetText(FieldMask& mask) {
  std::string text;
  for (std::int32_t index = 1; index <= mask.FieldCount(); ++index) {
    DField* field = mask.FieldAt(index);
    if (field == nullptr || field->GetData() == nullptr) continue;
    const fieldtype type = field->GetType();
    if ((type == kFieldNumeric || type == kFieldYesNo) && qvtcom::ParseCDouble(field->GetData()) == 0.0)
      std::memset(field->GetData(), 0, static_cast<std::size_t>(field->GetLa()) + 1);  // zeros are not kept
    if (field->IsEmpty()) continue;
    text += SymbolOf(*field) + "=\"" + field->GetData() + "\";\r\n";
  }
  return text;
}

int ApplyPresets(const std::string& text, FieldMask& mask) {
  int taken = 0;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    // The cut shortens only this line: the next one starts after the real line end, so the rest of
    // an overlong line is dropped and not read as a line of its own.
    std::string line = text.substr(from, std::min(end - from, kPresetLineLimit));
    from = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (IsComment(line)) continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string name = line.substr(0, equals);
    std::string value = line.substr(equals + 1);
    // For menge="5"; the value goes from "5"; to "5" and then to 5. Without a semicolon the whole
    // rest is taken, and each quote is optional.
    value = value.substr(0, value.find(';'));
    if (!value.empty() && value.front() == '"') value.erase(0, 1);
    if (!value.empty() && value.back() == '"') value.pop_back();
    for (std::int32_t index = 1; index <= mask.FieldCount(); ++index) {
      DField* field = mask.FieldAt(index);
      if (field == nullptr || SymbolOf(*field) != name) continue;
      field->Copy(value.c_str());
      // The first field with the symbol takes the value. A symbol on two lines is copied twice,
      // the later value stays, and both count.
      ++taken;
      break;
    }
  }
  return taken;
}

std::optional<std::string> ReadPresetFile(const CString& userPath, const CString& sharedPath) {
  for (const CString& path : {userPath, sharedPath}) {
    if (path.empty()) continue;
    const std::string native = Native(path);
    if (native.empty() || !platform::NativeNameExists(native)) continue;
    // The first that exists is the one: a user's file hides the shared one, even empty.
    // Only a plain file: a device would never end, a fifo never begin.
    platform::File file;
    // A file that exists but cannot be opened ends the search, with no fall back to the shared
    // one.
    if (!file.Open(native, platform::OpenOptions{.plain_only = true}).ok()) return std::nullopt;
    // One byte more than the limit is asked for, so an oversized file shows itself: 1048576 bytes
    // pass, 1048577 are refused.
    std::string text(kPresetFileLimit + 1, '\0');
    std::size_t count = 0;
    if (!file.ReadAt(0, text.data(), text.size(), &count).ok() || count > kPresetFileLimit) return std::nullopt;
    text.resize(count);
    return text;
  }
  return std::nullopt;
}

bool WritePresetFile(const CString& path, const std::string& text, std::string* error) {
  const std::string native = Native(path);
  if (native.empty()) {
    if (error != nullptr) *error = "kein Pfad f\xFCr " + path;
    return false;
  }
  const platform::FileStatus replaced = platform::ReplaceFileContents(native, text);
  if (!replaced.ok()) {
    if (error != nullptr) *error = "Schreibfehler in " + path + ": " + replaced.text();
    return false;
  }
  return true;
}
