// ErrorDlg (145, "Problem"): the maintenance library's own error window, the text in
// field 1050 with a picture and "OK". Constructing it shows it modally at once; the error's
// class and code are kept, not shown. Texts 1252. Qt header; GUI thread only.
#pragma once

#include <string>

#include "Qvtcom/store/qvterror.h"
#include "maintenance/serv_state.h"
#include "maintenance/ui/export.h"

class QWidget;

namespace qvtserv {

inline constexpr int kErrorTemplate = 145;
inline constexpr int kErrorTextField = 1050;

class QVTSERV_UI_API ErrorDlg {
 public:
  explicit ErrorDlg(const std::string& text, QWidget* parent = nullptr);
  // The prefix directly followed by the error's text.
  ErrorDlg(const std::string& prefix, const QVTError& error, QWidget* parent = nullptr);
  explicit ErrorDlg(const QVTError& error, QWidget* parent = nullptr);

  const std::string& Text() const { return text_; }
  int ErrorClass() const { return error_class_; }
  int ErrorCode() const { return error_code_; }

 private:
  void Show(QWidget* parent);

  std::string text_;
  int error_class_ = 0;
  int error_code_ = 0;
};

// The library's error dialog as its host shows it: over the host's main window, for the
// fatal exit and the update's after-update program. Installs itself for its lifetime.
class QVTSERV_UI_API ErrorDialogOnWindow final : public ErrorDialogDisplay {
 public:
  explicit ErrorDialogOnWindow(QWidget* owner);
  ~ErrorDialogOnWindow() override;
  ErrorDialogOnWindow(const ErrorDialogOnWindow&) = delete;
  ErrorDialogOnWindow& operator=(const ErrorDialogOnWindow&) = delete;

  void Show(const std::string& text, int errorClass, int errorCode) override;

 private:
  QWidget* owner_;
  ErrorDialogDisplay* previous_;
};

}  // namespace qvtserv
