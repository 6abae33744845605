// The demo's document heads as the record-run benches read them: the document definitions
// written into a folder, the engine pointed at it, and count heads written in one
// transaction.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

#include "Qvtappl/app/base_app.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "bench/table_bench_folder.h"
#include "examples/demo_installation/document_layouts.h"

namespace tablebench {

// Opens "BK" in app (document mode) over folder with heads "0000001" to count, named
// "Kunde n" with 977 names; false when the application does not open.
inline bool OpenFilledDemoDocuments(const std::filesystem::path& folder, int count, QVTBaseApp& app) {
  std::filesystem::create_directories(folder);
  demo::WriteDocumentDefinitions(folder.string());
  UsePaths(folder);
  app.Create(9, false);
  app.SetMode(QVTBaseApp::kModeDocument);
  if (!app.OpenApp("BK", false)) return false;
  QVTMask* main = app.Files().MaskAt(1);
  main->d_trans_on();
  for (int i = 1; i <= count; ++i) {
    main->Invalidate();
    char number[16];
    std::snprintf(number, sizeof number, "%07d", i);
    *main->FieldLink("bknr") = number;
    *main->FieldLink("bkname") = ("Kunde " + std::to_string(i % 977)).c_str();
    main->Write();
  }
  main->d_trans_off();
  return true;
}

}  // namespace tablebench
