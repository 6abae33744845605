/*
 * Turns the text fields of a form parameter record into the numbers, strings and switches of a
 * FormParameters. ReadFormParameters finds the record by name and wraps it in a lookup by symbol;
 * ApplyFormParameters asks such a lookup for field after field and so works over any other source
 * of texts too. The target is not reset first: an output file that is already set stays, and the
 * three switches are set but not cleared.
 */
#include "Qvt/print/forms/form_parameters.h"

#include <cstdlib>
#include <cstring>

#include "Qvtappl/app/formular_parameter.h"
#include "Qvtcom/base/c_numbers.h"

namespace qvtprint {

namespace {

// Just under 1/2.54, so a whole inch, 2540, comes to a little less than 1000 and is cut to 999.
constexpr double kHundredthMmToFormUnits = 0.39370078740157477;

int Margin(const std::string& text) {
  return static_cast<int>(qvtcom::ParseCDouble(text.c_str()) * kHundredthMmToFormUnits);
}

// Numbers of the record are texts read as far as they are digits (`atoi`).
int Number(const std::string& text) { return static_cast<int>(std::strtol(text.c_str(), nullptr, 10)); }

}  // namespace

void ApplyFormParameters(const FormParameterText& text, FormParameters* parameters) {
  parameters->margins.top = Margin(text("foorand"));
  parameters->margins.bottom = Margin(text("fourand"));
  parameters->margins.left = Margin(text("folrand"));
  parameters->margins.right = Margin(text("forrand"));
  parameters->printer = text("foprinter");
  // The caller's file wins; the record's counts only when none was set.
  if (parameters->outputFile.empty()) parameters->outputFile = text("fodatei");
  PrinterRecord& record = parameters->record;
  record.orientationText = text("foorienttext");
  record.orientation = Number(text("foorient"));
  record.sourceText = text("foeinzugtext");
  record.source = Number(text("foeinzug"));
  record.qualityText = text("foqualitytext");
  record.quality = Number(text("foquality"));
  record.paperText = text("fotyptext");
  record.paper = Number(text("fotyp"));
  record.length = Number(text("folaenge"));
  record.width = Number(text("fobreite"));
  parameters->headForm = text("fokopf");
  // Matched by position, unlike the page margins above, so the order of the four matters.
  parameters->headMargins = {Margin(text("fokopflr")), Margin(text("fokopfor")), Margin(text("fokopfrr")),
                             Margin(text("fokopfur"))};
  // Zero or an empty text leaves the caller's value. Both preview switches can end up set.
  if (Number(text("foppon")) != 0) parameters->preview = 1;
  if (Number(text("foppoff")) != 0) parameters->previewOff = true;
  if (Number(text("fobackw")) != 0) parameters->reverseOrder = true;
}

bool ReadFormParameters(const std::string& name, FormParameters* parameters) {
  QVTFormularParameter record(name.c_str());
  if (!record.IsValid()) return false;
  // The index in kSymbols is also the Link value. An unknown symbol or a null text gives an empty
  // string, which Number reads as 0.
  const auto text = [&record](const char* symbol) -> std::string {
    for (int link = 0; link < QVTFormularParameter::kLinkCount; ++link) {
      if (std::strcmp(QVTFormularParameter::kSymbols[link], symbol) == 0) {
        const char* value = record.Text(static_cast<QVTFormularParameter::Link>(link));
        return value != nullptr ? value : "";
      }
    }
    return {};
  };
  ApplyFormParameters(text, parameters);
  return true;
}

}  // namespace qvtprint
