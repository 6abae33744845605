/*
 * Turns the text fields of one stored form record into the values that form output works with.
 * ReadFormParameters finds the record and wraps it in a function from symbol to text;
 * ApplyFormParameters sees only that function, so it also runs on a plain map. Margins, printer
 * and head form are overwritten on each call, while output file, paper, preview and order keep the
 * caller's values unless the record changes them.
 */
#include "Qvt/reports/print/forms/form_parameters.h"

#include <cstdlib>
#include <cstring>

#include "Qvtappl/app/formular_parameter.h"

namespace qvtprint {

namespace {

constexpr double kHundredthMmToFormUnits = 0.39370078740157477;
constexpr const char* kDefaultSetting = "Voreinstellung";

// Empty or non-numeric text gives 0, and the cast cuts toward zero: "1000" is 393.7 and becomes
// 393.
int Margin(const std::string& text) {
  return static_cast<int>(std::strtod(text.c_str(), nullptr) * kHundredthMmToFormUnits);
}

bool IsSet(const std::string& text) { return !text.empty() && text != kDefaultSetting; }

bool NonZero(const std::string& text) { return std::strtol(text.c_str(), nullptr, 10) != 0; }

}  // namespace

void ApplyFormParameters(const FormParameterText& text, const std::string& defaultPrinter,
                         FormParameters* parameters) {
  parameters->margins.top = Margin(text("foorand"));
  parameters->margins.bottom = Margin(text("fourand"));
  parameters->margins.left = Margin(text("folrand"));
  parameters->margins.right = Margin(text("forrand"));
  const std::string printer = text("foprinter");
  parameters->printer = IsSet(printer) ? printer : defaultPrinter;
  if (parameters->outputFile.empty()) parameters->outputFile = text("fodatei");
  // The number counts only when its text is set; otherwise the caller's orientation stays.
  if (IsSet(text("foorienttext"))) parameters->page.landscape = NonZero(text("foorient"));
  if (IsSet(text("fotyptext")) && std::strtol(text("fotyp").c_str(), nullptr, 10) == -1) {
    // Custom paper: the record holds hundredths of a millimetre.
    const double length = std::strtod(text("folaenge").c_str(), nullptr) / 100.0;
    const double width = std::strtod(text("fobreite").c_str(), nullptr) / 100.0;
    // Both sides must be positive, or the page keeps its earlier size: a length alone changes
    // nothing.
    if (length > 0 && width > 0) {
      parameters->page.heightMm = length;
      parameters->page.widthMm = width;
    }
  }
  parameters->headForm = text("fokopf");
  parameters->headMargins = {Margin(text("fokopflr")), Margin(text("fokopfor")), Margin(text("fokopfrr")),
                             Margin(text("fokopfur"))};
  if (NonZero(text("foppon"))) parameters->preview = 1;
  // Comes after foppon, so "off" wins when both are set; with neither, preview is left alone.
  if (NonZero(text("foppoff"))) parameters->preview = 0;
  const std::string backward = text("fobackw");
  if (!backward.empty() && NonZero(backward)) parameters->reverseOrder = true;
}

bool ReadFormParameters(const std::string& name, const std::string& defaultPrinter,
                        FormParameters* parameters) {
  QVTFormularParameter record(name.c_str());
  if (!record.IsValid()) return false;
  // An unknown symbol and a null value both read as empty text. The lambda refers to record, so it
  // must not outlive this call.
  const auto text = [&record](const char* symbol) -> std::string {
    for (int link = 0; link < QVTFormularParameter::kLinkCount; ++link) {
      if (std::strcmp(QVTFormularParameter::kSymbols[link], symbol) == 0) {
        const char* value = record.Text(static_cast<QVTFormularParameter::Link>(link));
        return value != nullptr ? value : "";
      }
    }
    return {};
  };
  ApplyFormParameters(text, defaultPrinter, parameters);
  return true;
}

}  // namespace qvtprint
