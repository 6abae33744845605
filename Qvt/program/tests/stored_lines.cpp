/*
 * Reads back from the tables, through the program's own application and mask objects, what a test
 * compares with the keyed input. For a document it opens the application, finds the head by its
 * number, then reads the positions and copies each into a plain struct. The stock of an article
 * needs just a mask of its own. The owning pointer closes the application on every return.
 */
#include "Qvt/program/tests/stored_lines.h"

#include "Qvt/app/qvt_app.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/mask_line_store.h"
#include "Qvtappl/mask/qvt_mask.h"

namespace programtest {

// Closes first, because the object may be gone after Release. This also runs for an application
// that OpenApp refused.
void LinesAppReleaser::operator()(QVTApp* app) const {
  app->CloseAll();
  app->Uses().Release();
}

LinesAppPtr OpenBelegeApp() {
  LinesAppPtr app(new QVTApp(AppRecord{.job = 1, .appName = "BK", .subJob = 1, .program = "", .name = "Belege"}));
  app->Create(9, false);
  app->SetMode(QVTBaseApp::kModeDocument);
  if (!app->OpenApp(app->ScreenMask().Job()->appName, false)) return nullptr;
  return app;
}

std::string StoredStock(const char* article) {
  QVTMask articles(0, nullptr);
  articles.Open("AR", "", false);
  articles.Invalidate();
  *articles.FieldLink("arnr") = article;
  // A stored article with a blank stock gives an empty string, which keeps it distinct from "?".
  if (articles.Read(1, articles.FieldLink("arnr"), 0) != 0) return "?";
  std::string value = articles.FieldLink("arbestand")->GetData();
  while (!value.empty() && value.front() == ' ') value.erase(0, 1);
  while (!value.empty() && value.back() == ' ') value.pop_back();
  return value;
}

std::vector<StoredPosLine> StoredDemoLines(const char* number) {
  std::vector<StoredPosLine> lines;
  LinesAppPtr app = OpenBelegeApp();
  if (app == nullptr) return lines;
  QVTMask* head = app->Files().MaskAt(1);
  head->clearbuf();
  *head->FieldLink("bknr") = number;
  if (head->Read(1, head->FieldLink("bknr"), 0) != 0) return lines;
  QVTMask* positions = app->Files().RoleMask(kRolePositions);
  positions->Lines().Clear();
  const int count = app->Positions().ReadX(0, 0);
  auto trimmed = [](const DField* field) {
    std::string value = field != nullptr && field->GetData() != nullptr ? field->GetData() : "";
    while (!value.empty() && value.back() == ' ') value.pop_back();
    return value;
  };
  for (int n = 1; n <= count; ++n) {
    positions->Lines().Read(n);
    const bool text = positions->RecType() == 1;
    // The line key and text job fields (101, 301) serve both record types.
    const DField* key = app->JobFields().JobField(101);
    const DField* name = text ? app->JobFields().JobField(301) : positions->FieldLink("bpname");
    // A missing field drops the lines gathered so far too, so the caller gets no partial list.
    if (key == nullptr || name == nullptr) return {};
    lines.push_back({trimmed(key), trimmed(name), text, text ? std::string() : trimmed(positions->FieldLink("bpks")),
                     text ? trimmed(positions->FieldLink("bptext2")) : std::string(),
                     text ? std::string() : trimmed(positions->FieldLink("bpmenge"))});
  }
  return lines;
}

}  // namespace programtest
