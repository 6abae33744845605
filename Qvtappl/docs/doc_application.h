// What documents, keys and symbol texts need of the application they are bound to: the
// lookups that the application base (the set of masks of one open application) offers.
// The application base implements this one interface; documents neither create nor own
// it, except the one that GetApplication opens for the designer (data_doc.h). An
// application is used by one thread at a time.
#pragma once

#include <cstdint>

#include "Qvtappl/export.h"
#include "Qvtappl/tools/tools_string.h"

class DBFieldBase;
class DField;
class DVDBServer;
class FieldMask;

// What a symbol lookup found: a field of a mask of the file set (field and maskField the
// same object, place and fieldIndex where it stands), or a program global's field (field
// alone), or nothing (field null).
struct AppSymbol {
  DBFieldBase* field = nullptr;
  DField* maskField = nullptr;
  std::int32_t place = -1;       // the mask's place in the file set
  std::int32_t fieldIndex = -1;  // the field's index in the mask's record type
  explicit operator bool() const { return field != nullptr; }
};

class QVTAPPL_API DocApplication {
 public:
  virtual ~DocApplication();

  // The script database interface of the mask of that table name in the file set, null
  // when there is none (the name's first two characters, any case, name the table).
  virtual DVDBServer* FindFileServer(const CString& name) = 0;
  // The field of that symbol in the file set for the record type, else the program
  // global's field of that name; an empty answer when neither has it.
  virtual AppSymbol FindSymbol(const CString& name, std::int32_t recordType) = 0;
  // The mask at a place of the file set, null when the place is empty.
  virtual FieldMask* MaskAtPlace(std::int32_t place) = 0;
  // The global field number of a field of a mask of the file set (the numbering over all
  // masks of the set); -1 for a field of no mask of the set.
  virtual std::int32_t GetFieldsNumber(const DField& field) = 0;
};
