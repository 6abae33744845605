// Texts inside the system are code page 1252 (850 in the previous generation's engine); the
// sources are UTF-8. A German word typed into a plain string literal ("öffnen") is UTF-8
// bytes, and wherever such a literal reaches a 1252 text (a message, an error, a record, a
// title that is converted from 1252 for Qt or the terminal later) the user reads "Ã¶ffnen".
//
// The rule this test keeps, over every source and header outside tests/, bench/ and
// testsupport/: a narrow string literal that holds UTF-8 (a byte from 0x80 on, a \u or \U
// escape, or \x escapes that spell a UTF-8 sequence) must say that it is UTF-8 by where it
// stands:
//  - inside the parentheses of a call that takes UTF-8: Qt's QStringLiteral,
//    QString::fromUtf8, tr and translate, or a function or lambda whose parameter is named
//    "utf8" or ends in "Utf8"/"_utf8", such as platform::FromUtf8 or a folder's Text1252
//    helper (one declared in a .cpp counts in that file, one in a header in its top folder,
//    one in platform/ or Qvtcom/ everywhere);
//  - or in the initializer of a variable or constant whose name contains "utf8", e.g. a
//    table of messages that is converted when first used, or a usage text for the terminal.
// Every other text with a German letter is written in its code page with escapes:
// "ge\xF6" "ffnet" (the literal is split where a hex digit follows an escape). The other
// way round is a fault too: 1252 escapes in one of those UTF-8 places show as U+FFFD.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "testsupport/source_path.h"

// A named namespace: the test programs are unity builds.
namespace sourceliterals {

namespace fs = std::filesystem;

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }
bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

struct Literal {
  std::size_t begin = 0;  // the opening quote
  std::size_t end = 0;    // one past the closing quote
  bool narrow = true;     // no prefix (u8, u, U, L): char bytes in the execution set
};

// The source with comments, character literals and string literals marked, and the string
// literals themselves. Preprocessor lines are read as code, which is what they hold here.
struct Lexed {
  std::vector<bool> hidden;  // true inside a comment, a character or a string literal
  std::vector<Literal> literals;
};

Lexed Lex(const std::string& src) {
  Lexed out;
  out.hidden.assign(src.size(), false);
  const std::size_t n = src.size();
  auto hide = [&](std::size_t from, std::size_t to) {
    std::fill(out.hidden.begin() + static_cast<std::ptrdiff_t>(from),
              out.hidden.begin() + static_cast<std::ptrdiff_t>(std::min(to, n)), true);
  };
  auto skipQuoted = [&](std::size_t open, char quote) {
    std::size_t j = open + 1;
    while (j < n && src[j] != quote && src[j] != '\n') j += src[j] == '\\' ? 2 : 1;
    return std::min(j + 1, n);
  };
  std::size_t i = 0;
  while (i < n) {
    if (src.compare(i, 2, "//") == 0) {
      const std::size_t end = src.find('\n', i);
      hide(i, end == std::string::npos ? n : end);
      i = end == std::string::npos ? n : end;
    } else if (src.compare(i, 2, "/*") == 0) {
      const std::size_t end = src.find("*/", i + 2);
      const std::size_t stop = end == std::string::npos ? n : end + 2;
      hide(i, stop);
      i = stop;
    } else if (src[i] == '\'') {
      // A digit separator (1'000) stands between digits; a character literal does not.
      if (i > 0 && std::isdigit(static_cast<unsigned char>(src[i - 1])) != 0 && i + 1 < n && IsHex(src[i + 1])) {
        ++i;
        continue;
      }
      const std::size_t end = skipQuoted(i, '\'');
      hide(i, end);
      i = end;
    } else if (src[i] == '"') {
      std::size_t start = i;
      while (start > 0 && IsWordChar(src[start - 1])) --start;
      const std::string prefix = src.substr(start, i - start);
      Literal literal;
      literal.begin = i;
      literal.narrow = prefix.empty() || prefix == "R";
      if (!prefix.empty() && prefix.back() == 'R') {
        const std::size_t open = src.find('(', i);
        const std::string close = ")" + src.substr(i + 1, open - i - 1) + "\"";
        const std::size_t end = src.find(close, open);
        literal.end = end == std::string::npos ? n : end + close.size();
      } else {
        literal.end = skipQuoted(i, '"');
      }
      hide(i, literal.end);
      out.literals.push_back(literal);
      i = literal.end;
    } else {
      ++i;
    }
  }
  return out;
}

unsigned HexDigit(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) != 0 ? static_cast<unsigned>(c - '0')
                                                          : static_cast<unsigned>(std::tolower(c) - 'a' + 10);
}

// True when the literal's text holds UTF-8: a raw byte from 0x80 on, a universal character
// name, or \x escapes that form a UTF-8 sequence (a lead byte C2..EF and its continuations;
// as 1252 such pairs are letters like "Ã¶" that no text of the system holds).
bool HoldsUtf8(std::string_view body) {
  for (std::size_t i = 0; i < body.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(body[i]);
    if (c >= 0x80) return true;
    if (c != '\\' || i + 1 >= body.size()) continue;
    const char kind = body[i + 1];
    if (kind == 'u' || kind == 'U') return true;
    if (kind != 'x') {
      ++i;
      continue;
    }
    auto escapedByte = [&](std::size_t at, unsigned* value) {
      if (at + 3 >= body.size() || body[at] != '\\' || body[at + 1] != 'x' || !IsHex(body[at + 2]) ||
          !IsHex(body[at + 3]))
        return false;
      *value = HexDigit(body[at + 2]) * 16 + HexDigit(body[at + 3]);
      return true;
    };
    unsigned lead = 0;
    unsigned next = 0;
    if (escapedByte(i, &lead) && lead >= 0xC2 && lead <= 0xEF && escapedByte(i + 4, &next) &&
        (next & 0xC0) == 0x80)
      return true;
    i += 3;
  }
  return false;
}

std::string WordBefore(const std::string& src, std::size_t end, bool qualified) {
  std::size_t j = end;
  while (j > 0 && IsSpace(src[j - 1])) --j;
  const std::size_t stop = j;
  while (j > 0 && (IsWordChar(src[j - 1]) || (qualified && src[j - 1] == ':'))) --j;
  std::string word = src.substr(j, stop - j);
  const std::size_t colon = word.rfind("::");
  return colon == std::string::npos ? word : word.substr(colon + 2);
}

// Where a literal stands: the function whose call's parentheses hold it (grouping
// parentheses and braces are looked through), or the variable it initializes.
struct Place {
  enum Kind { kNone, kCall, kVariable } kind = kNone;
  std::string name;
};

Place PlaceOf(const std::string& src, const std::vector<bool>& hidden, std::size_t at) {
  static const std::set<std::string> kNoCallee = {"return", "if", "while", "for", "switch", "sizeof"};
  static const std::set<std::string> kNoVariable = {"return", "const", "override", "noexcept", "else", "do", "try"};
  int depth = 0;
  for (std::size_t k = at; k-- > 0;) {
    if (hidden[k]) continue;
    const char c = src[k];
    if (c == ')' || c == ']' || c == '}') {
      ++depth;
    } else if (c == '(' || c == '[' || c == '{') {
      if (depth > 0) {
        --depth;
      } else if (c == '(') {
        const std::string name = WordBefore(src, k, true);
        if (!name.empty() && kNoCallee.count(name) == 0) return {Place::kCall, name};
      } else if (c == '{') {
        const std::string name = WordBefore(src, k, false);  // Type name{...}
        if (!name.empty() && std::isdigit(static_cast<unsigned char>(name[0])) == 0 && kNoVariable.count(name) == 0)
          return {Place::kVariable, name};
      }
    } else if (depth == 0 && c == '=' && k > 0 && k + 1 < src.size() && src[k + 1] != '=' &&
               std::string_view("=!<>+-*/%&|^").find(src[k - 1]) == std::string_view::npos) {
      std::size_t j = k;
      while (j > 0 && IsSpace(src[j - 1])) --j;
      while (j > 0 && src[j - 1] == ']') {  // name[] = or name[8] =
        const std::size_t open = src.rfind('[', j - 1);
        if (open == std::string::npos) break;
        j = open;
        while (j > 0 && IsSpace(src[j - 1])) --j;
      }
      return {Place::kVariable, WordBefore(src, j, false)};
    } else if (depth == 0 && (c == ';' || c == '}')) {
      return {};
    }
  }
  return {};
}

bool NamesUtf8(std::string_view name) {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower.find("utf8") != std::string::npos;
}

// Functions and lambdas with a parameter named "utf8" or ending in "Utf8"/"_utf8", of type
// const char*, a string, a string view or a list of const char*.
std::set<std::string> Utf8Entries(const std::string& src, const std::vector<bool>& hidden) {
  std::set<std::string> names;
  for (std::size_t at = src.find("tf8"); at != std::string::npos; at = src.find("tf8", at + 3)) {
    if (at == 0 || hidden[at] || (src[at - 1] != 'u' && src[at - 1] != 'U')) continue;
    const std::size_t end = at + 3;
    if (end < src.size() && IsWordChar(src[end])) continue;
    std::size_t begin = at - 1;
    while (begin > 0 && IsWordChar(src[begin - 1])) --begin;
    const std::string param = src.substr(begin, end - begin);
    if (!(param == "utf8" || param.ends_with("Utf8") || param.ends_with("_utf8"))) continue;
    std::size_t after = end;
    while (after < src.size() && IsSpace(src[after])) ++after;
    if (after >= src.size() || std::string_view(",)=[").find(src[after]) == std::string_view::npos) continue;
    std::size_t before = begin;
    while (before > 0 && IsSpace(src[before - 1])) --before;
    if (before == 0) continue;
    const char mark = src[before - 1];
    const std::string typeWord = WordBefore(src, before, false);
    if (!(mark == '*' || mark == '&' || mark == '>' || typeWord == "string_view" || typeWord == "string" ||
          typeWord == "char"))
      continue;
    // The parameter list's opening parenthesis, on the declaration's own lines.
    std::size_t open = begin;
    int depth = 0;
    bool found = false;
    while (open-- > 0) {
      const char c = src[open];
      if (c == ';' || c == '{' || c == '}') break;
      if (c == ')') ++depth;
      if (c == '(') {
        if (depth == 0) {
          found = true;
          break;
        }
        --depth;
      }
    }
    if (!found) continue;
    std::size_t j = open;
    while (j > 0 && IsSpace(src[j - 1])) --j;
    if (j > 0 && src[j - 1] == ']') {  // auto name = [captures](...)
      const std::size_t capture = src.rfind('[', j - 1);
      if (capture == std::string::npos) continue;
      std::size_t k = capture;
      while (k > 0 && IsSpace(src[k - 1])) --k;
      if (k == 0 || src[k - 1] != '=') continue;
      names.insert(WordBefore(src, k - 1, false));
    } else {
      const std::string name = WordBefore(src, open, true);
      if (!name.empty()) names.insert(name);
    }
  }
  return names;
}

// True when the literal holds a \x escape of a byte from 0x80 on (a code-page letter).
bool HoldsCodePageEscape(std::string_view body) {
  for (std::size_t i = 0; i + 3 < body.size(); ++i) {
    if (body[i] != '\\') continue;
    if (body[i + 1] == 'x' && IsHex(body[i + 2]) && IsHex(body[i + 3]) && HexDigit(body[i + 2]) >= 8) return true;
    ++i;
  }
  return false;
}

struct Finding {
  std::size_t line = 0;
  std::string text;
};

// The literals of one source that hold UTF-8 where no UTF-8 is expected, or code-page
// escapes where UTF-8 is.
std::vector<Finding> Utf8LiteralsOutOfPlace(const std::string& src, const std::set<std::string>& entries) {
  static const std::set<std::string> kQtEntries = {"QStringLiteral", "fromUtf8", "tr", "translate"};
  const Lexed lexed = Lex(src);
  std::vector<Finding> found;
  for (const Literal& literal : lexed.literals) {
    if (!literal.narrow || literal.end <= literal.begin + 1) continue;
    const std::string_view body(src.data() + literal.begin + 1, literal.end - literal.begin - 2);
    const bool utf8 = HoldsUtf8(body);
    if (!utf8 && !HoldsCodePageEscape(body)) continue;
    const Place place = PlaceOf(src, lexed.hidden, literal.begin);
    const bool utf8Call =
        place.kind == Place::kCall && (kQtEntries.count(place.name) != 0 || entries.count(place.name) != 0);
    const bool utf8Place = utf8Call || (place.kind == Place::kVariable && NamesUtf8(place.name));
    if (utf8 == utf8Place) continue;
    const auto before = src.begin() + static_cast<std::ptrdiff_t>(literal.begin);
    const auto line = static_cast<std::size_t>(std::count(src.begin(), before, '\n')) + 1;
    found.push_back({line, std::string(src, literal.begin, std::min<std::size_t>(literal.end - literal.begin, 70))});
  }
  return found;
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(SourceLiterals, TheRuleTellsUtf8FromCodePageTexts) {
  const std::set<std::string> entries = Utf8Entries(
      "std::string Text1252(const char* utf8);\n"
      "auto add = [&](const char* name, const char* captionUtf8) {};\n",
      Lex("std::string Text1252(const char* utf8);\n"
          "auto add = [&](const char* name, const char* captionUtf8) {};\n")
          .hidden);
  EXPECT_EQ(entries, (std::set<std::string>{"Text1252", "add"}));
  struct Case {
    const char* source;
    bool fault;
  };
  const Case cases[] = {
      {"ShowErrorDialog(\"kann Dialog nicht öffnen\");", true},
      {"throw QVTError((\"Satz \" + name + \" gelöscht\").c_str());", true},
      {"ShowErrorDialog(\"kann Dialog nicht \\xF6\" \"ffnen\");", false},
      {"label->setText(qvtwin::ToQString(\"L\\u00f6schen\"));", true},
      {"ShowError(\"Breakpoint l\\xC3\\xB6schen\");", true},
      {"constexpr Row kRows[] = {{1, \"Schlüssel\"}};", true},
      {"box->setText(QStringLiteral(\"Löschen\"));", false},
      {"menu->addAction(QString::fromUtf8(\"&L\\xC3\\xB6schen\"));", false},
      {"return tr(\"Schließen\");", false},
      {"throw Error(Text1252((\"Datei \" + path + \" kann nicht geöffnet werden\")));", false},
      {"add(\"fill\", \"Rechteck füllen\");", false},
      {"constexpr char kUsageUtf8[] = \"Aufruf: wählt\\n\";", false},
      {"constexpr Row kRowsUtf8[] = {{1, \"Schlüssel\"}};", false},
      {"static const std::vector<Item> utf8Items{{1, \"Einfügen\"}};", false},
      {"// Kommentar: Schlüssel\nint x = 1; /* gelöscht */", false},
      {"f(u\"Schlüssel\", L\"Schlüssel\");", false},
      {"char c = '\\xF6'; int n = 1'000; g(\"ö\");", true},
      {"menu->addAction(QString::fromUtf8(\"L\\xF6schen\"));", true},
      {"add(\"fill\", \"Rechteck f\\xFCllen\");", true},
      {"ShowErrorDialog(\"Gr\\xF6\\xDF\" \"e\");", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(!Utf8LiteralsOutOfPlace(c.source, entries).empty(), c.fault) << c.source;
}

TEST(SourceLiterals, CodePageTextsHoldNoUtf8Literals) {
  const fs::path root = testsupport::SourcePath(__FILE__).parent_path().parent_path().parent_path();
  ASSERT_TRUE(fs::exists(root / "platform" / "text" / "codepage.h")) << root;
  // Sources by top folder; tests, benchmarks and build folders are not the system's texts.
  std::map<std::string, std::vector<fs::path>> sources;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string name = it->path().filename().string();
    if (it->is_directory()) {
      if (name == "tests" || name == "testsupport" || name == "bench" || name.starts_with("build") ||
          name.starts_with("."))
        it.disable_recursion_pending();
      continue;
    }
    const std::string ext = it->path().extension().string();
    if (ext != ".cpp" && ext != ".h") continue;
    const fs::path relative = fs::relative(it->path(), root);
    sources[relative.begin()->string()].push_back(it->path());
  }
  ASSERT_GT(sources.size(), 10u);
  // A header's UTF-8 functions count in its top folder, a source's in that source.
  std::map<std::string, std::set<std::string>> folderEntries;
  std::map<fs::path, std::set<std::string>> fileEntries;
  for (const auto& [folder, files] : sources)
    for (const fs::path& file : files) {
      const std::string src = ReadAll(file);
      const std::set<std::string> found = Utf8Entries(src, Lex(src).hidden);
      auto& into = file.extension() == ".h" ? folderEntries[folder] : fileEntries[file];
      into.insert(found.begin(), found.end());
    }
  std::set<std::string> everywhere = folderEntries["platform"];
  everywhere.insert(folderEntries["Qvtcom"].begin(), folderEntries["Qvtcom"].end());
  std::vector<std::string> faults;
  for (const auto& [folder, files] : sources) {
    for (const fs::path& file : files) {
      std::set<std::string> allowed = everywhere;
      allowed.insert(folderEntries[folder].begin(), folderEntries[folder].end());
      allowed.insert(fileEntries[file].begin(), fileEntries[file].end());
      for (const Finding& finding : Utf8LiteralsOutOfPlace(ReadAll(file), allowed))
        faults.push_back(fs::relative(file, root).string() + ":" + std::to_string(finding.line) + ": " + finding.text);
    }
  }
  std::string list;
  for (const std::string& fault : faults) list += "\n  " + fault;
  EXPECT_TRUE(faults.empty()) << "UTF-8 literals where a 1252 text is expected, or 1252 escapes where UTF-8 is "
                                 "(write a 1252 text's letters as \\x escapes, hand a UTF-8 literal to a UTF-8 "
                                 "conversion or name it as UTF-8):"
                              << list;
}

}  // namespace sourceliterals
