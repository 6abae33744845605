// AppDocGenerator: the writing and checking half of an application document's generation
// (CMorvDBDoc::Generate, app_generator.cpp): the declarations, the "@ONDATA" function of
// every field formula, the document's hooks and the automatic duplicate hook, with the
// checks of the symbols and jobs it meets. Problems go into the compiler's error list and
// keep the document from compiling. Lives for one generation; the document stays the
// caller's.
#pragma once

#include <cstdint>

#include "Qvtappl/tools/tools_string.h"

class CFormatMemFile;
class CMorvDBDoc;

// The text with the project's defines applied by the script preprocessor. The
// preprocessor ends every line with CR LF; a text whose last line has no line end keeps it
// so, and a definition saved unchanged keeps its bytes.
CString PreprocessedText(const CString& defines, const CString& text);

class AppDocGenerator {
 public:
  explicit AppDocGenerator(CMorvDBDoc& doc) : doc_(doc) {}
  AppDocGenerator(const AppDocGenerator&) = delete;
  AppDocGenerator& operator=(const AppDocGenerator&) = delete;

  // Writes the document's program into source; compile becomes true when there is
  // anything to compile.
  void WriteSource(CFormatMemFile& source, bool& compile);

  // An empty name passes; otherwise the application (the bound one, else the one made for
  // a document without short name) must know it in that record type.
  void CheckSymbol(const CString& name, std::int32_t recordType = 0);
  // Every job-list line: its symbol is checked and its job code must be a number other
  // than 0.
  void CheckJobs();
  // Writes the automatic duplicate hook "<short>@OnDuplicateAuto" for the fields marked
  // with kFieldFlagResetOnDuplicate and registers it as hook 70; false when no field is
  // marked.
  bool GenerateAutoHooks(CFormatMemFile& source);

 private:
  CMorvDBDoc& doc_;
};
