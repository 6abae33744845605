#include "examples/demo_installation/menu_entries.h"

#include <stdexcept>

#include "Qvtappl/app/app_record_link.h"
#include "Qvtappl/fields/register_line.h"

namespace demo {

const char* const kDemoMenuLines[] = {
    // The customers' list: their document function 5, opened with its script job.
    "2,KD,,255,Kundenliste,,Liste der Kunden,0,0",
    // The presets of the customers' mask.
    "6,KD,,19,Vorbelegungen,,Vorbelegungen der Kundenmaske,0,0",
    // The print of the document shown with the invoice's form, on the printer that
    // "Druckereinrichtung" chose (also what "Drucken" prints while the documents'
    // maintenance shows no document).
    "8,BK,BK.FR,33,Rechnung drucken,,Druck des Belegs,0,0",
    nullptr,
};

void RegisterDemoMenuEntries() {
  AppRecordLink link;
  if (!link.IsValid()) throw std::runtime_error("AA.DB missing");
  for (const char* const* line = kDemoMenuLines; *line != nullptr; ++line) {
    int job = 0, subJob = 0, group = 0, level = 0;
    CString application, program, name, form, comment;
    if (ParseRegisterString(*line, job, application, program, subJob, name, form, comment, group, level) == 1)
      link.Register(job, application, program, subJob, name, form, comment, group, level);
  }
}

}  // namespace demo
