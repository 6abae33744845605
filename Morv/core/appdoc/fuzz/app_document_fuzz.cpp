// Fuzz target of the application document's file (".db"): the input is the file. The
// designer loads it, the table definition in front included; a document that loads shows
// every cell of every record type, builds its definition again and stores; a table
// definition it carries, and one it builds without reporting an error, is one the engine
// takes (record length, keys over existing fields). Anything else but a QVTError is a
// finding.
#include <cstdint>
#include <cstdlib>

#include "Dvclib/base/compiler_switches.h"
#include "Morv/core/appdoc/morv_db_doc.h"
#include "Morv/core/morv_app.h"
#include "Qvtappl/docs/doc_file.h"
#include "Qvtcom/store/memfile.h"
#include "Qvtcom/store/persistent_memfile.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/tables/qvtfile.h"

namespace {

class SilentUi : public MorvUserInterface {
 public:
  bool AskYesNo(const CString&) override { return false; }
  void ShowError(const CString&) override {}
  void ShowErrorList(const std::string&) override {}
  void SetWindowTitle(const CString&) override {}
};

void CheckTable(const QVTFile& table) {
  if (table.Definition().FileType() != 0 && table.Definition().RecordLength() <= 0) std::abort();
  for (int k = 1; k <= table.Keys().KeyCount(); ++k) {
    for (int j = 0; j < table.Keys().Key(k).FieldCount(); ++j) {
      const int number = table.Keys().Key(k).FieldNumber(j);
      if (number < 1 || number > table.Buffer().FieldCount(0)) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SilentUi ui;
  CMorvApp app(ui);
  CMorvDBDoc doc(app);
  QVTMemFile file;
  if (size > 0) file.Write(data, static_cast<std::uint32_t>(size));
  try {
    persistent_QVTMemFile store(file);
    LoadStoredDocument(doc, store, "FZ.DB");
  } catch (const QVTError&) {
    return 0;  // refused: the expected outcome for most inputs
  }
  if (doc.GetTable() != nullptr) CheckTable(*doc.GetTable());
  for (int type = 0; type < QVTDBDoc::kRecordTypes; ++type) {
    doc.SetGridID(type);
    for (int row = 0; row < doc.GetGridRowCount(); ++row)
      for (int column = 0; column <= kColumnComment; ++column) (void)doc.GetGridData(column, row);
  }
  doc.SetRecType(0);
  try {
    dvclib::Compiler().total_errors = 0;
    doc.BuildTableDefinition();
    // A key field the builder did not find was reported, and its place stays empty.
    if (dvclib::Compiler().total_errors == 0) CheckTable(*doc.GetTable());
    QVTMemFile image;
    persistent_QVTMemFile out(image);
    doc.serialize(out, persistent::storing);
  } catch (const QVTError&) {
    // A field too long for any record, a key too long: refused by the engine's checks.
  }
  dvclib::Compiler().total_errors = 0;
  return 0;
}
