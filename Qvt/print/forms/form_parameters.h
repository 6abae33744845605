// The form parameter record ("FO") as the form output uses it: margins in hundredths of a
// millimetre turned into thousandths of an inch, the logical printer as written (the form
// resolves it; "Voreinstellung" or empty: the default printer), the output file, the
// printer choices (orientation, bin, quality, paper), head form, preview and reverse
// order. The texts stay 1252.
#pragma once

#include <functional>
#include <string>

#include "Qvt/print/forms/export.h"
#include "Qvt/print/qvt_form.h"

namespace qvtprint {

// The text of a record field by its "FO" symbol ("foprinter", "fodatei", ...).
using FormParameterText = std::function<std::string(const char* symbol)>;

// Fills parameters from a found record.
QVT_REPORTS_FORMS_API void ApplyFormParameters(const FormParameterText& text, FormParameters* parameters);

// Reads the record of the name from the shared "FO" table; false when there is none.
// Errors of the table pass on as QVTError.
QVT_REPORTS_FORMS_API bool ReadFormParameters(const std::string& name, FormParameters* parameters);

}  // namespace qvtprint
