// 1252 <-> UTF-8 for file names, over the code-page tables of platform/codepage.*.
#include "platform/files/name_coding_internal.h"
#include "platform/text/case_map.h"
#include "platform/text/codepage.h"

namespace platform {

std::string NameToUtf8(std::string_view name1252) { return ToUtf8(CodePage::k1252, name1252); }

bool NameFromUtf8(std::string_view utf8, std::string* name1252) {
  ConversionReport report;
  std::string out = FromUtf8(CodePage::k1252, utf8, &report);
  // An inexact result would name a different file, so it is refused and *name1252 keeps its old
  // value.
  if (!report.Exact()) return false;
  *name1252 = std::move(out);
  return true;
}

bool NamesEqualIgnoringCase(std::string_view a1252, std::string_view b1252) {
  // 1252 has one byte per character, so names of different length can never be equal and the loop
  // may index both with i.
  if (a1252.size() != b1252.size()) return false;
  for (std::size_t i = 0; i < a1252.size(); ++i) {
    if (ToUpper1252(static_cast<unsigned char>(a1252[i])) !=
        ToUpper1252(static_cast<unsigned char>(b1252[i])))
      return false;
  }
  return true;
}

}  // namespace platform
