// DocumentForm: the one form output that document printing drives (open, hook 71 around
// the output, the group outputs by kind, the page-fit test, finish, the spool file), and
// the request that makes one. The program's form printing stands behind it; tests record
// the calls. An output the user cancelled throws DocumentFormBreak; a form error throws
// QVTError.
#pragma once

#include <cstdint>
#include <memory>

#include "Qvt/app/documents/export.h"
#include "Qvtappl/tools/tools_string.h"

namespace qvtdocs {

// Output kinds of a form's groups.
inline constexpr int kOutputItem = 1;      // "Positionen"
inline constexpr int kOutputTextLine = 2;  // "Textzeile"
inline constexpr int kOutputItemEnd = 4;   // "Positionsende"
inline constexpr int kOutputPageEnd = 11;
inline constexpr int kOutputNewPage = 12;

// The user cancelled the output.
struct DocumentFormBreak {};

class QVTDOCS_API DocumentForm {
 public:
  virtual ~DocumentForm();
  virtual void PrepareSpool(const CString& spoolName, int function) = 0;
  virtual void BeginHook71() = 0;
  virtual void EndHook71() = 0;
  // Outputs the groups of kind for the records now in the masks.
  virtual void Output(int kind) = 0;
  // Whether lines more lines of the item group fit on the rest of the page.
  virtual bool FitsOnPage(int lines) = 0;
  virtual void Finish(int flag) = 0;
  virtual void EndSpool() = 0;
  // The line of the document being output, as the form's scripts see it.
  virtual std::int32_t LineNumber() const = 0;
  virtual void SetLineNumber(std::int32_t line) = 0;
};

// What a form is made from.
struct FormRequest {
  CString path;         // the full path of the ".FR" file
  CString parameters;   // paname: the title, and the form parameter record without a second form
  CString secondForm;   // paforma: the form parameter record's name when set
  CString spoolName;
  bool preview = false;
};

}  // namespace qvtdocs
