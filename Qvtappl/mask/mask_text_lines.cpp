// The text lines of a mask (record type 1), as scripts read and write them.
#include "Qvtappl/mask/mask_text_lines.h"

#include "Qvtappl/mask/qvt_mask.h"
#include "platform/base/text_or_empty.h"

// FieldLink searches only the current record type, so type 1 is selected just for the lookup; the
// field pointer found stays usable after the switch back.
int ReadMaskTextLine(QVTMask& mask, CString& out, const char* fieldName) {
  if (!mask.HasRecordTypes()) return 0;
  const std::int32_t previous = mask.RecType();
  mask.SetRecType(1);
  DField* field = mask.FieldLink(fieldName);
  mask.SetRecType(previous);
  // A field without data also gives an empty text, so only the return value tells it from a
  // missing field.
  out = field != nullptr && field->GetData() != nullptr ? CString(field->GetData()) : CString();
  return field != nullptr ? 1 : 0;
}

int WriteMaskTextLine(QVTMask& mask, const char* text, const char* fieldName, const char* markerName) {
  if (!mask.HasRecordTypes()) return 0;
  mask.SetRecType(1);
  // The marker is optional: without it the text is still written.
  if (DField* marker = mask.FieldLink(markerName)) marker->Copy("t");
  DField* field = mask.FieldLink(fieldName);
  if (field == nullptr) return 0;
  field->Copy(platform::TextOrEmpty(text));
  return 1;
}
