// Fuzz target of the previous generation's rule files: the input's first byte chooses the
// reader (booking rule, output rule, update rule, text descriptor, binary
// descriptor without files beside it), the rest is the file. A file either
// converts or is refused with a message; anything else (a crash, a read past the bytes, an
// exception) is a finding.
#include <cstdint>
#include <string_view>

#include "Morv/core/appdoc/morv_db_doc.h"
#include "Morv/core/convert/rules_tables/descriptor_convert.h"
#include "Morv/core/convert/rules_tables/rule_file_convert.h"
#include "Morv/core/morv_app.h"
#include "Morv/core/rules/morv_bu_doc.h"
#include "Morv/core/rules/morv_up_doc.h"

namespace {

class SilentUi : public MorvUserInterface {
 public:
  bool AskYesNo(const CString&) override { return false; }
  void ShowError(const CString&) override {}
  void ShowErrorList(const std::string&) override {}
  void SetWindowTitle(const CString&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  SilentUi ui;
  CMorvApp app(ui);
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 5) {
    case 0: {
      CMorvBUDoc doc(app, QVTBUDoc::kBookingRule);
      (void)morvconvert::ConvertBUBytes(doc, bytes, "FZ.BU1");
      break;
    }
    case 1: {
      CMorvBUDoc doc(app, QVTBUDoc::kOutputRule);
      (void)morvconvert::ConvertPSBytes(doc, bytes, "FZ.PS1");
      break;
    }
    case 2: {
      CMorvUPDoc doc(app);
      morvconvert::ConvertUPText(doc, bytes);
      break;
    }
    case 3: {
      CMorvDBDoc doc(app);
      (void)morvconvert::ConvertDscText(doc, bytes, "FZ.DSC");
      break;
    }
    default: {
      CMorvDBDoc doc(app);
      (void)morvconvert::ConvertDbdBytes(doc, bytes, "FZ.DBD",
                                         [](const std::string&) { return std::optional<std::string>(); });
      break;
    }
  }
  return 0;
}
