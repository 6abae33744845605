/*
 * Builds the logon dialog, plays its picture and decides at OK whether the typed user gets in.
 * Edits and timers lead to UpdateOk, which alone enables OK. accept() then takes the steps in a
 * fixed order: client firm, date, and last the user check, because the user table belongs to the
 * firm. A failed user check goes to Refuse, which starts the rest that keeps OK disabled; a passed
 * one leaves the user's texts in form_, which the caller reads as the result.
 */
#include "Qvt/program/logon_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>

#include "Qvt/dialogs/warning_beep.h"
#include "Qvt/qvt_app.h"
#include "Qvt/windows/app/typed_controls.h"
#include "Qvtappl/app/user_info.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/program/message_box.h"
#include "Qvtappl/ui/errmsg.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtcom/time/qvttime.h"
#include "Qvtcom/time/time_format.h"
#include "Qvtcom/time/time_scan.h"
#include "platform/window/ids.h"
#include "platform/window/text.h"

namespace {

constexpr int kPictureWidth = 293;
constexpr int kPictureHeight = 108;
constexpr int kContactLeft = 294;
constexpr int kContactRight = 494;
constexpr int kContactBottom = 114;
constexpr int kMaxDelayFactor = 16;
constexpr char kDateFormat[] = "%d.%m.%Y";
constexpr char kInvalidDate[] = "Datum ist ung\xFCltig";
// The maker's contact block (string 32772).
constexpr char kContactBlock[] = "Q.V.T.-Software\nLaufzeitsystem 51/2\n\nAnmeldung mit Ihrer\nBenutzerkennung";

// Reads at most GetLa() characters and stops at a zero byte, so the field's data needs no
// terminator. Blanks at both ends go: "  AB " gives "AB", and a field of blanks only gives an
// empty text, as a null field does.
std::string FieldText(const DField* field) {
  if (field == nullptr || field->GetData() == nullptr) return {};
  std::string text(field->GetData(), strnlen(field->GetData(), static_cast<std::size_t>(field->GetLa())));
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

QVTTypedEdit* AddEdit(QGridLayout& grid, int row, const char* label, int id) {
  // The edit starts without a parent; the dialog becomes its owner when the constructor adds the
  // finished grid to the dialog's layout.
  auto* edit = new QVTTypedEdit(nullptr);
  qvtwin::SetControlId(edit, id);
  edit->setObjectName(QStringLiteral("edit%1").arg(id));
  grid.addWidget(new QLabel(QString::fromLatin1(label)), row, 0);
  grid.addWidget(edit, row, 1);
  return edit;
}

}  // namespace

// An empty result is the only sign of refusal, so callers test for that. A typed "1.2.2005" comes
// back as "01.02.2005"; the lower bound is scanned once, at the first call.
CString AcceptedLogonDate(const CString& typed) {
  static const tval first = scandate("1.1.1999");
  const tval value = scandate(typed.c_str());
  if (value == kInvalidTime || IsValidDate(value, first, -1) == 0) return {};
  // Day and month with two digits, as the start writes the day's date.
  return CString(StringTime(value, kDateFormat).View());
}

CLogon::CLogon(CQVTApp& app, const LogonForm& form, QWidget* parent)
    : QDialog(parent), app_(app), form_(form), animation_(new QTimer(this)),
      rest_(new QTimer(this)) {
  setObjectName(QStringLiteral("CLogon"));
  setWindowTitle(QStringLiteral("Benutzeranmeldung"));
  auto* layout = new QVBoxLayout(this);
  // Keeps the top 120 pixels (114 + 6) free of widgets, since paintEvent draws the picture and the
  // contact block there directly on the dialog.
  layout->addSpacing(kContactBottom + 6);
  auto* grid = new QGridLayout;
  user_ = AddEdit(*grid, 0, "Benutzerkennung : ", kIdUser);
  password_ = AddEdit(*grid, 1, "Passwort : ", kIdPassword);
  date_ = AddEdit(*grid, 2, "Tagesdatum : ", kIdDate);
  mandant_ = AddEdit(*grid, 3, "Mandant : ", kIdMandant);
  password_->setEchoMode(QLineEdit::Password);
  // Ten characters are exactly a full date such as "31.12.2005".
  date_->setMaxLength(10);
  mandant_->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("MM")) + 12);
  layout->addLayout(grid);
  // Why the last try was refused: the same words for an unknown id and a wrong password.
  message_ = new QLabel;
  message_->setObjectName(QStringLiteral("logonMessage"));
  message_->setWordWrap(true);
  layout->addWidget(message_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  ok_ = new QPushButton(QStringLiteral("OK"));
  cancel_ = new QPushButton(QStringLiteral("Abbruch"));
  qvtwin::SetControlId(ok_, 1);
  qvtwin::SetControlId(cancel_, 2);
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  layout->addLayout(buttons);
  setMinimumWidth(kContactRight + 12);

  connect(ok_, &QPushButton::clicked, this, &CLogon::accept);
  connect(cancel_, &QPushButton::clicked, this, &CLogon::reject);
  connect(user_, &QLineEdit::textChanged, this, [this] { OnUserChanged(); });
  connect(mandant_, &QLineEdit::editingFinished, this, [this] { OnMandantEdited(); });

  // The system's date passes the same test as a typed one, so a clock set before 1999 leaves the
  // edit empty.
  date_->setText(qvtwin::ToQString(AcceptedLogonDate(CString(StringTime(GetSysTime(), kDateFormat).View()))));
  mandant_->setText(qvtwin::ToQString(form_.mandant));
  rest_->setSingleShot(true);
  // A single-shot timer is already inactive when its timeout arrives, so UpdateOk finds the rest
  // over and can enable OK again.
  connect(rest_, &QTimer::timeout, this, [this] { UpdateOk(); });
  UpdateOk();
  user_->setFocus();
  connect(animation_, &QTimer::timeout, this, [this] { OnTick(); });
  animation_->start(kLogonFrameMs);
}

CLogon::~CLogon() = default;

// Counts from frame 0 to 22 and then stops the timer: 22 ticks of 80 ms, about 1.8 seconds. Only
// the picture's rectangle is repainted, and the last frame stays.
void CLogon::OnTick() {
  if (frame_ < kLogonFrames - 1) {
    ++frame_;
    update(QRect(0, 0, kPictureWidth, kPictureHeight));
  }
  if (frame_ >= kLogonFrames - 1) animation_->stop();
}

void CLogon::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  QPainter painter(this);
  DrawLogonPicture(painter, frame_);
  painter.drawText(QRect(kContactLeft + 6, 0, kContactRight - kContactLeft - 6, kContactBottom),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, QString::fromLatin1(kContactBlock));
  if (!painted_) {
    // Set before the call is queued, so the repaints of the animation cannot queue it again. The
    // dialog is the timer's context: if it is destroyed first, the call is dropped.
    painted_ = true;
    // After this paint has reached the screen, not within it.
    QTimer::singleShot(0, this, [this] {
      if (afterFirstPaint) afterFirstPaint();
    });
  }
}

// Must run after each change of the user id or of the rest, since it reads both. With no id typed
// the Enter key means "Abbruch"; once an id is there OK is the default, even while the rest keeps
// it disabled.
void CLogon::UpdateOk() {
  const bool typed = !user_->text().trimmed().isEmpty();
  ok_->setEnabled(typed && !rest_->isActive());
  ok_->setDefault(typed);
  cancel_->setDefault(!typed);
}

void CLogon::OnUserChanged() { UpdateOk(); }

void CLogon::OnMandantEdited() {
  // A plain firm id is kept in upper case; a full path keeps the letters of its folders.
  const QString text = mandant_->text().trimmed();
  CString typed = qvtwin::FromQString(text);
  // The path test needs the text as typed, so upper case comes only after it.
  if (!IsMandantPath(typed)) typed = qvtwin::FromQString(text.toUpper());
  // An emptied edit falls back to the current firm. An unchanged one ends here too, which lets
  // accept() call this again without selecting the firm twice.
  if (typed.empty() || typed == app_.MandantId()) {
    mandant_->setText(qvtwin::ToQString(app_.MandantId()));
    return;
  }
  // The user table follows the firm: it is read afresh at OK.
  if (!app_.SelectMandant(typed)) {
    mandant_->setText(qvtwin::ToQString(app_.MandantId()));
    return;
  }
  form_.mandant = app_.MandantId();
}

// False has two meanings: with *error empty the user was refused, with a text in it the check
// itself failed. The id is trimmed, the password is not, so blanks in a password count.
bool CLogon::CheckUser(std::string* error) {
  const CString id = qvtwin::FromQString(user_->text().trimmed());
  const CString typed = qvtwin::FromQString(password_->text());
  try {
    CUserInfo users;
    if (!users.VerifyPassword(id, typed)) {
      message_->setText(qvtwin::ToQString(users.RefusalText()));
      return false;
    }
    if (users.Read(id) != 0) return false;
    const std::string recordId = FieldText(users.id);
    // The record's own spelling of the id is preferred to the typed one, which serves only when
    // the field is blank.
    form_.userId = recordId.empty() ? id : recordId;
    form_.name = FieldText(users.name);
    form_.userNumber = FieldText(users.userNumber);
    form_.levels = FieldText(users.levels);
    return true;
  } catch (const QVTError& check) {
    // A user table that cannot be read or a password library that cannot be loaded lets
    // nobody in.
    *error = check.ErrorText().GetData();
    return false;
  }
}

void CLogon::Refuse() {
  WarningBeep();
  password_->clear();
  password_->setFocus();
  ++failures_;
  // With the preset 500 ms the rests are 500, 1000, 2000, 4000 and 8000 ms, and 8000 from then on.
  // The inner limit keeps the shift at 4 or less however high the count climbs.
  const int factor = std::min(kMaxDelayFactor, 1 << std::min(failures_ - 1, 4));
  // The rest has to be running before UpdateOk, which disables OK only while the timer is active.
  rest_->start(failureDelay_ * factor);
  UpdateOk();
}

void CLogon::accept() {
  // Holds the rest against calls that do not come from the button, since accept() is public.
  if (!ok_->isEnabled()) return;
  OnMandantEdited();  // a firm typed just before OK
  const CString date = AcceptedLogonDate(qvtwin::FromQString(date_->text()));
  // A wrong date is turned away before the user check, so it costs no failure and no rest.
  if (date.empty()) {
    errmsg(0, kInvalidDate);
    date_->setFocus();
    return;
  }
  std::string error;
  if (!CheckUser(&error)) {
    if (!error.empty()) QVTMessageBox(error.c_str(), kMbIconStop);
    Refuse();
    return;
  }
  form_.date = date;
  form_.mandant = app_.MandantId();
  date_->setText(qvtwin::ToQString(date));
  QDialog::accept();
}
