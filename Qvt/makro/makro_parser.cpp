/*
 * Turns macro text into steps. ParseMakro cuts the text into lines and picks the step kind by
 * keyword; the argument is kept as text or, for key strokes, goes to ParseKeyString, which feeds a
 * KeyStringReader element by element. An element of one byte is looked up as a character of the
 * layout, a longer one as modifier words followed by a character or a key name. Errors travel up
 * as texts, an empty text meaning success. Both parsers collect into a local vector and append to
 * the caller's only at the end, so a late error discards the earlier steps too.
 */
#include "Qvt/makro/makro_parser.h"

#include <array>
#include <cstdint>

namespace {

// 1252 upper case: ASCII letters and the accented letters of the Latin-1 range.
unsigned char Upper1252(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
  // The accented capitals sit 32 below their small letters, so 0xFC (ü) gives 0xDC (Ü). 0xF7 is
  // the division sign and the capital of 0xFF lies elsewhere in 1252 (0x9F), so both stay as they
  // are.
  if (c >= 0xE0 && c != 0xF7 && c != 0xFF) return static_cast<unsigned char>(c - 32);
  return c;
}

std::string UpperText(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(Upper1252(static_cast<unsigned char>(c)));
  return upper;
}

// Strips blanks only, not tabs. The result is a view into the caller's text and lives no longer
// than that text.
std::string_view StripBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Names are in upper case because the lookup compares them exactly. A literal like "ZUR\xDC" "CK"
// is split because the hex escape would otherwise take the C as another digit; "EINF\xDCGEN" needs
// no split, as G is no hex digit.
struct KeyRow {
  const char* name;
  int virtualKey;
  int scanCode;
};

// Searched in this order; 1252 texts ("\xDC" is "Ü").
constexpr KeyRow kKeyTable[] = {
    {"ESC", 27, 1},         {"ESCAPE", 27, 1},        {"BSP", 8, 14},
    {"BACKSPACE", 8, 14},   {"ZUR\xDC" "CK", 8, 14},  {"R\xDC" "CKSCHRITT", 8, 14},
    {"TAB", 9, 15},         {"TABULATOR", 9, 15},     {"ENTER", 13, 28},
    {"RETURN", 13, 28},     {"EINGABE", 13, 28},      {"F1", 112, 59},
    {"F2", 113, 60},        {"F3", 114, 61},          {"F4", 115, 62},
    {"F5", 116, 63},        {"F6", 117, 64},          {"F7", 118, 65},
    {"F8", 119, 66},        {"F9", 120, 67},          {"F10", 121, 68},
    {"F11", 122, 87},       {"F12", 123, 88},         {"HOME", 36, 71},
    {"POS1", 36, 71},       {"UP", 38, 72},           {"RAUF", 38, 72},
    {"PAGEUP", 33, 73},     {"BILDRAUF", 33, 73},     {"LEFT", 37, 75},
    {"LINKS", 37, 75},      {"RIGHT", 39, 77},        {"RECHTS", 39, 77},
    {"END", 35, 79},        {"ENDE", 35, 79},         {"DOWN", 40, 80},
    {"RUNTER", 40, 80},     {"PAGEDOWN", 34, 81},     {"BILDRUNTER", 34, 81},
    {"INS", 45, 82},        {"EINFG", 45, 82},        {"EINF\xDCGEN", 45, 82},
    {"DEL", 46, 83},        {"DELETE", 46, 83},       {"ENTF", 46, 83},
    {"ENTFERNEN", 46, 83},
};
// Adding or dropping a name stops the build until this count is changed with it.
static_assert(std::size(kKeyTable) == 46);

struct ModifierWord {
  const char* word;
  int modifier;
};
constexpr ModifierWord kModifierWords[] = {
    {"ALT", kMakroAlt}, {"SHIFT", kMakroShift}, {"HOCHSTELL", kMakroShift},
    {"STRG", kMakroCtrl}, {"CTRL", kMakroCtrl},
};

struct Keyword {
  const char* text;
  int kind;
};
// The colon is part of the keyword, so "T:" does not match the start of "TASTE:". No entry is a
// prefix of another, and the order of the rows therefore does not decide a match; a new entry
// should keep this so.
constexpr Keyword kKeywords[] = {
    {"TASTE:", kMakroKeyStroke},   {"T:", kMakroKeyStroke},   {"MENUE:", kMakroMenu},
    {"AUSF\xDCHREN:", kMakroExec}, {"AUSFUEHREN:", kMakroExec}, {"KOMMENTAR:", kMakroMessage},
    {"K:", kMakroMessage},         {"EINGABE:", kMakroInput}, {"E:", kMakroInput},
    {"//", kMakroComment},
};

// Virtual keys of the German layout's punctuation keys.
constexpr int kVkOem1 = 0xBA;       // ü
constexpr int kVkOemPlus = 0xBB;    // +
constexpr int kVkOemComma = 0xBC;   // ,
constexpr int kVkOemMinus = 0xBD;   // -
constexpr int kVkOemPeriod = 0xBE;  // .
constexpr int kVkOem2 = 0xBF;       // #
constexpr int kVkOem3 = 0xC0;       // ö
constexpr int kVkOem4 = 0xDB;       // ß
constexpr int kVkOem5 = 0xDC;       // ^
constexpr int kVkOem6 = 0xDD;       // ´
constexpr int kVkOem7 = 0xDE;       // ä
constexpr int kVkOem102 = 0xE2;     // <

// Windows treats AltGr as Ctrl and Alt held together, so "@" becomes the Q key with both bits set.
constexpr int kAltGr = kMakroCtrl | kMakroAlt;

struct CharRow {
  unsigned char character;
  int virtualKey;
  int modifiers;
  int scanCode;
};

// Plain letters are missing here because FindMakroCharKey computes them; Q, E and M appear only
// for their AltGr characters. Digit keys use their ASCII code as virtual key: "!" is '1' with
// Shift and the same scan code 2.
constexpr CharRow kCharRows[] = {
    {' ', 0x20, 0, 57},          {'\t', 9, 0, 15},
    {'1', '1', 0, 2},            {'!', '1', kMakroShift, 2},
    {'2', '2', 0, 3},            {'"', '2', kMakroShift, 3},       {0xB2, '2', kAltGr, 3},
    {'3', '3', 0, 4},            {0xA7, '3', kMakroShift, 4},      {0xB3, '3', kAltGr, 4},
    {'4', '4', 0, 5},            {'$', '4', kMakroShift, 5},
    {'5', '5', 0, 6},            {'%', '5', kMakroShift, 6},
    {'6', '6', 0, 7},            {'&', '6', kMakroShift, 7},
    {'7', '7', 0, 8},            {'/', '7', kMakroShift, 8},       {'{', '7', kAltGr, 8},
    {'8', '8', 0, 9},            {'(', '8', kMakroShift, 9},       {'[', '8', kAltGr, 9},
    {'9', '9', 0, 10},           {')', '9', kMakroShift, 10},      {']', '9', kAltGr, 10},
    {'0', '0', 0, 11},           {'=', '0', kMakroShift, 11},      {'}', '0', kAltGr, 11},
    {0xDF, kVkOem4, 0, 12},      {'?', kVkOem4, kMakroShift, 12},  {'\\', kVkOem4, kAltGr, 12},
    {0xB4, kVkOem6, 0, 13},      {'`', kVkOem6, kMakroShift, 13},
    {'@', 'Q', kAltGr, 16},      {0x80, 'E', kAltGr, 18},
    {0xFC, kVkOem1, 0, 26},      {0xDC, kVkOem1, kMakroShift, 26},
    {'+', kVkOemPlus, 0, 27},    {'*', kVkOemPlus, kMakroShift, 27}, {'~', kVkOemPlus, kAltGr, 27},
    {0xF6, kVkOem3, 0, 39},      {0xD6, kVkOem3, kMakroShift, 39},
    {0xE4, kVkOem7, 0, 40},      {0xC4, kVkOem7, kMakroShift, 40},
    {'^', kVkOem5, 0, 41},       {0xB0, kVkOem5, kMakroShift, 41},
    {'#', kVkOem2, 0, 43},       {'\'', kVkOem2, kMakroShift, 43},
    {'<', kVkOem102, 0, 86},     {'>', kVkOem102, kMakroShift, 86}, {'|', kVkOem102, kAltGr, 86},
    {',', kVkOemComma, 0, 51},   {';', kVkOemComma, kMakroShift, 51},
    {'.', kVkOemPeriod, 0, 52},  {':', kVkOemPeriod, kMakroShift, 52},
    {'-', kVkOemMinus, 0, 53},   {'_', kVkOemMinus, kMakroShift, 53},
    {0xB5, 'M', kAltGr, 50},
};

// Scan codes of the letter keys A to Z on the German layout (Y and Z swapped).
constexpr std::array<int, 26> kLetterScan = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                             49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// A character without a key of its own in the system's OEM table keeps the scan code the
// layout's umlaut fallback gives.
int UmlautScan(unsigned char character, int scanCode) {
  // Upper-casing first lets one case serve both forms: 0xFC and 0xDC both give 43 in place of the
  // 26 in their rows. ß has no capital in 1252 and is matched as it is, turning its 12 into 26,
  // while "?" on the same key keeps 12.
  switch (Upper1252(character)) {
    case 0xDF: return 26;  // ß
    case 0xD6: return 39;  // Ö
    case 0xC4: return 40;  // Ä
    case 0xDC: return 43;  // Ü
    default: return scanCode;
  }
}

// Uses words that FindModifier knows, so the text can be read back: "@" is shown as "Strg-Alt-@",
// which ParseKeyText turns into the same key.
std::string ModifierText(int modifiers) {
  std::string text;
  if ((modifiers & kMakroShift) != 0) text += "Shift-";
  if ((modifiers & kMakroCtrl) != 0) text += "Strg-";
  if ((modifiers & kMakroAlt) != 0) text += "Alt-";
  return text;
}

// The whole word must match, in either case. An empty word, as before the dash in "-F1", finds
// nothing and so becomes an error in Element.
std::optional<int> FindModifier(std::string_view word) {
  const std::string upper = UpperText(word);
  for (const ModifierWord& row : kModifierWords) {
    if (upper == row.word) return row.modifier;
  }
  return std::nullopt;
}

// One element of a key string: a character typed through the layout or a named key.
class KeyStringReader {
 public:
  explicit KeyStringReader(std::vector<MakroMessage>& out) : out_(out) {}

  // Joins the modifiers written in the macro with those the layout needs: "Strg-a" holds Ctrl
  // alone, "Strg-A" Ctrl and Shift. On an unknown character such as é nothing is added and the
  // error text is returned.
  std::string Character(unsigned char character, int modifiers) {
    const std::optional<MakroCharKey> key = FindMakroCharKey(character);
    if (!key) return std::string("Taste <") + static_cast<char>(character) + "> unbekannt";
    MakroMessage step;
    step.kind = kMakroKeyStroke;
    step.modifiers = modifiers | key->modifiers;
    step.virtualKey = key->virtualKey;
    step.scanCode = key->scanCode;
    step.character = character;
    step.text = ModifierText(step.modifiers) + static_cast<char>(character);
    out_.push_back(std::move(step));
    return {};
  }

  std::string Element(std::string_view element) {
    if (element.empty()) return {};
    // Tested before blanks are stripped, so that a single blank types the space key. Two or more
    // blanks strip down to nothing and add no step.
    if (element.size() == 1) return Character(static_cast<unsigned char>(element[0]), 0);
    const std::string_view written = StripBlanks(element);
    std::string_view rest = written;
    int modifiers = 0;
    // "Strg--" types Ctrl and "-": a lone "-" left over is the character itself.
    for (std::size_t dash = rest.find('-'); rest.size() >= 2 && dash != std::string_view::npos;
         dash = rest.find('-')) {
      // Each round takes one word off the front: "Strg-Alt-F4" loses "Strg", then "Alt", and
      // leaves "F4" with both bits set. Blanks around a dash are not stripped, so "Strg -F1" fails
      // on the word "Strg ".
      const std::string_view word = rest.substr(0, dash);
      const std::optional<int> modifier = FindModifier(word);
      if (!modifier) {
        return "Modifizierung <" + std::string(word) + "> unbekannt in " + std::string(rest);
      }
      modifiers |= *modifier;
      rest.remove_prefix(dash + 1);
    }
    // Modifiers with no key after them, such as "Strg-", add no step and are no error.
    if (rest.empty()) return {};
    if (rest.size() == 1) {
      // Character builds its text from the final modifiers, which would show "Strg-A" as
      // "Shift-Strg-A"; the form written in the macro replaces it. The index is valid only on
      // success, since a failing call adds nothing.
      const std::size_t before = out_.size();
      std::string error = Character(static_cast<unsigned char>(rest[0]), modifiers);
      if (error.empty()) out_[before].text = std::string(written);
      return error;
    }
    // A named key brings no modifiers of its own and leaves step.character at its default.
    const std::optional<MakroKeyName> key = FindMakroKeyName(UpperText(rest));
    if (!key) return "Tastensynonym <" + std::string(rest) + "> unbekannt";
    MakroMessage step;
    step.kind = kMakroKeyStroke;
    step.modifiers = modifiers;
    step.virtualKey = key->virtualKey;
    step.scanCode = key->scanCode;
    step.text = std::string(written);
    out_.push_back(std::move(step));
    return {};
  }

 private:
  std::vector<MakroMessage>& out_;
};

// Refuses control bytes other than tab and line ends; bytes from 0x80 up pass as 1252 characters.
bool IsTextByte(unsigned char c) { return c >= 0x20 || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::optional<MakroKeyName> FindMakroKeyName(std::string_view upperName) {
  for (const KeyRow& row : kKeyTable) {
    if (upperName == row.name) return MakroKeyName{row.virtualKey, row.scanCode};
  }
  return std::nullopt;
}

std::optional<MakroCharKey> FindMakroCharKey(unsigned char character) {
  if (character >= 'a' && character <= 'z') {
    // Both cases of a letter share one key: 'c' and 'C' give virtual key 67 and scan code 46, and
    // only the capital adds Shift.
    return MakroCharKey{'A' + (character - 'a'), 0, kLetterScan[character - 'a']};
  }
  if (character >= 'A' && character <= 'Z') {
    return MakroCharKey{character, kMakroShift, kLetterScan[character - 'A']};
  }
  for (const CharRow& row : kCharRows) {
    if (row.character == character) {
      return MakroCharKey{row.virtualKey, row.modifiers, UmlautScan(character, row.scanCode)};
    }
  }
  return std::nullopt;
}

std::optional<MakroMessage> ParseKeyText(std::string_view text) {
  std::vector<MakroMessage> parsed;
  KeyStringReader reader(parsed);
  // Quotes and commas have no special meaning here, so "," is the comma key. The size test turns
  // away texts that parse without a step, such as an empty one or "Strg-".
  if (!reader.Element(text).empty() || parsed.size() != 1) return std::nullopt;
  return parsed.front();
}

// Gathers bytes in element until a comma, a quote or an escape ends it. For F1,"a,b",ENTER the
// steps are F1, a, the comma, b and ENTER; the empty elements next to the quotes add nothing.
std::string ParseKeyString(std::string_view keys, std::vector<MakroMessage>& steps) {
  std::vector<MakroMessage> parsed;
  KeyStringReader reader(parsed);
  std::string element;
  bool quoted = false;
  std::string error;
  for (std::size_t i = 0; i < keys.size() && error.empty(); ++i) {
    const char c = keys[i];
    if (c == '\\') {
      // An escape works inside and outside quotes. The pending element goes out first to keep the
      // typing order, and ++i steps over the escaped byte so that an escaped quote does not toggle
      // quoted.
      if (i + 1 < keys.size() && (keys[i + 1] == '"' || keys[i + 1] == '\\')) {
        error = reader.Element(element);
        element.clear();
        if (error.empty()) error = reader.Character(static_cast<unsigned char>(keys[++i]), 0);
      }
      continue;  // a backslash before anything else is dropped
    }
    if (c == '"') {
      error = reader.Element(element);
      element.clear();
      quoted = !quoted;
    } else if (quoted) {
      error = reader.Character(static_cast<unsigned char>(c), 0);
    } else if (c == ',') {
      error = reader.Element(element);
      element.clear();
    } else {
      element += c;
    }
  }
  // The last element has no comma behind it and would be lost without this call.
  if (error.empty()) error = reader.Element(element);
  if (!error.empty()) return error;
  steps.insert(steps.end(), parsed.begin(), parsed.end());
  return {};
}

std::string ParseMakro(std::string_view text, std::vector<MakroMessage>& steps) {
  std::vector<MakroMessage> parsed;
  std::size_t lineNumber = 0;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(0, end);
    // The last line may lack its line feed; then there is no extra byte to skip, and removing end
    // + 1 would run past the view.
    text.remove_prefix(end < text.size() ? end + 1 : end);
    ++lineNumber;
    const std::string where = " (Zeile " + std::to_string(lineNumber) + ")";
    // Removed before the checks below, so that an empty line with a CR LF end counts as empty and
    // the CR does not count towards the length.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() > kMakroMaxLine) return "Zeile zu lang in Makro" + where;
    for (char c : line) {
      if (!IsTextByte(static_cast<unsigned char>(c))) return "Makro ist keine Textdatei" + where;
    }
    if (line.empty()) continue;
    const Keyword* found = nullptr;
    for (const Keyword& keyword : kKeywords) {
      const std::string_view word(keyword.text);
      // Only the prefix is upper-cased for the test; the argument keeps its case. Blanks in front
      // of a keyword are not skipped, so such a line is an error.
      if (line.size() >= word.size() && UpperText(line.substr(0, word.size())) == word) {
        found = &keyword;
        break;
      }
    }
    if (found == nullptr) return "Fehlerhafte Zeile in Makro : " + std::string(line) + where;
    const std::string_view argument = line.substr(std::string_view(found->text).size());
    if (found->kind == kMakroKeyStroke) {
      std::string error = ParseKeyString(argument, parsed);
      if (!error.empty()) return error + where;
    } else if (found->kind != kMakroComment) {
      // The argument is stored as written, blanks included. Comment lines had to pass the length
      // and byte checks too, but leave no step.
      MakroMessage step;
      step.kind = found->kind;
      step.text = std::string(argument);
      parsed.push_back(std::move(step));
    }
  }
  steps.insert(steps.end(), parsed.begin(), parsed.end());
  return {};
}
