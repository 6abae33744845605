// "Mandanten wechseln": every change of the one-character client firm id switches the
// application object to that client firm at once (also when the dialog is then
// cancelled); OK is enabled only while the switch succeeded, and the name edit shows the
// client firm's name. GUI thread only.
#pragma once

#include <QDialog>

#include "Qvt/dialogs/export.h"

class CQVTApp;
class QLineEdit;
class QPushButton;

class QVT_DIALOGS_API CChangeMandantDlg final : public QDialog {
 public:
  // Starts with the application's current client firm id and name.
  explicit CChangeMandantDlg(CQVTApp& app, QWidget* parent = nullptr);

 private:
  void OnIdChanged(const QString& id);

  CQVTApp& app_;
  QLineEdit* id_;
  QLineEdit* name_;
  QPushButton* ok_;
};
