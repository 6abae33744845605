// CLogon: the logon dialog (102, "Benutzeranmeldung"): user id (1000), password (1001),
// working date "Tagesdatum" (1002) and client firm "Mandant" (1003), each a typed edit
// field, "Abbruch" (2) and "OK" (1), under a picture of 23 frames played once at 80 ms and
// the contact block.
//
// Who may enter is decided at OK only, never while typing: OK is offered as soon as an
// id is typed, and at OK the id and the password are checked together against the user
// table (CUserInfo, which keeps salted hashes). An unknown id and a wrong password get
// the same answer (a beep, the password emptied, the dialog stays), and OK rests a
// little longer after each failure, so ids cannot be probed and passwords not guessed
// at typing speed. A user without password enters with an empty one. When the user table
// or the password library cannot be used, nobody gets in either, but the refusal comes
// with the error's message in a box: it is the same for every id, and without it nobody
// could tell a broken installation from a wrong password.
//
// The date must be a calendar date on or after 1.1.1999 ("Datum ist ungültig"); it comes
// back as "%d.%m.%Y". A typed client firm becomes current when its folder exists (the
// application object says so otherwise) and the user table then follows it; an unknown
// one changes nothing.
//
// Threads: the GUI thread.
#pragma once

#include <QDialog>
#include <chrono>
#include <functional>
#include <string>

#include "Qvt/program/export.h"
#include "Qvt/shell_services.h"

class CQVTApp;
class QLabel;
class QPainter;
class QPushButton;
class QTimer;
class QVTTypedEdit;

inline constexpr int kLogonFrames = 23;
inline constexpr int kLogonFrameMs = 80;

class QVT_PROGRAM_API CLogon : public QDialog {
 public:
  static constexpr int kIdUser = 1000;
  static constexpr int kIdPassword = 1001;
  static constexpr int kIdDate = 1002;
  static constexpr int kIdMandant = 1003;

  // form.mandant is shown in the client firm edit.
  CLogon(CQVTApp& app, const LogonForm& form, QWidget* parent = nullptr);
  ~CLogon() override;

  // With OK: the client firm, the date, and the user's id, name, number and levels from
  // the user's record.
  const LogonForm& Result() const { return form_; }

  int FrameIndex() const { return frame_; }
  int Failures() const { return failures_; }
  // The rest after the first failure; doubled after each further one, up to 16 times.
  void SetFailureDelay(std::chrono::milliseconds delay) { failureDelay_ = delay; }

  QVTTypedEdit& UserEdit() const { return *user_; }
  QVTTypedEdit& PasswordEdit() const { return *password_; }
  QVTTypedEdit& DateEdit() const { return *date_; }
  QVTTypedEdit& MandantEdit() const { return *mandant_; }
  QPushButton& OkButton() const { return *ok_; }
  // The line that says why the last try was refused (empty before any).
  QLabel& MessageLine() const { return *message_; }

  void accept() override;

  // Runs once, as soon as the dialog has been painted for the first time (what may wait
  // until the logon is on the screen).
  std::function<void()> afterFirstPaint;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void OnUserChanged();
  void OnMandantEdited();
  void OnTick();
  void Refuse();
  void UpdateOk();
  // Checks id and password together; fills the user's texts when they fit. When the
  // check itself fails (the user table or the password library), *error gets its message.
  bool CheckUser(std::string* error);

  CQVTApp& app_;
  LogonForm form_;
  int frame_ = 0;
  bool painted_ = false;
  QTimer* animation_;
  QTimer* rest_;
  int failures_ = 0;
  std::chrono::milliseconds failureDelay_{500};
  QVTTypedEdit* user_;
  QVTTypedEdit* password_;
  QVTTypedEdit* date_;
  QVTTypedEdit* mandant_;
  QPushButton* cancel_;
  QPushButton* ok_;
  QLabel* message_;
};

// Draws picture `n` (0 to 22) of the logon, 293 by 108 pixels, at the painter's origin.
QVT_PROGRAM_API void DrawLogonPicture(QPainter& painter, int n);

// The date the logon accepts: a valid calendar date on or after 1.1.1999 read by
// scandate, as "%d.%m.%Y"; empty when it is none.
QVT_PROGRAM_API CString AcceptedLogonDate(const CString& typed);
