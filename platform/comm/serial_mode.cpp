// ParseSerialMode: the mode-command syntax for serial lines, in its key form
// ("baud=9600 parity=n data=8 stop=1") and its short form ("9600,n,8,1,x").
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/comm/serial_port.h"

namespace platform {
namespace {

// Changes only ASCII letters, so the result does not depend on the locale.
char SerialModeLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }
bool SerialModeIsDigit(char c) { return c >= '0' && c <= '9'; }
bool SerialModeIsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool SerialModeIsBlank(char c) { return c == ' ' || c == '\t'; }

// Skips "com1:" or "com1" (letters then digits) at the start.
std::string_view SkipSerialDeviceName(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && SerialModeIsBlank(text[i])) ++i;
  std::size_t letters = i;
  while (letters < text.size() && SerialModeIsLetter(text[letters])) ++letters;
  std::size_t digits = letters;
  while (digits < text.size() && SerialModeIsDigit(text[digits])) ++digits;
  // A device name needs at least one letter followed directly by a digit: "9600,n" has no letter
  // and "baud=9600" no digit after its letters, so both come back whole, without their leading
  // blanks.
  if (letters == i || digits == letters) return text.substr(i);
  // "com1:9600,n" goes on as "9600,n"; after the colon no blank is needed.
  if (digits < text.size() && text[digits] == ':') return text.substr(digits + 1);
  if (digits == text.size() || SerialModeIsBlank(text[digits])) return text.substr(digits);
  return text.substr(i);  // "baud96..." is no device name
}

// The whole value must be decimal digits: from_chars takes no sign or leading blank for an
// unsigned type and reports a number beyond 32 bits, and the check on end refuses a rest as in
// "8x".
bool ParseSerialNumber(std::string_view value, std::uint32_t* number) {
  if (value.empty()) return false;
  auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), *number);
  return error == std::errc() && end == value.data() + value.size();
}

// A baud rate; two digits stand for the usual rate that starts with them.
bool ParseSerialBaud(std::string_view value, std::uint32_t* baud) {
  std::uint32_t number = 0;
  if (!ParseSerialNumber(value, &number) || number == 0) return false;
  // The length of the text decides, not the number: "96" becomes 9600, while "0096" stays 96. Two
  // digits outside the table, such as "50", are taken as they are. Each rate is above 99, so a
  // replaced number cannot match a second prefix.
  if (value.size() == 2) {
    static constexpr struct { std::uint32_t prefix, rate; } kShortRates[] = {
        {11, 110}, {15, 150}, {30, 300}, {60, 600}, {12, 1200},
        {24, 2400}, {48, 4800}, {96, 9600}, {19, 19200},
    };
    for (const auto& rate : kShortRates) {
      if (rate.prefix == number) number = rate.rate;
    }
  }
  *baud = number;
  return true;
}

// Compares lower-case letters only; ParseSerialMode has lowered the text before.
bool ParseSerialParity(std::string_view value, SerialParity* parity) {
  if (value.size() != 1) return false;
  switch (value[0]) {
    case 'n': *parity = SerialParity::kNone; return true;
    case 'o': *parity = SerialParity::kOdd; return true;
    case 'e': *parity = SerialParity::kEven; return true;
    case 'm': *parity = SerialParity::kMark; return true;
    case 's': *parity = SerialParity::kSpace; return true;
    default: return false;
  }
}

bool ParseSerialDataBits(std::string_view value, std::uint8_t* bits) {
  std::uint32_t number = 0;
  // The range check comes before the cast, so a large number cannot wrap into a valid one: 264
  // would otherwise become 8.
  if (!ParseSerialNumber(value, &number) || number < 5 || number > 8) return false;
  *bits = static_cast<std::uint8_t>(number);
  return true;
}

bool ParseSerialStopBits(std::string_view value, SerialStopBits* stop) {
  if (value == "1") *stop = SerialStopBits::kOne;
  else if (value == "1.5") *stop = SerialStopBits::kOnePointFive;
  else if (value == "2") *stop = SerialStopBits::kTwo;
  else return false;
  return true;
}

bool ParseSerialSwitch(std::string_view value, bool* on) {
  if (value == "on") *on = true;
  else if (value == "off") *on = false;
  else return false;
  return true;
}

// toggle_allowed is true for rts alone, so "dtr=tg" is refused.
bool ParseSerialLine(std::string_view value, bool toggle_allowed, SerialLine* line) {
  if (value == "on") *line = SerialLine::kOn;
  else if (value == "off") *line = SerialLine::kOff;
  else if (value == "hs") *line = SerialLine::kHandshake;
  else if (value == "tg" && toggle_allowed) *line = SerialLine::kToggle;
  else return false;
  return true;
}

bool ApplySerialKey(std::string_view key, std::string_view value, SerialSettings* settings,
                    SerialTimeouts* timeouts) {
  if (key == "baud") return ParseSerialBaud(value, &settings->baud);
  if (key == "parity") return ParseSerialParity(value, &settings->parity);
  if (key == "data") return ParseSerialDataBits(value, &settings->data_bits);
  if (key == "stop") return ParseSerialStopBits(value, &settings->stop_bits);
  if (key == "xon") return ParseSerialSwitch(value, &settings->xon_xoff);
  if (key == "odsr") return ParseSerialSwitch(value, &settings->dsr_flow);
  if (key == "octs") return ParseSerialSwitch(value, &settings->cts_flow);
  if (key == "idsr") return ParseSerialSwitch(value, &settings->dsr_sensitive);
  if (key == "dtr") return ParseSerialLine(value, false, &settings->dtr);
  if (key == "rts") return ParseSerialLine(value, true, &settings->rts);
  if (key == "to") {
    bool on = false;
    if (!ParseSerialSwitch(value, &on)) return false;
    // With the multiplier at 0 the limit is 60000 ms whatever the length of the write; "off" sets
    // both to 0, which means no limit. The read time-outs stay as they are.
    timeouts->write_total_multiplier = 0;
    timeouts->write_total_constant = on ? 60000 : 0;
    return true;
  }
  return false;
}

// The parts are views into text, so its characters must outlive them. Empty parts are kept,
// because the short form counts fields by position: "9600,,8" gives "9600", "" and "8".
std::vector<std::string_view> SplitSerialMode(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  // i runs one past the last character so that the part after the last separator is stored too; an
  // empty text gives one empty part.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == separator) {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

std::string_view TrimSerialBlanks(std::string_view text) {
  while (!text.empty() && SerialModeIsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && SerialModeIsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// "baud[,parity[,data[,stop[,x|p]]]]"; empty fields keep their value.
bool ParseSerialShortForm(std::string_view text, SerialSettings* settings) {
  const std::vector<std::string_view> fields = SplitSerialMode(text, ',');
  if (fields.size() > 5) return false;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::string_view field = TrimSerialBlanks(fields[i]);
    // An empty baud field is not skipped: it reaches ParseSerialBaud, which refuses it, so ",n"
    // fails while "9600,,7" keeps the parity and sets 7 data bits.
    if (field.empty() && i > 0) continue;
    bool ok = false;
    switch (i) {
      case 0: ok = ParseSerialBaud(field, &settings->baud); break;
      case 1: ok = ParseSerialParity(field, &settings->parity); break;
      case 2: ok = ParseSerialDataBits(field, &settings->data_bits); break;
      case 3: ok = ParseSerialStopBits(field, &settings->stop_bits); break;
      default:
        // The fifth field sets the whole flow control at once: "x" turns on XON/XOFF, turns off
        // CTS and DSR flow and holds both lines on; "p" does the reverse and puts DTR and RTS
        // under handshake.
        ok = field == "x" || field == "p";
        settings->xon_xoff = field == "x";
        settings->cts_flow = settings->dsr_flow = field == "p";
        settings->dtr = settings->rts = field == "p" ? SerialLine::kHandshake : SerialLine::kOn;
        break;
    }
    if (!ok) return false;
  }
  return true;
}

}  // namespace

bool ParseSerialMode(std::string_view text, SerialSettings* settings, SerialTimeouts* timeouts) {
  // Every view below points into this copy, so it has to live until the function returns.
  std::string lower(text);
  // Tabs become blanks here because the key form is split at ' ' alone.
  for (char& c : lower) c = c == '\t' ? ' ' : SerialModeLower(c);
  const std::string_view rest = TrimSerialBlanks(SkipSerialDeviceName(lower));
  // An empty text or a bare device name succeeds and changes nothing.
  if (rest.empty()) return true;
  // A single '=' anywhere selects the key form; the short form never touches the time-outs.
  if (rest.find('=') == std::string_view::npos) return ParseSerialShortForm(rest, settings);
  for (std::string_view word : SplitSerialMode(rest, ' ')) {
    word = TrimSerialBlanks(word);
    // Several blanks in a row leave empty words between them.
    if (word.empty()) continue;
    const std::size_t eq = word.find('=');
    // Blanks around '=' are not accepted: "baud = 9600" splits into three words, and the first has
    // no '='.
    if (eq == std::string_view::npos) return false;
    // Words take effect from left to right, so the last of two equal keys wins, and the words
    // before a bad one have already been applied.
    if (!ApplySerialKey(word.substr(0, eq), word.substr(eq + 1), settings, timeouts)) return false;
  }
  return true;
}

}  // namespace platform
