// Opening the demo's invoice application and reading and writing its records directly.
#include "Qvt/app/documents/tests/demo_documents.h"

#include "Qvt/app/documents/document_values.h"
#include "Qvt/app/pages/app_pages.h"
#include "Qvtappl/mask/mask_line_store.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtdb/qvt_paths.h"

namespace doctest {

// The session has to exist before IsServer can be asked. Local mode leaves the install paths
// untouched, and emplace ends a session already held.
std::optional<tabletest::TableModeSession>& StartTableMode(std::optional<tabletest::TableModeSession>& session,
                                                           tabletest::TableMode mode, const std::string& folder) {
  session.emplace(mode, folder);
  if (session->IsServer()) {
    qvtdb::SetInstallPath(qvtdb::InstallPath::kRelData, "Mandant0\\");
    qvtdb::SetInstallPath(qvtdb::InstallPath::kRelForm, "Formular\\");
  }
  return session;
}

AppPtr OpenInvoices() {
  AppPtr app(new QVTApp(AppRecord{.job = 1, .appName = "BK", .subJob = 1, .program = "", .name = "Belege"}));
  app->Create(9, false);
  app->SetMode(QVTBaseApp::kModeDocument);
  // On failure the early return hands the application to AppReleaser, so callers need only test
  // for null.
  if (!app->OpenApp(app->ScreenMask().Job()->appName, false)) return nullptr;
  app->Pages().Build();
  // The function is set before its parameters are read, and both use 1.
  app->State().SetFunction(1);
  app->Parameters().pa_read(1);
  return app;
}

// Reads through a mask of its own, so the application's masks keep their records; "?" means that
// no record has the key "bk", "1".
std::string StoredCounter() {
  QVTMask pa(0, nullptr);
  pa.Open("PA", "", false);
  pa.Invalidate();
  *pa.FieldLink("padatei") = "bk";
  *pa.FieldLink("panr") = "1";
  if (pa.Read(1, pa.FieldLink("padatei"), 0) != 0) return "?";
  return qvtdocs::TrimmedNumber(pa.FieldLink("pabelegnr")->GetData());
}

bool HeadStored(const std::string& number) {
  QVTMask bk(0, nullptr);
  bk.Open("bk", "", false);
  bk.Invalidate();
  *bk.FieldLink("bknr") = number.c_str();
  return bk.Read(1, bk.FieldLink("bknr"), 0) == 0;
}

void StoreDirect(QVTApp& app, const std::string& number, const std::string& kind,
                 const std::vector<std::string>& lines) {
  QVTMask* head = app.Files().MaskAt(1);
  QVTMask* positions = app.Files().RoleMask(kRolePositions);
  head->clearbuf();
  head->Invalidate();
  *head->FieldLink("bknr") = number.c_str();
  *head->FieldLink("bkart") = kind.c_str();
  positions->Lines().Clear();
  std::int32_t n = 0;
  for (const std::string& line : lines) {
    ++n;
    if (line.front() == '#') {
      app.Positions().TextLine(positions, line.c_str() + 1);
    } else {
      positions->clearbuf();
      positions->SetRecType(0);
      *positions->FieldLink("bpname") = line.c_str();
    }
    // Both kinds of line are stored here, so the record type goes back to 0 only afterwards.
    positions->Lines().Write(n);
    positions->SetRecType(0);
  }
  positions->Lines().SetCount(n);
  app.Positions().WriteX(n);
  head->Write();
  head->UnLockCurrent();
}

void WriteParameters(int function, const std::map<std::string, std::string>& values) {
  QVTMask pa(0, nullptr);
  pa.Open("PA", "", false);
  // The key is set in one place because it is needed twice: for the read, and again after the
  // second Invalidate.
  auto key = [&] {
    *pa.FieldLink("padatei") = "bk";
    *pa.FieldLink("panr") = std::to_string(function).c_str();
  };
  pa.Invalidate();
  key();
  // A new record starts its counter at "0"; an existing one keeps its counter and the other fields
  // that values does not name.
  if (pa.Read(1, pa.FieldLink("padatei"), 0) != 0) {
    pa.Invalidate();
    key();
    *pa.FieldLink("pabelegnr") = "0";
  }
  // Applied last, so a "pabelegnr" in values wins over the "0" above.
  for (const auto& [symbol, value] : values) *pa.FieldLink(symbol.c_str()) = value.c_str();
  pa.Write();
}

}  // namespace doctest
