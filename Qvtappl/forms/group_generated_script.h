// GroupGeneratedScript: the script texts the designer generates for one group of a form
// each time it writes the form's program: declarations of the fields the group uses, the
// data text of its sums, additions to its initialisation and end functions, and the
// automatic group condition. Not stored: every generation empties and writes them anew.
#pragma once

#include "Qvtappl/export.h"
#include "Qvtappl/tools/tools_string.h"

class QVTAPPL_API GroupGeneratedScript {
 public:
  // Appends "EXTERN DBFIELD <name>;" and a line feed unless that text is there already.
  void AddDeclaration(const CString& name);
  // Appends the line and a line feed to the declarations unless the line is there already.
  void AddDeclarationLine(const CString& line);
  // Appends the text and a line feed to the data text unless it is there.
  void AddCalc(const CString& text);
  // Empties every text.
  void ClearGeneratedTexts();

  const CString& GetGeneratedData() const { return data_; }
  const CString& GetGeneratedDeclarations() const { return declarations_; }
  CString& GeneratedInit() { return init_; }
  CString& GeneratedEnd() { return end_; }
  CString& AutoCondition() { return autoCondition_; }

 private:
  CString data_;
  CString declarations_;
  CString init_;
  CString end_;
  CString autoCondition_;
};
