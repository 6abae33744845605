// The application document's table object: the key text with the project's defines
// applied, built by the document model's builder, whose findings go into the running
// generation's error list.
#include "Morv/core/appdoc/app_generator.h"
#include "Morv/core/appdoc/generator_report.h"
#include "Morv/core/appdoc/morv_db_doc.h"
#include "Morv/core/morv_app.h"
#include "Qvtappl/docs/db_doc_table.h"

void CMorvDBDoc::BuildTableDefinition() {
  const CString keyText = PreprocessedText(App().Project().Defines(), Setup().GetKeyTextEdited());
  BuildDefinitionTable(*this, keyText, [](const CString& finding) { morvappdoc::ReportGeneratorError(finding); });
}
