// The symbol file of a record type: a text file with CR LF line ends, the line "SYMBOLE"
// and then one line per field with the field's symbol name, in field order. It is made
// whole in memory and replaces the old file in one step, so an error or a kill leaves
// the old file as it was.
#include <string>

#include "Qvtdb/files/file_handle.h"
#include "Qvtdb/tables/qvtfile.h"

int QVTFile::WriteSymbolFile(SString& path, int t) {
  std::string text = "SYMBOLE\r\n";
  try {
    SetRecType(t);
    const DBField* fields = buffer_.GetDBFields();
    for (int i = 1; i <= buffer_.GetDBnFields(); ++i) {
      const SString& symbol = fields[i].Symbol();
      text.append(symbol.GetData(), static_cast<std::size_t>(symbol.Len()));
      text += "\r\n";
    }
  } catch (...) {
    SetRecType(0);
    throw;
  }
  SetRecType(0);
  FileHandle file;
  file.BSave(path.GetData(), text.data(), static_cast<int>(text.size()));
  file.Close();
  return 0;
}
