// CAboutDlg: the about box (100, "Info über qvt"): the program's icon and names, the
// system text in a read-only edit (1112). The maker's web address line (1126) is left
// out: there is no address of the maker's to link to.
// The system text is SystemInfoText: the application object's InfoText, then
// "Instanzen : %d", "Update Level : %s - %s" from "UPDATE.CNT" of the main folder, the
// string space when it has a size, the table server and its version when one is set,
// "Files log. %d, phys. %d" and the script tasks; every line ends with CR LF.
//
// Threads: the GUI thread.
#pragma once

#include <QDialog>
#include <optional>
#include <string>
#include <string_view>

#include "Qvt/program/export.h"
#include "Qvt/program/update_level.h"
#include "Qvtappl/tools/tools_string.h"

class CQVTApp;

// The application object's part: "Benutzer : " name, "Mandant : " id and name, and when
// objects are registered "Anwendungen" with one line per open application (its title,
// else its name) in registry order. 1252, CR LF line ends.
QVT_PROGRAM_API CString InfoText(const CQVTApp& app);

// The whole text of the about box.
QVT_PROGRAM_API CString SystemInfoText(const CQVTApp& app);

class QVT_PROGRAM_API CAboutDlg : public QDialog {
 public:
  static constexpr int kIdInfo = 1112;

  explicit CAboutDlg(const CQVTApp& app, QWidget* parent = nullptr);
};
