// What documents need of the application they are bound to: the lookups that the
// application base (the set of masks of one open application) offers. The application
// base implements this interface; documents neither create nor own it, except the one
// that GetApplication opens for the designer (data_doc.h). An application is used by one
// thread at a time.
#pragma once

#include <cstdint>

#include "Qvtappl/export.h"
#include "Qvtappl/tools_string.h"

class DBFieldBase;
class DField;
class DVDBServer;
class FieldMask;

class QVTAPPL_API DocApplication {
 public:
  virtual ~DocApplication();

  // The script database interface of the mask of that table name in the file set, null
  // when there is none (the name's first two characters, any case, name the table).
  virtual DVDBServer* FindFileServer(const CString& name) = 0;
  // The field of that symbol in the file set for the record type, else the program
  // global's field of that name; null when neither has it. When the field belongs to a
  // mask of the set, place receives the mask's place and fieldIndex its index there
  // (either may be null).
  virtual DBFieldBase* FindSymbol(const CString& name, std::int32_t recordType,
                                  std::int32_t* place, std::int32_t* fieldIndex) = 0;
  // The mask at a place of the file set, null when the place is empty.
  virtual FieldMask* MaskAtPlace(std::int32_t place) = 0;
};
