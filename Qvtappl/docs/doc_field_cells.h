// DocFieldCells: the field call-backs shared by documents whose scripts read table fields
// (application definitions, booking and update rules): the field's proxy cell, a program
// global, a type name and an error box. What varies is how a name finds its field.
#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "Qvtappl/docs/data_doc.h"
#include "Qvtappl/export.h"

class DBFieldBase;

// The proxy cells (Dvrun/machine/host_field.h) a document answers for 4097: one
// per field, made on first use, living until Release (after the program that uses them).
class QVTAPPL_API DocFieldCells {
 public:
  // Answers the host codes kField, kVariable, kTypeOfName (fieldTypeName for a name that
  // lookup finds, else the program global's type) and kErrorBox for doc; other codes go to
  // QVTDataDoc::Call. lookup answers the field of a name, null when none.
  intptr_t Call(QVTDataDoc& doc, const char* fieldTypeName,
                const std::function<DBFieldBase*(const char*)>& lookup, int code, void* first,
                void* second);
  void Release();

 private:
  SAddr CellOf(DBFieldBase* field);

  std::map<DBFieldBase*, SAddr> cells_;
};
