// Fuzz target of the screen-mask conversion's descriptor walk: the input is taken as a
// ".DBD" descriptor and converted into a mask on a canvas without windows. A conversion
// either converts, or refuses the descriptor with its error text, or leaves the document
// as it was (organisation 3); the canvas is never left in bulk mode.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Morv/core/canvas/design_canvas.h"
#include "Morv/core/convert/mask_convert.h"
#include "Morv/core/morv_app.h"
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
  QuietUi ui;
  CMorvApp app(ui);
  CMorvDoc doc(app, MorvDocKind::kMask);
  doc.OnNewDocument();
  const std::size_t groups = doc.GetGroups().size();
  qvtdraw::RecordingDc measure;
  DesignCanvas canvas(doc, measure);
  // No folder of that name exists: the descriptor is all there is.
  const MaskConversion result = ConvertMaskBytes(std::string_view(reinterpret_cast<const char*>(data), size),
                                                 "/nonexistent-fuzz-folder/AB00.DBD", canvas);
  if (!result.converted && result.error.empty() && doc.GetGroups().size() != groups) std::abort();
  if (canvas.BulkMode()) std::abort();
  return 0;
}
