// DataBinding: where a data item (print_data.h) or an info list's column (info_field.h)
// takes its value from. The reference (the bound field's symbol), the field it is linked
// to at run time, the data formula's text with its compiled function, the text the
// designer generated for it and the field's definition type.
#pragma once

#include "Qvtappl/print/item_access.h"
#include "Qvtappl/tools/tools_string.h"

class DBFieldBase;

class DataBinding {
 public:
  const CString& GetReference() const { return reference_; }
  void SetReference(const CString& text) { reference_ = text; }
  // The field the value is copied from; null while unlinked. Not owned.
  DBFieldBase* GetLinkedField() const { return linked_; }
  void SetLinkedField(DBFieldBase* field) { linked_ = field; }
  const CString& GetDataScript() const { return dataScript_; }
  void SetDataScript(const CString& text) { dataScript_ = text; }
  ItemFunction GetDataFunction() const { return dataFunction_; }
  void SetDataFunction(ItemFunction entry) { dataFunction_ = entry; }
  const CString& GetGeneratedData() const { return generatedData_; }
  void SetGeneratedData(const CString& text) { generatedData_ = text; }
  const CString& GetTypeName() const { return typeName_; }
  void SetTypeName(const CString& text) { typeName_ = text; }

 private:
  CString reference_;
  DBFieldBase* linked_ = nullptr;
  CString dataScript_;
  ItemFunction dataFunction_ = 0;
  CString generatedData_;
  CString typeName_;
};
