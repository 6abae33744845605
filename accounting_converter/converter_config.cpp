// The configuration reader. Each line is cut to 254 characters and upper-cased; the key
// tests run in the order of the key table below, so GENERICFILEHEADER is tested before the
// GENERIC sub-keys and HAUSWAEHRUNG only after WAEHRUNG.
#include "accounting_converter/converter_config.h"

#include "accounting_converter/converter_error.h"
#include "accounting_converter/text_rules.h"

namespace zorb {
namespace {

// Turns the configuration text into one ConverterConfig in a single pass. ParseConfiguration
// splits off the lines and carries one piece of state between them: whether a field list is open.
// List lines are stored in their own case, while other lines go to ReadKeyLine, which finds the
// key by its prefix and stores the converted value. A repeated key overwrites the earlier value,
// and a thrown ConverterError ends the pass without a result.
constexpr std::size_t kConfigLineLimit = 254;

struct TypeName {
  const char* name;
  OutputType type;
};

// Names must be in upper case, since they are compared with an upper-cased line. Two names may
// share a type, as EURO and REALTIME do.
constexpr TypeName kTypeNames[] = {
    {"MIS", OutputType::kMis},         {"FIBU2000", OutputType::kMis},   {"HS", OutputType::kHs},
    {"HS3", OutputType::kHs3},         {"EURO", OutputType::kEuro},      {"REALTIME", OutputType::kEuro},
    {"KHK", OutputType::kKhk},         {"DATAX", OutputType::kDatax},    {"TAYLORIX", OutputType::kTaylorix},
    {"DVS", OutputType::kDvs},         {"SPK", OutputType::kSpk},        {"KHKS", OutputType::kKhks},
    {"NOVOPLAN", OutputType::kNovoplan}, {"PROFIB", OutputType::kProfib}, {"HSD", OutputType::kHsd},
    {"SBS", OutputType::kSbs},         {"CSL", OutputType::kCsl},        {"UNICOM", OutputType::kUnicom},
    {"KHK7", OutputType::kKhk7},       {"KHK8", OutputType::kKhk8},      {"HP", OutputType::kHp},
    {"RIVO", OutputType::kRivo},       {"GENERIC", OutputType::kGeneric}, {"PCREWE", OutputType::kPcrewe},
    {"PROLINE", OutputType::kProline}, {"DAHM", OutputType::kDahm},      {"KORVA", OutputType::kKorva},
    {"DURVO", OutputType::kDurvo},
};

// The whole key is also the index into config.spk. No key is a prefix of another, so their order
// does not matter.
constexpr const char* kSpkKeys[] = {"SPK_KENNZEICHEN", "SPK_BLZ",          "SPK_KUNDE",     "SPK_KONTO",
                                    "SPK_REFERENZ",    "SPK_DATENTRAEGER", "SPK_KASSENNAME"};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The value behind the last (or first) "="; leading blanks skipped.
std::string ConfigValueOf(const std::string& line, bool after_first) {
  const std::size_t equals = after_first ? line.find('=') : line.rfind('=');
  // Needs a line that passed CheckSyntax. "KEY = A=B" gives "B" from the last "=" and "A=B" from
  // the first; trailing blanks stay in the value.
  std::size_t i = equals + 1;
  while (i < line.size() && line[i] == ' ') ++i;
  return line.substr(i);
}

void CheckSyntax(const std::string& line) {
  const std::size_t equals = line.find('=');
  if (equals == std::string::npos || equals == 0) throw ConverterError("Fehler in CONFIG - Syntax");
}

std::string WithDayDate(std::string text, const std::string& today_ddmmyy) {
  const std::size_t mark = text.find("$D");
  // Only the first "$D" is replaced.
  if (mark != std::string::npos) text.replace(mark, 2, today_ddmmyy);
  return text;
}

// Reads one keyed line; false when the line fits no key.
bool ReadKeyLine(const std::string& line, ConverterConfig& config, const std::string& today) {
  auto keyed = [&](const char* key) { return line.starts_with(key); };
  // The syntax check runs only once a key has matched, so an unknown line without "=" is ignored
  // instead of raising an error.
  auto value = [&](bool after_first = false) {
    CheckSyntax(line);
    return ConfigValueOf(line, after_first);
  };
  // Reads just the one character behind the key: "NAME3=X" gives 3, and "NAME12=X" gives 1. The
  // result 0 to 9 fits the arrays of ten. Without a digit the line falls through to the later
  // tests.
  auto digit_after = [&](const char* key, int* digit) {
    const std::size_t n = std::char_traits<char>::length(key);
    if (!line.starts_with(key) || line.size() <= n || !IsDigit(line[n])) return false;
    *digit = line[n] - '0';
    return true;
  };
  int digit = 0;
  if (keyed("PATH")) {
    config.path = value();
    // The run puts the file name directly behind the path, so the separator must be there. An
    // empty path stays empty.
    if (!config.path.empty() && config.path.back() != '\\') config.path += '\\';
  } else if (digit_after("NAME", &digit)) {
    config.names[digit] = value();
  } else if (digit_after("SPAWN", &digit)) {
    config.spawns[digit] = value();
  } else if (keyed("RELEASE")) {
    config.release = IntegerOf(value());
  } else if (keyed("APPEND")) {
    config.append = IntegerOf(value());
  } else if (keyed("OEMCHARSET")) {
    config.oem_charset = IntegerOf(value());
  } else if (keyed("PRESORT")) {
    config.presort = IntegerOf(value());
  } else if (keyed("DVMACRO")) {
    config.dv_macro = value();
  } else if (keyed("MANDANT")) {
    config.mandant = WithDayDate(value(true), today);
  } else if (keyed("ANWENDER")) {
    config.anwender = value(true);
  } else if (keyed("PROTPRINTER")) {
    config.prot_printer = value(true);
  } else if (keyed("RECTYPE")) {
    config.rec_type = IntegerOf(value());
  } else if (keyed("BUFLEN")) {
    config.buf_len = IntegerOf(value());
    // The upper bound also keeps the run's buf_len + 1 within an int.
    if (config.buf_len < 16 || config.buf_len > kMaxBufLen)
      throw ConverterError("Fehler in CONFIG - BUFLEN " + std::to_string(config.buf_len));
  } else if (keyed("GENERICFILEHEADER")) {
    config.generic_file_header = value();
  } else if (keyed("GENERIC")) {
    const std::size_t equals = line.find('=');
    // Must come before the substr below, which relies on a real position in `equals`.
    CheckSyntax(line);
    // 7 is the length of "GENERIC". In "GENERICRECSEP = ;" the "=" is at 14, so this takes "RECSEP
    // " and the loop trims it to "RECSEP".
    std::string sub = line.substr(7, equals - 7);
    while (!sub.empty() && sub.back() == ' ') sub.pop_back();
    config.generic[sub] = value();
  } else if (keyed("TYP")) {
    if (!OutputTypeOf(value(), &config.type)) throw ConverterError(line + " : Ausgabe - Typ unbekannt");
  } else if (digit_after("WAEHRUNG", &digit)) {
    config.currencies[digit] = value().substr(0, 3);
  } else if (keyed("HAUSWAEHRUNG")) {
    config.home_currency = value().substr(0, 3);
  } else if (keyed("STEUER_FASSTS")) {
    const int n = IntegerOf(std::string_view(line).substr(13));
    // Fetched before the range test, so a missing "=" is an error even for a number outside 0 to
    // 20, whose text is otherwise dropped silently.
    const std::string text = value();
    if (n >= 0 && n <= 20) config.tax_texts[n] = text;
  } else {
    for (const char* key : kSpkKeys) {
      if (keyed(key)) {
        config.spk[key] = value(true);
        return true;
      }
    }
    return false;
  }
  return true;
}

}  // namespace

bool OutputTypeOf(std::string_view name, OutputType* type) {
  for (const TypeName& entry : kTypeNames) {
    // Compares the whole text, so "KHK7" does not match "KHK". `*type` stays untouched when
    // nothing fits.
    if (name == entry.name) {
      *type = entry.type;
      return true;
    }
  }
  return false;
}

ConverterConfig ParseConfiguration(std::string_view text, const std::string& today_ddmmyy) {
  ConverterConfig config;
  int list = -1;  // inside FIELDSA .. FIELDSE (0 .. 4) up to END
  int line_number = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    ++line_number;
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(start, end - start);
    // For a last line without a line feed this passes the end of the text and stops the loop.
    start = end + 1;
    // Removed before the cut, so the CR does not count towards the limit.
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    if (raw.size() > kConfigLineLimit) raw = raw.substr(0, kConfigLineLimit);
    const std::string line = Upper1252(raw);
    if (list >= 0) {
      // Tested on the upper-cased line, so "end" closes the list too. Without it the list runs to
      // the end of the text.
      if (line.starts_with("END")) {
        list = -1;
      } else {
        // Both vectors grow together: the same index gives a field line and its line number.
        config.generic_fields[static_cast<std::size_t>(list)].emplace_back(raw);
        config.generic_field_lines[static_cast<std::size_t>(list)].push_back(line_number);
      }
      continue;
    }
    // The SPK_ keys stand before BUFLEN in the key order; none of the keys tested before
    // them begins with "SPK_", so testing them last gives the same result.
    if (line.starts_with("FIELDS") && line.size() > 6 && line[6] >= 'A' && line[6] <= 'E') {
      // 'A' to 'E' become 0 to 4. A second header for the same letter starts its list afresh.
      list = line[6] - 'A';
      config.generic_fields[static_cast<std::size_t>(list)].clear();
      config.generic_field_lines[static_cast<std::size_t>(list)].clear();
      continue;
    }
    // Has thrown already if a GENERIC line lacks its "=", so the find below succeeds.
    ReadKeyLine(line, config, today_ddmmyy);
    if (line.starts_with("GENERIC") && !line.starts_with("GENERICFILEHEADER")) {
      std::string sub = line.substr(7, line.find('=') - 7);
      while (!sub.empty() && sub.back() == ' ') sub.pop_back();
      // The sub-key is cut and trimmed as in ReadKeyLine; both maps must keep the same keys for
      // errors to find their line.
      config.generic_lines[sub] = line_number;
    }
  }
  return config;
}

}  // namespace zorb
