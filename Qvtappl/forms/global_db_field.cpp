// GlobalDBField: construction and the stored layout.
#include "Qvtappl/forms/global_db_field.h"

#include <string>

#include "Qvtappl/print/print_data.h"
#include "Qvtcom/store/persistent_errors.h"
#include "Qvtcom/store/persistent_stream.h"
#include "Qvtcom/store/qvterror.h"

// Manages a form document's own field and its stored form. The default constructor sets only the
// type code, while the other constructor and loading also call Alloc; the destructor calls Delete.
// Storing and loading must keep the same order of labels, length, type code and name.
GlobalDBField::GlobalDBField() { SetTy(6); }

GlobalDBField::GlobalDBField(const char* name, std::int32_t length, std::int32_t typeCode)
    : DBField(name, length, typeCode) {
  Alloc();
}

GlobalDBField::~GlobalDBField() { Delete(); }

std::int16_t GlobalDBField::version() const { return 1; }

std::int32_t GlobalDBField::SizeOf() const { return static_cast<std::int32_t>(sizeof(GlobalDBField)); }

void GlobalDBField::serialize(persistent_store& store, direction dir) {
  persistent::serialize(store, dir);
  if (dir == storing) {
    store << persistent_label{"GlobalDBField"} << GetLa() << GetTy() << Symbol()
          << persistent_label{"End GlobalDBField"};
    return;
  }
  std::int32_t length = 0;
  std::int32_t typeCode = 0;
  SString name;
  store >> persistent_label{"GlobalDBField"} >> length >> typeCode >> name >>
      persistent_label{"End GlobalDBField"};
  // Checked before Delete, so a refused length leaves the field's present length, name and buffer
  // as they were.
  if (length < 0 || length > kMaxItemValueLength) {
    throw QVTError((std::string(qvtcom::kLoadFileCorruptError) + ": global field length " +
                    std::to_string(length)).c_str());
  }
  // The old buffer goes before the length changes, and Alloc comes last because it takes the new
  // length from the field.
  Delete();
  SetLaTy(length, typeCode);
  SetSymbol(name);
  Alloc();
}
