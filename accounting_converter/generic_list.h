// The settings of the GENERIC writer read from the configuration: the markers and
// separators (lists of decimal character codes separated by blanks, commas or tabs, at
// most 80) and the field list of a transfer kind (entries "width,type,field,text", the
// text optionally in double quotes; a "\" joins the next line at its place, 1023
// characters at most; empty lines and lines beginning with "*" or "'" are skipped).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "accounting_converter/converter_config.h"

namespace zorb {

inline constexpr std::size_t kMaxMarkerCodes = 80;
inline constexpr std::size_t kMaxFieldListLine = 1023;

struct GenericEntry {
  int width = 0;
  int type = 0;   // the conversion type in the low six bits, flags above
  int field = 0;  // 0 to 999
  std::string text;
};

struct GenericSettings {
  std::string rec_head, rec_sep, field_sep, field_last;
  std::string start_num, end_num, start_text, end_text, start_date, end_date;
  bool compact = false;    // COMPACTFIELDS
  bool skip_zero = false;  // SKIPZERO
  std::vector<GenericEntry> entries;
};

// The characters of a code list. Throws ConverterError naming the configuration line for
// more than 80 codes or a code that is no number from 0 to 255.
std::string ParseMarkerCodes(std::string_view list, int line_number);

// The entries of a field list (the lines as they stand, with their line numbers). Throws
// ConverterError naming the line for an entry of fewer than four parts, a joined line of
// more than 1023 characters, or a width, type or field number out of range.
std::vector<GenericEntry> ParseFieldList(const std::vector<std::string>& lines, const std::vector<int>& line_numbers);

// The settings for a transfer kind (kind 0 has no field list).
GenericSettings ReadGenericSettings(const ConverterConfig& config, int kind);

}  // namespace zorb
