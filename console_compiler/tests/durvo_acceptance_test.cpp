// The DURVO acceptance suite: every program of tests/durvo/ is compiled by dvc and run by
// dvr as processes, as a user would, in a scratch folder of its own.
//   NAME.dv    a program; with NAME.out it is run and its standard output must equal
//              NAME.out, followed by a line "[exit N]" when dvr ends with exit code N
//              other than 0;
//              with NAME.cerr it must not compile and dvc's output must equal NAME.cerr;
//              with neither it is a module that the others load, compiled first.
//   NAME.in    what the program reads from standard input.
// The folder also holds the table definition the database programs open (made by the
// customer_definition tool) and uses the external-call test library beside dvr.
// A second test checks that the programs reach every row of the compiler's keyword table
// and every built-in function, so a new statement cannot land untested end to end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "Dvclib/code/builtin_functions.h"
#include "Dvclib/input/keyword_table.h"
#include "console_compiler/tests/console_session.h"

namespace console_test {
namespace {

namespace fs = std::filesystem;

std::string SuiteFile(const std::string& name) {
  const fs::path path = fs::path(QVT_DURVO_SUITE_FOLDER) / name;
  return fs::exists(path) ? testsupport::ReadWholeFile(path.string()) : std::string();
}

bool SuiteHas(const std::string& name) { return fs::exists(fs::path(QVT_DURVO_SUITE_FOLDER) / name); }

// Base names of the .dv files, sorted; `runnable` picks programs (with .out or .cerr)
// or modules (with neither).
std::vector<std::string> SuiteNames(bool runnable) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(QVT_DURVO_SUITE_FOLDER)) {
    if (entry.path().extension() != ".dv") continue;
    const std::string name = entry.path().stem().string();
    if ((SuiteHas(name + ".out") || SuiteHas(name + ".cerr")) == runnable) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The table definition and the modules are the same for every program, so they are made
// once, in a folder of the suite's own (customer_definition and dvc run there as in a
// program's folder), and each program's folder starts as a copy of it.
class DurvoAcceptance : public ::testing::TestWithParam<std::string> {
 public:
  static void SetUpTestSuite() {
    prepared_ = new ConsoleSession;
    preparing_ = Prepare(*prepared_);
  }
  static void TearDownTestSuite() {
    delete prepared_;
    prepared_ = nullptr;
  }

 protected:
  // "" when the folder holds the table definition and the compiled modules, else what failed.
  static std::string Prepare(const ConsoleSession& session) {
    if (session.Run("customer_definition", {session.Folder()}).exit_code != 0) return "customer_definition failed";
    std::vector<std::string> modules{"/NS"};
    for (const std::string& module : SuiteNames(false)) {
      session.Write(module + ".dv", SuiteFile(module + ".dv"));
      modules.push_back(module + ".dv");
    }
    ConsoleResult compiled_modules = session.Run("dvc", modules);
    if (compiled_modules.exit_code != 0) {
      return "the modules do not compile: " + compiled_modules.out + compiled_modules.err;
    }
    return "";
  }

  static ConsoleSession* prepared_;
  static std::string preparing_;
};
ConsoleSession* DurvoAcceptance::prepared_ = nullptr;
std::string DurvoAcceptance::preparing_;

TEST_P(DurvoAcceptance, CompiledByDvcAndRunByDvr) {
  const std::string name = GetParam();
  ASSERT_EQ(preparing_, "");
  ConsoleSession session;
  session.TakeFilesOf(*prepared_);

  session.Write(name + ".dv", SuiteFile(name + ".dv"));
  ConsoleResult compiled = session.Run("dvc", {"/NS", name + ".dv"});
  if (SuiteHas(name + ".cerr")) {
    EXPECT_NE(compiled.exit_code, 0);
    EXPECT_EQ(compiled.out + compiled.err, SuiteFile(name + ".cerr"));
    return;
  }
  ASSERT_EQ(compiled.exit_code, 0) << compiled.out << compiled.err;
  ConsoleResult run = session.Run("dvr", {name}, SuiteFile(name + ".in"));
  std::string shown = run.out;
  if (run.exit_code != 0) {
    if (!shown.empty() && shown.back() != '\n') shown += '\n';
    shown += "[exit " + std::to_string(run.exit_code) + "]\n";
  }
  EXPECT_EQ(shown, SuiteFile(name + ".out")) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Programs, DurvoAcceptance, ::testing::ValuesIn(SuiteNames(true)),
                         [](const ::testing::TestParamInfo<std::string>& program) { return program.param; });

// The words of a source outside string literals and comments, and its "//", "/*", "*/"
// and "?" tokens; names followed by "(" are also kept with the "(".
std::set<std::string> SourceWords(const std::string& text) {
  std::set<std::string> words;
  for (std::size_t at = 0; at < text.size();) {
    const char c = text[at];
    if (c == '"') {
      at = text.find('"', at + 1);
      at = at == std::string::npos ? text.size() : at + 1;
    } else if (text.compare(at, 2, "//") == 0) {
      words.insert("//");
      at = text.find('\n', at);
      if (at == std::string::npos) at = text.size();
    } else if (text.compare(at, 2, "/*") == 0) {
      words.insert("/*");
      const std::size_t end = text.find("*/", at + 2);
      if (end != std::string::npos) words.insert("*/");
      at = end == std::string::npos ? text.size() : end + 2;
    } else if (c == '?') {
      words.insert("?");
      ++at;
    } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      std::size_t end = at;
      while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_')) ++end;
      if (end < text.size() && text[end] == '#') ++end;
      std::string word = text.substr(at, end - at);
      words.insert(word);
      std::size_t next = end;
      while (next < text.size() && text[next] == ' ') ++next;
      if (next < text.size() && text[next] == '(') words.insert(word + "(");
      at = end;
    } else {
      ++at;
    }
  }
  return words;
}

TEST(DurvoAcceptanceCoverage, EveryKeywordAndBuiltinIsReached) {
  std::set<std::string> words;
  for (const auto& entry : fs::directory_iterator(QVT_DURVO_SUITE_FOLDER)) {
    if (entry.path().extension() != ".dv") continue;
    for (const std::string& word : SourceWords(testsupport::ReadWholeFile(entry.path().string()))) {
      words.insert(word);
    }
  }
  for (const dvclib::KeywordRow& row : dvclib::Keywords()) {
    EXPECT_TRUE(words.contains(std::string(row.keyword))) << "no program uses the keyword " << row.keyword;
  }
  for (const dvclib::BuiltinFunction& function : dvclib::BuiltinFunctions()) {
    EXPECT_TRUE(words.contains(std::string(function.name) + "("))
        << "no program calls the built-in function " << function.name;
  }
}

}  // namespace
}  // namespace console_test
