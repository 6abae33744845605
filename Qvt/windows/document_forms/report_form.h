// The documents' form output through the program's form printing: a DocumentForm over a
// QVTForm of the ".FR" that document printing chose, loaded from the form folder and
// bound to the application (JobForm), with hook 71 around the output. Kept apart from the
// documents library, which stays free of Qt.
#pragma once

#include "Qvt/windows/document_forms/export.h"
#include "Qvt/app/documents/qvt_app_document_host.h"
#include "Qvt/print/qvt_form.h"

namespace qvtdocs {

// A form maker for QVTAppDocumentHost that makes the forms with these services (the
// program's folders, default printer, parameter records and dialogs). A form that cannot
// be loaded is a QVTError with the loader's text.
QVTDOCS_FORMS_API FormMaker ReportFormMaker(qvtprint::FormServices services);

}  // namespace qvtdocs
