// The symbol file of a record type: a text file with CR LF line ends, the line "SYMBOLE"
// and then one line per field with the field's symbol name, in field order.
#include "Qvtdb/files/file_functions.h"
#include "Qvtdb/files/file_handle.h"
#include "Qvtdb/tables/qvtfile.h"

int QVTFile::WriteSymbolFile(SString& path, int t) {
  FileCreate(path.GetData());
  FileHandle file;
  file.Open(path.GetData(), FileHandle::kShareExclusive, 4096);
  file.SetCRLF();
  file.Put("SYMBOLE");
  try {
    SetRecType(t);
    const DBField* fields = buffer_.GetDBFields();
    for (int i = 1; i <= buffer_.GetDBnFields(); ++i) file.Put(fields[i].Symbol());
  } catch (...) {
    file.Close();
    throw;
  }
  file.Close();
  SetRecType(0);
  return 0;
}
