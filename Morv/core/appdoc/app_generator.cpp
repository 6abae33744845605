// The application generator: prepares an application document for the runtime program
// and compiles its script into it. It derives the effective table list and the job list
// from their sources with the project's defines, evaluates the field conditions, builds
// the table definition, and writes one "<field>@ONDATA" function per field formula, the
// document's hooks and the automatic duplicate hook "<short>@OnDuplicateAuto" (hook 70).
// Problems go into the compiler's error list and keep the document from compiling.
#include <charconv>
#include <memory>
#include <string_view>

#include "Dvclib/base/compiler_messages.h"
#include "Dvclib/input/precompile.h"
#include "Morv/core/appdoc/app_generator.h"
#include "Morv/core/appdoc/generator_report.h"
#include "Morv/core/appdoc/morv_db_doc.h"
#include "Morv/core/mem_source.h"
#include "Morv/core/morv_app.h"
#include "Qvtappl/app/base_app.h"
#include "Qvtappl/program/designer_flag.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/fields/field_type.h"
#include "platform/text/case_map.h"
#include "platform/text/codepage.h"

using morvappdoc::ReportGeneratorError;
using morvappdoc::Text1252;

namespace {

// The decimal value at the start of text after blanks; 0 when there is none.
std::int32_t JobCodeValue(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int32_t value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() ? value : 0;
}

CString Preprocessed(const CString& defines, const CString& text) {
  dvclib::PreCompile preprocessor(nullptr);
  return preprocessor.PreCompileString(defines + text);
}

}  // namespace

CString PreprocessedText(const CString& defines, const CString& text) {
  CString result = Preprocessed(defines, text);
  if ((text.empty() || text.back() != '\n') && result.size() >= 2 && result.compare(result.size() - 2, 2, "\r\n") == 0)
    result.resize(result.size() - 2);
  return result;
}

// 1-2  level opened in the main folder, the title as a plain line of the error list
// 3-4  effective table list and job list from their sources with the project's defines
// 5-6  conditions evaluated, then the table definition built from the fields they leave
// 7    the application the symbols are checked against
// 8-16 declarations, checks, hooks, the automatic hook, the "@ONDATA" bodies
// 17   the in-memory compile; 19 the registration text
int CMorvDBDoc::Generate() {
  CMorvApp& app = App();
  const auto prepare = [&] {
    dvclib::MacError(1, GetTitle());

    PrepareTableDefinition();

    ClearApplication();
    setless_.reset();
    GetApplication();
    if (GetShortName().empty() && GetBoundApplication() == nullptr) {
      try {
        const DesignerFlagScope runTimeMasks(false);
        auto setless = std::make_unique<QVTBaseApp>();
        setless->Create(0, true);
        setless_ = std::move(setless);
      } catch (const QVTError& error) {
        ReportGeneratorError(Text1252("Kann die Anwendung nicht öffnen : ") + " " + CString(error.ErrorText().View()));
      }
    } else if (!GetShortName().empty() && GetBoundApplication() == nullptr) {
      ReportGeneratorError(Text1252("Kann die Anwendung nicht öffnen : ") + GetShortName() + GetLastErrorText());
    }
  };
  const auto write = [&](CFormatMemFile& source, bool& compile) {
    AppDocGenerator(*this).WriteSource(source, compile);
  };
  if (!app.RunGeneration(this, prepare, write)) return 0;
  if (!Properties().GetRegistration().empty()) app.RegisterFromString(Properties().GetRegistration());
  UpdateAllViews();
  return 0;
}

bool AppDocGenerator::GenerateAutoHooks(CFormatMemFile& source) {
  const CString function = doc_.GetShortName() + "@OnDuplicateAuto";
  CString code;
  doc_.SetRecType(0);
  for (std::int32_t i = 1; i <= doc_.FieldCount(); ++i) {
    const DField& field = doc_.Field(i);
    if (field.Is(kFieldFlagExcluded) || !field.Is(kFieldFlagResetOnDuplicate)) continue;
    code += CString(field.Symbol().View()) + " = ";
    code += EnumType(field.GetTy()) == kFieldNumeric ? "0" : "\"\"";
    code += ";\r\n";
  }
  if (code.empty()) return false;
  doc_.Hooks().AddHook(DurvoHook(DurvoHook::kOnDuplicateAuto, function));
  MemPrintf(source, "FUNCTION INT %s()\r\n{\r\n%s\r\nRETURN 0;\r\n}\r\n", function.c_str(), code.c_str());
  return true;
}

void AppDocGenerator::WriteSource(CFormatMemFile& source, bool& compile) {
  const CString& shortName = doc_.GetShortName();
  MemPrintf(source, "// Declarations  for %s\n", shortName.c_str());
  if (!doc_.GetGlobals().empty()) {
    MemPrintf(source, "// Data Declarations for %s\n", shortName.c_str());
    MemPrintf(source, "%s\n", doc_.GetGlobals().c_str());
  }
  doc_.SetRecType(0);
  const std::int32_t count = doc_.FieldCount();
  for (std::int32_t i = 1; i <= count; ++i) {
    const DField& field = doc_.Field(i);
    if (field.Is(kFieldFlagExcluded)) continue;
    const CString name(field.Symbol().View());
    if (!field.Texts().GetCalc().empty()) MemPrintf(source, "FUNCTION VOID %s@ONDATA();\n", name.c_str());
    const CString reference = field.Texts().GetVerweisSymbol();
    CheckSymbol(reference);
    for (std::int32_t j = i + 1; j <= count; ++j) {
      const DField& other = doc_.Field(j);
      if (!other.Is(kFieldFlagExcluded) && other.Symbol().View() == name) ReportGeneratorError("Symbol doppelt : " + name);
    }
    if (field.Is(kFieldFlagGetOffset) && reference.empty()) ReportGeneratorError("GETOFFSET ohne Verweis : " + name);
  }
  CheckJobs();
  MemPrintf(source, "// Function Declarations for %s\n", shortName.c_str());
  const CString hookSource = doc_.Hooks().GetHookSource();
  doc_.Hooks().ProcessHookString(hookSource);
  for (const DurvoHook& hook : doc_.Hooks().GetHooks()) {
    MemPrintf(source, "FUNCTION INT %s();\n", hook.function.c_str());
  }
  if (!doc_.Hooks().GetHookSource().empty()) {
    MemPrintf(source, "%s\n", doc_.Hooks().GetHookSource().c_str());
    compile = true;
  }
  if (GenerateAutoHooks(source)) compile = true;
  doc_.SetRecType(0);
  for (std::int32_t i = 1; i <= count; ++i) {
    const DField& field = doc_.Field(i);
    if (field.Is(kFieldFlagExcluded) || field.Texts().GetCalc().empty()) continue;
    MemPrintf(source, "FUNCTION VOID %s@ONDATA()\n{\n%s\n};\n", std::string(field.Symbol().View()).c_str(),
              field.Texts().GetCalc().c_str());
    compile = true;
  }
}

void AppDocGenerator::CheckSymbol(const CString& name, std::int32_t recordType) {
  if (name.empty()) return;
  DocApplication* application = doc_.GetBoundApplication();
  if (application == nullptr) application = doc_.SetlessApplication();
  if (application == nullptr) {
    ReportGeneratorError("Keine Anwendung definiert !");
  } else if (!application->FindSymbol(name, recordType)) {
    ReportGeneratorError("Symbol nicht gefunden : " + name);
  }
}

// Each line holds a job code, a comma and a field symbol, as the application binds its
// job fields when it opens (QVTBaseApp::BindJobSymbols): empty lines are skipped, and the
// text-line codes 301 to 309 name fields of record type 1, there and here.
void AppDocGenerator::CheckJobs() {
  CString text = doc_.Setup().GetSpecialText();
  while (!text.empty()) {
    const CString line = BreakString(text);
    if (line.empty()) continue;
    const std::size_t comma = line.find(',');
    const CString symbol = comma == CString::npos ? CString() : line.substr(comma + 1);
    const std::int32_t code = JobCodeValue(std::string_view(line).substr(0, comma));
    CheckSymbol(symbol, code >= 301 && code <= 309 ? 1 : 0);
    if (code == 0) {
      ReportGeneratorError(Text1252("Kein Job für : ") + symbol);
    }
  }
}

void CMorvDBDoc::PrepareTableDefinition() {
  const CString& defines = App().Project().Defines();
  Setup().SetTablesText(EffectiveTableList(Preprocessed(defines, Setup().GetTablesTextEdited())));
  Setup().SetSpecialText(PreprocessedText(defines, Setup().GetSpecialTextEdited()));
  // The conditions first: the table definition holds only the fields they leave.
  ApplyIfDefs();
  BuildTableDefinition();
}

bool CMorvDBDoc::BeforeGeneration(const std::string& target) {
  PrepareTableDefinition();
  return StoreTo(target);
}
