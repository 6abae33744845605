// Composition of index-file error texts. The German word of the text is converted to
// code page 1252 once, like the engine's message table.
#include "Qvtdb/index/isam_errors.h"

#include <string>

#include "platform/base/text_or_empty.h"
#include "platform/text/codepage.h"

namespace qvtdb {

namespace {

const std::string& KeyPathLabel() {
  static const std::string label =
      platform::FromUtf8(platform::CodePage::k1252, " , Schlüsselpfad : 0\n");
  return label;
}

}  // namespace

QVTLFileError IsamError(const char* fileName, int operation, int code, std::int32_t openFailed) {
  SString text("\nISAM-Datei : ");
  text += platform::TextOrEmpty(fileName);
  text += KeyPathLabel().c_str();
  text += OperationName(operation);
  text += " : ";
  text += MessageText(code);
  text += "\n";
  return QVTLFileError(text, openFailed);
}

}  // namespace qvtdb
