// How a clicked field joins the text of a report parameter pane: each pane kind has its
// own format (a selection bound, a change value, a search's field list, a field list, or
// the number appended). Qt-free.
#pragma once

#include <cstdint>
#include <string>

#include "Qvt/reports/export.h"

enum class InsertFormat { kSelection, kChange, kSearch, kList, kAppend, kNone };

// The text with field n inserted; n 0 (a field without a global number) changes nothing.
QVT_REPORTS_API std::string InsertFieldText(InsertFormat format, const std::string& text, std::int32_t n);
