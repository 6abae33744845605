// Fuzz target of the grid editors' row files (".buo", ".pso", ".upo", text form): the
// input's first byte chooses the rule kind, the rest is the file. The rows are read into
// a document that holds two rows already; a refused file must leave exactly those two.
// Anything else but a refusal is a finding.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Dvclib/base/compiler_switches.h"
#include "Morv/core/morv_app.h"
#include "Morv/core/rules/morv_bu_doc.h"
#include "Morv/core/rules/morv_up_doc.h"
#include "Morv/ui/grid/row_transfer.h"
#include "Qvtappl/rules/bu_items.h"
#include "Qvtappl/rules/up_items.h"
#include "Qvtcom/store/persistent_file.h"

namespace {

class SilentUi : public MorvUserInterface {
 public:
  bool AskYesNo(const CString&) override { return false; }
  void ShowError(const CString&) override {}
  void ShowErrorList(const std::string&) override {}
  void SetWindowTitle(const CString&) override {}
};

template <typename Doc>
void Exercise(Doc& doc, const std::string& path) {
  const int before = doc.ItemCount();
  persistent_file store;
  if (store.open(path.c_str(), "r") == nullptr) return;
  int count = 0;
  const morvui::TransferResult result = morvui::ReadRowTransfer(
      store, 1, [&doc](int row, persistent_store& s) { return doc.PasteRow(row, s); },
      [&doc](int row) { doc.DeleteGridRow(row); }, count);
  store.close();
  const int expected = result == morvui::TransferResult::kRead ? before + count : before;
  if (doc.ItemCount() != expected) std::abort();
  for (int row = 0; row < doc.ItemCount(); ++row)
    for (int column = 0; column <= kColumnComment; ++column) (void)doc.GetGridData(column, row);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  dvclib::Compiler().total_errors = 0;
  const std::string path = "row_file_fuzz.input";
  {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return 0;
    std::fwrite(data + 1, 1, size - 1, file);
    std::fclose(file);
  }
  SilentUi ui;
  CMorvApp app(ui);
  if (data[0] % 2 == 0) {
    CMorvBUDoc doc(app, data[0] % 4 == 0 ? QVTBUDoc::kBookingRule : QVTBUDoc::kOutputRule);
    doc.AddItem(std::make_unique<CBUGroup>());
    doc.AddItem(std::make_unique<CBUData>());
    Exercise(doc, path);
  } else {
    CMorvUPDoc doc(app);
    doc.AddItem(std::make_unique<CUPGroup>());
    doc.AddItem(std::make_unique<CUPData>());
    Exercise(doc, path);
  }
  std::remove(path.c_str());
  return 0;
}
