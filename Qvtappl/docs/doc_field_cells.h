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

// Call-back codes a document with table fields answers in addition to the base's.
inline constexpr int kDocCallField = 4097;     // symbol -> the field's cell
inline constexpr int kDocCallVariable = 4098;  // name -> a program global's cell
inline constexpr int kDocCallType = 4106;      // name -> its type name
inline constexpr int kDocCallMessage = 4126;   // text -> shown as an error box

// The proxy cells (Dvrun/machine/host_field.h) a document answers for kDocCallField: one
// per field, made on first use, living until Release (after the program that uses them).
class QVTAPPL_API DocFieldCells {
 public:
  // Answers kDocCallField, kDocCallVariable, kDocCallType (fieldTypeName for a name that
  // lookup finds, else the program global's type) and kDocCallMessage for doc; other codes
  // go to QVTDataDoc::Call. lookup answers the field of a name, null when none.
  intptr_t Call(QVTDataDoc& doc, const char* fieldTypeName,
                const std::function<DBFieldBase*(const char*)>& lookup, int code, void* first,
                void* second);
  void Release();

 private:
  SAddr CellOf(DBFieldBase* field);

  std::map<DBFieldBase*, SAddr> cells_;
};
