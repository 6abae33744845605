// Every export called once by name from a DURVO program that dvc compiles and dvr runs:
// the declarations come from the export table, the library is loaded as "DvApp" through
// the run time's dlopen path. dvr runs no application, so every export meets unknown
// objects and must answer its error value without touching anything.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "console_compiler/tests/console_session.h"
#include "dvapp/export_table.h"

namespace {

using console_test::ConsoleResult;
using console_test::ConsoleSession;

std::string Parameter(char kind, std::size_t i) {
  const std::string n = std::to_string(i);
  switch (kind) {
    case 't': return "STRING T" + n;
    case 'o': return "STRING & O" + n;
    case 'l': return "LONGINT & L" + n;
    case 'f': return "DBFIELD F" + n;
    default: return "INT N" + n;
  }
}

std::string Argument(char kind) {
  switch (kind) {
    case 't': return "\"Kunde\"";
    case 'o': return "S";
    case 'l': return "L";
    case 'f': return "R.NAME";
    case 'n': return "1";
    default: return "0";
  }
}

// What an export answers for none in each object argument (the record list entry made by
// DVAppRecordCreate is the one exception: it needs no application).
std::string Expected(const dvapp::ExportRow& row) {
  static const std::set<std::string_view> zero = {
      "IsText", "IsFree", "IsStlText", "IsKst", "DVDBIsTextline", "DVDBReadTextline", "DVDBWriteTextline",
      "DVAppCompareKeys", "DVAppRecordWrite", "DVAppReleaseKey", "DVRivoFileClose", "DVAppRecordRelease",
      "DvAppGetFieldAttrib", "DVAppMountKey", "DVBBHReleaseBBH"};
  if (row.result == 'h') return "0";
  return zero.count(row.name) != 0 ? "0" : "-1";
}

TEST(DvAppScript, EveryExportIsCalledByNameThroughTheRunTime) {
  std::string program = "CLOAD \"DvApp.dll\";\nRECORD K { DBFIELD & NAME; };\nK R;\n";
  std::string body;
  std::string expected;
  for (const dvapp::ExportRow& row : dvapp::ExportTable()) {
    std::string parameters;
    std::string arguments;
    for (std::size_t i = 0; i < row.arguments.size(); ++i) {
      if (i > 0) {
        parameters += ", ";
        arguments += ", ";
      }
      parameters += Parameter(row.arguments[i], i);
      arguments += Argument(row.arguments[i]);
    }
    const std::string name(row.name);
    program += "FUNCTION CCALL " + std::string(row.result == '-' ? "VOID " : "INT ") + name + "(" + parameters +
               ");\n";
    if (row.result == '-') {
      body += "  " + name + "(" + arguments + ");\n  PRINT \"" + name + "=.; \";\n";
      expected += name + "=.; ";
    } else if (name == "DVAppRecordCreate") {
      body += "  E = " + name + "(" + arguments + ");\n  IF (E > 0) PRINT \"" + name + "=id; \";\n";
      expected += name + "=id; ";
    } else {
      body += "  PRINT \"" + name + "=\", " + name + "(" + arguments + "), \"; \";\n";
      expected += name + "=" + Expected(row) + "; ";
    }
  }
  program += "INT MacMain() {\n  STRING S;\n  LONGINT L;\n  INT E;\n" + body + "  RETURN 0;\n}\n";

  ConsoleSession session;
  session.Write("ALLE.DV", program);
  ConsoleResult compiled = session.Run("dvc", {"/NS", "ALLE"});
  ASSERT_EQ(compiled.exit_code, 0) << compiled.out << compiled.err;
  session.Write("lsan.supp", "leak:call_init\n");
  ConsoleResult run =
      session.Run("dvr", {"ALLE"}, "", {"LSAN_OPTIONS=suppressions=" + session.Folder() + "/lsan.supp"});
  EXPECT_EQ(run.out, expected) << run.err;
  EXPECT_EQ(run.exit_code, 0) << run.err;
}

}  // namespace
