// Fuzz target of the designer's rule files (".bu", ".ps", ".up"): the input's first byte
// chooses the document, the rest is the file. A document that loads shows every cell of
// every row, evaluates its conditions, copies each row through the clipboard form and
// stores again. Anything else but a QVTError is a finding.
#include <cstdint>
#include <cstdlib>

#include "Dvclib/base/compiler_switches.h"
#include "Morv/core/morv_app.h"
#include "Morv/core/rules/morv_bu_doc.h"
#include "Morv/core/rules/morv_up_doc.h"
#include "Qvtappl/docs/doc_file.h"
#include "Qvtcom/store/memfile.h"
#include "Qvtcom/store/persistent_memfile.h"
#include "Qvtcom/store/qvterror.h"

namespace {

class SilentUi : public MorvUserInterface {
 public:
  bool AskYesNo(const CString&) override { return false; }
  void ShowError(const CString&) override {}
  void ShowErrorList(const std::string&) override {}
  void SetWindowTitle(const CString&) override {}
};

template <typename Doc>
void Exercise(Doc& doc, const std::uint8_t* data, std::size_t size) {
  QVTMemFile file;
  if (size > 0) file.Write(data, static_cast<std::uint32_t>(size));
  try {
    persistent_QVTMemFile store(file);
    LoadStoredDocument(doc, store, "FZ.BU");
  } catch (const QVTError&) {
    return;  // refused: the expected outcome for most inputs
  }
  const int rows = doc.GetGridRowCount();
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column <= kColumnComment; ++column) (void)doc.GetGridData(column, row);
  doc.ApplyIfDefs();
  try {
    QVTMemFile rowsImage;
    {
      persistent_QVTMemFile out(rowsImage);
      for (int row = 0; row < rows; ++row) doc.CopyRow(row, out);
    }
    persistent_QVTMemFile in(rowsImage);
    for (int row = 0; row < rows; ++row) {
      if (!doc.PasteRow(row, in)) std::abort();  // rows it wrote itself read back
    }
    QVTMemFile image;
    persistent_QVTMemFile out(image);
    doc.serialize(out, persistent::storing);
  } catch (const QVTError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // Each input starts with the compiler's count at 0, as each generation does.
  dvclib::Compiler().total_errors = 0;
  SilentUi ui;
  CMorvApp app(ui);
  switch (data[0] % 3) {
    case 0: {
      CMorvBUDoc doc(app, QVTBUDoc::kBookingRule);
      Exercise(doc, data + 1, size - 1);
      break;
    }
    case 1: {
      CMorvBUDoc doc(app, QVTBUDoc::kOutputRule);
      Exercise(doc, data + 1, size - 1);
      break;
    }
    default: {
      CMorvUPDoc doc(app);
      Exercise(doc, data + 1, size - 1);
      break;
    }
  }
  return 0;
}
