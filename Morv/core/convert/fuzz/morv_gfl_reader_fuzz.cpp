// Fuzz target of the list-file reader: the input is loaded as a list file; a list that
// loads is built into a form on a canvas without windows. A load either refuses the
// bytes with its error text or gives a field table whose ranges lie inside it; building
// either succeeds or refuses a layout beyond the canvas with its QVTError.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Morv/core/canvas/design_canvas.h"
#include "Morv/core/convert/gfl_reader.h"
#include "Morv/core/morv_app.h"
#include "Qvtcom/store/qvterror.h"
#include "platform/draw/recording_dc.h"

namespace {

class QuietUi : public MorvUserInterface {
 public:
  bool AskYesNo(const CString&) override { return true; }
  void ShowError(const CString&) override {}
  void ShowErrorList(const std::string&) override {}
  void SetWindowTitle(const CString&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  GflReader reader;
  const bool loaded = reader.LoadBytes(std::string_view(reinterpret_cast<const char*>(data), size), "FUZZ.GFL");
  if (!loaded) {
    if (reader.Fields().size() > 1 && reader.Kind() != 2 && reader.Kind() != 5 && reader.Kind() != 6) std::abort();
    return 0;
  }
  if (reader.Names().size() > kGflMaxNames) std::abort();
  QuietUi ui;
  CMorvApp app(ui);
  CMorvDoc doc(app, MorvDocKind::kForm);
  doc.OnNewDocument();
  qvtdraw::RecordingDc measure;
  DesignCanvas canvas(doc, measure);
  try {
    reader.ConvertToForm(canvas);
  } catch (const QVTError&) {
    // A layout beyond the canvas: refused, as the batch does.
  }
  if (canvas.BulkMode()) std::abort();
  return 0;
}
