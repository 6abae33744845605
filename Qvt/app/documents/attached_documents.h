// The documents of a running application, attached to it on first use: an AppDocuments
// over a QVTAppDocumentHost of the application, with the document windows the program
// installed (SetDocumentUi) or, without, the default ones. They go with the application.
#pragma once

#include "Qvt/app/documents/app_documents.h"
#include "Qvt/app/document_operations.h"
#include "Qvt/app/documents/export.h"
#include "Qvt/app/documents/qvt_app_document_host.h"

class QVTApp;

namespace qvtdocs {

// Installs the document windows of every application (null: the default) and answers the
// one it replaces. The windows stay the caller's and must outlive their installation.
// Thread-safe.
QVTDOCS_API DocumentUi* SetDocumentUi(DocumentUi* ui);

// The form maker of the applications whose documents are attached from now on (empty:
// none, a print then reports that no form can be made). Thread-safe.
QVTDOCS_API void SetDocumentFormMaker(FormMaker maker);

// The documents of app, attached on the first call (OperationsOf finds them then).
// Worker thread of app only.
QVTDOCS_API AppDocuments& DocumentsOf(QVTApp& app);
QVTDOCS_API QVTAppDocumentHost& DocumentHostOf(QVTApp& app);

}  // namespace qvtdocs
