// DesignerLaunch: the info list's Format button hands its document to the designer. The
// designer's profile value "DocTypes" (section "MORV") is set to "BR" for the time it
// runs, so it offers only the info list document type; it is written through the
// designer's own profile object, never by switching this program's profile, which other
// threads read. The designer starts from an argument vector (program, document path);
// this window does not block while it runs: its end is noticed on the GUI thread, the
// remembered value is written back and the caller reloads the list.
//
// Threads: the GUI thread.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>

#include "Qvt/windows/reports/export.h"
#include "platform/processes/process.h"

class QVT_REPORTS_UI_API DesignerLaunch : public QObject {
 public:
  // The designer's profile "Q.V.T.-System 51/2 Formulargenerator"; a profile file cannot
  // hold the slash of its name, so its key has "_" in that place.
  static constexpr const char* kProfileKey = "Q.V.T.-System 51_2 Formulargenerator";

  // program: the designer's program file (empty: "morv" beside this program).
  explicit DesignerLaunch(std::string program = {});
  ~DesignerLaunch() override;

  // Starts the designer on the document (a system path). False, with "Kann Morv nicht
  // ausführen" shown and the profile value as it was, when it cannot start or one runs
  // already. ended runs once the designer has ended normally (exit code 0).
  bool Start(const std::string& document, std::function<void()> ended);
  bool Running() const { return child_.has_value(); }

 private:
  void Poll();
  void Restore();

  std::string program_;
  std::optional<platform::ChildProcess> child_;
  std::optional<std::string> remembered_;  // "DocTypes" before the start (absent: empty)
  std::function<void()> ended_;
  QTimer poll_;
};
