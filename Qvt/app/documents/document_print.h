// DocumentPrinter: the print of a document with the forms its function's parameters name:
// how many prints and spool copies (PrintBeleg, with the identity-22 override and the
// follow-up function), one output over the document's lines (PrintForm: text lines per
// item, page fit) and which form file (FindForm: hook 65, the "_" variant, fax and mail
// forms). Works through a DocumentHost and a DocumentUi, which must outlive it.
//
// Used on the application's worker thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "Qvt/app/documents/document_form.h"
#include "Qvt/app/documents/export.h"
#include "Qvtappl/tools/tools_string.h"

namespace qvtdocs {

class DocumentHost;
class DocumentUi;

inline constexpr const char* kTextNoForm = "Kein Formular f\xFCr diese Funktion vorhanden";

class QVTDOCS_API DocumentPrinter {
 public:
  DocumentPrinter(DocumentHost& host, DocumentUi& ui);

  // Prints lines first to last of the line buffer (last below first: a document without
  // lines): 0 when every output was made, 1 when the document was printed in this
  // function before and printing it again is locked, else the failed output's answer.
  int PrintBeleg(std::int32_t first, std::int32_t last, bool single, bool spool, bool preview);
  // One output: 1 when no form could be made, else 0.
  int PrintForm(std::int32_t first, std::int32_t last, bool spool, bool send, bool preview);
  // The form of the output, or none (the reason was shown).
  std::unique_ptr<DocumentForm> FindForm(bool send, const CString& spoolName, bool preview);
  // The full path of a form file: upper case, ".FR" unless the name has it, in the form
  // folder.
  CString FormPathFor(const CString& name) const;

 private:
  void OutputLines(DocumentForm& form, std::int32_t first, std::int32_t last);

  DocumentHost& host_;
  DocumentUi& ui_;
};

// Whether name is a plain form file name: not empty, without separators, drive or "..".
QVTDOCS_API bool IsPlainFormName(const CString& name);

}  // namespace qvtdocs
