// The fields of a report dialog's data source as the dialog's mask and panes name them.
//
// Threads: the GUI thread.
#pragma once

#include <string>

#include "Qvt/windows/reports/dialog/export.h"

class CPrintData;
class DField;
class QVTBaseApp;
class WindowApp;

// The source's field of that name; null (after "Symbol nicht gefunden : ") when there is
// none or no source.
QVT_REPORT_DIALOG_API DField* LookupReportSymbol(QVTBaseApp* source, const std::string& name);
// The field a data item of the mask shows: its linked field, else the field its reference
// names.
QVT_REPORT_DIALOG_API DField* FieldOfItem(QVTBaseApp& source, CPrintData& data);
// Every data item of the window's mask shows its field's global number instead of a
// value.
QVT_REPORT_DIALOG_API void ShowFieldNumbers(WindowApp& app, QVTBaseApp& source);
