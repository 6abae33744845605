// The form parameter record ("FO") as the form output uses it: margins in hundredths of a
// millimetre turned into thousandths of an inch, the printer ("Voreinstellung" or empty:
// the default printer), the output file, orientation, a custom paper size, preview and
// reverse order.
#pragma once

#include <functional>
#include <string>

#include "Qvt/reports/print/forms/export.h"
#include "Qvt/reports/print/qvt_form.h"

namespace qvtprint {

// The text of a record field by its "FO" symbol ("foprinter", "fodatei", ...).
using FormParameterText = std::function<std::string(const char* symbol)>;

// Fills parameters from a found record; defaultPrinter stands in for "Voreinstellung".
QVT_REPORTS_FORMS_API void ApplyFormParameters(const FormParameterText& text,
                                               const std::string& defaultPrinter,
                                               FormParameters* parameters);

// Reads the record of the name from the shared "FO" table; false when there is none.
// Errors of the table pass on as QVTError.
QVT_REPORTS_FORMS_API bool ReadFormParameters(const std::string& name, const std::string& defaultPrinter,
                                              FormParameters* parameters);

}  // namespace qvtprint
