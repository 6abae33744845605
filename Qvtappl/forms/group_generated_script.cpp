// The generated script texts of a group.
#include "Qvtappl/forms/group_generated_script.h"

// Collects generated script lines for a group, adding a text only when it is not yet contained.
void GroupGeneratedScript::AddDeclaration(const CString& name) {
  AddDeclarationLine("EXTERN DBFIELD " + name + ";");
}

void GroupGeneratedScript::AddDeclarationLine(const CString& line) {
  if (declarations_.find(line) == CString::npos) declarations_ += line + "\n";
}

void GroupGeneratedScript::AddCalc(const CString& text) {
  // An empty text is found at position 0, so it adds no blank line.
  if (data_.find(text) == CString::npos) data_ += text + "\n";
}

void GroupGeneratedScript::ClearGeneratedTexts() {
  data_.clear();
  declarations_.clear();
  init_.clear();
  end_.clear();
  autoCondition_.clear();
}
