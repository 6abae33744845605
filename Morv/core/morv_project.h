// CMorvProject: the settings all documents of one installation share, kept in the text
// file "VERSION.MPJ": title, comment, predefined data types, help-id folder, the defines
// every generated script starts with and the run-time variables. The file is a row of
// sections, each a header line ("[TITLE]", "[COMMENT]", "[TYPEDEFS]", "[HELPIDS]",
// "[DEFINES]", "[RUNTIME]") followed by its text; lines end with CR LF. Texts are 1252
// bytes. One object per designer run, used from its GUI thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Qvtappl/tools/tools_string.h"

// One predefined data type: "PLZ 8,5" names PLZ with type code 8 and length 5.
struct TypeDef {
  CString name;
  int length = 0;
  int type = 0;
};

class CMorvProject {
 public:
  // Lines of the file longer than this arrive as several lines.
  static constexpr std::size_t kMaxLineLength = 255;

  // Replaces all six texts by those of the file's bytes and rebuilds the type
  // definitions. Lines before the first known header and header lines of other names
  // are ignored; the rest of a line cut at kMaxLineLength is never a header. Title and
  // help-id lines are joined without separator, the other sections keep each line with
  // CR LF. Any bytes are accepted.
  void Read(std::string_view bytes);
  // The file's bytes: title, type definitions and help ids always; comment, defines and
  // run-time variables only when not empty. A text that already ends with CR LF gets no
  // second one, so Read of Write gives back the same texts.
  std::string Write() const;

  // Reads the file; false, with the texts as they were, when it cannot be opened.
  bool ReadFile(const std::string& path);
  // Writes the file; false when it cannot be created or written.
  bool WriteFile(const std::string& path) const;

  // Rebuilds the type definitions from the type-definition text: every line that scans
  // as a name, white space, the type code, a comma and the length; others are skipped.
  void ParseTypeDefs();
  // The first definition of exactly that name, or null.
  const TypeDef* FindTypeDef(const CString& name) const;
  const std::vector<TypeDef>& TypeDefs() const { return typeDefs_; }

  const CString& Title() const { return title_; }
  void SetTitle(const CString& text) { title_ = text; }
  const CString& Comment() const { return comment_; }
  void SetComment(const CString& text) { comment_ = text; }
  const CString& TypeDefText() const { return typeDefText_; }
  void SetTypeDefText(const CString& text) { typeDefText_ = text; }
  const CString& HelpIds() const { return helpIds_; }
  void SetHelpIds(const CString& text) { helpIds_ = text; }
  const CString& Defines() const { return defines_; }
  void SetDefines(const CString& text) { defines_ = text; }
  const CString& RuntimeVars() const { return runtimeVars_; }
  void SetRuntimeVars(const CString& text) { runtimeVars_ = text; }

 private:
  CString title_;
  CString comment_;
  CString typeDefText_;
  CString helpIds_;
  CString defines_;
  CString runtimeVars_;
  std::vector<TypeDef> typeDefs_;
};

// Scans one type-definition line as "%s%d,%d" does: true with the three values when the
// line holds a name, a number, a comma right after it and a second number.
bool ScanTypeDefLine(std::string_view line, TypeDef& result);
