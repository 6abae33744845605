// The converter's settings, read from its configuration file: lines "KEY = value",
// upper-cased, keys recognised by the start of the line in a fixed order (the first that
// fits wins), values behind the last "=" (behind the first for MANDANT, ANWENDER, the
// SPK_ keys and PROTPRINTER). Lines that fit no key are ignored.
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zorb {

// Output types by the number the TYP names give.
enum class OutputType : int {
  kMis = 0, kHs = 1, kHs3 = 2, kEuro = 3, kKhk = 4, kDatax = 5, kTaylorix = 6, kDvs = 7, kSpk = 8,
  kKhks = 9, kNovoplan = 10, kProfib = 11, kHsd = 12, kSbs = 13, kCsl = 14, kUnicom = 15, kKhk7 = 16,
  kKhk8 = 17, kHp = 18, kRivo = 19, kGeneric = 20, kPcrewe = 21, kProline = 22, kDahm = 23, kKorva = 24,
  kDurvo = 25
};

inline constexpr int kDefaultBufLen = 16384;
inline constexpr int kMaxBufLen = 1 << 20;

struct ConverterConfig {
  std::string path;  // ends in "\" when set
  std::array<std::string, 10> names;
  std::array<std::string, 10> spawns;
  int release = 0;
  int append = 0;
  int oem_charset = 0;
  int presort = 0;
  std::string dv_macro;
  std::string mandant;
  std::string anwender;
  std::map<std::string, std::string> spk;  // by the whole key, e.g. "SPK_BLZ"
  std::string prot_printer = "LPT1";
  int rec_type = 0;
  int buf_len = kDefaultBufLen;
  // FIELDSA .. FIELDSE: the list lines as they stand (not upper-cased), with the numbers
  // of their lines in the file (from 1) for errors.
  std::array<std::vector<std::string>, 5> generic_fields;
  std::array<std::vector<int>, 5> generic_field_lines;
  std::string generic_file_header;
  std::map<std::string, std::string> generic;  // by sub-key, e.g. "RECSEP"
  std::map<std::string, int> generic_lines;    // the line of each sub-key's value
  OutputType type = OutputType::kMis;
  std::array<std::string, 10> currencies;
  std::string home_currency;
  std::map<int, std::string> tax_texts;  // STEUER_FASSTS0 .. 20
};

// Reads configuration text (lines ended by CR LF or LF). `today_ddmmyy` replaces "$D" in
// MANDANT. Throws ConverterError with the system's texts on a syntax error, an unknown
// TYP or a BUFLEN out of range.
ConverterConfig ParseConfiguration(std::string_view text, const std::string& today_ddmmyy);

// The output type of a TYP value (the whole value must match); false when unknown.
bool OutputTypeOf(std::string_view name, OutputType* type);

}  // namespace zorb
