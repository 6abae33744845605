// "Druck" (dialog 183): the progress of sending a spool file to a printer raw. Start shows
// the window without a modal loop and disables the main window until Close; each position
// moves the bar (1 to 99 only: it never shows an empty or a full bar while bytes are still
// being sent) and lets the program serve its events, so "Abbruch" can be clicked while the
// caller sends. "Abbruch", offered when the caller allows it, sets the caller's cancel flag
// to 1, hides the window and enables the main window; the caller still calls Close. The
// line "Job :" shows the job text. GUI thread only; texts are 1252.
#pragma once

#include <QPointer>
#include <cstdint>
#include <string>

#include "Qvt/dialogs/export.h"

class QWidget;

class QVT_DIALOGS_API CSpoolPrintDlg final {
 public:
  static constexpr int kFileText = 1067;
  static constexpr int kPrinterText = 1068;
  static constexpr int kJobText = 1069;
  static constexpr int kProgressBar = 1060;
  static constexpr int kTemplate = 183;

  CSpoolPrintDlg() = default;
  ~CSpoolPrintDlg();
  CSpoolPrintDlg(const CSpoolPrintDlg&) = delete;
  CSpoolPrintDlg& operator=(const CSpoolPrintDlg&) = delete;

  // cancel: set to 1 by "Abbruch"; it must outlive the window (until Close).
  void Start(const std::string& file, const std::string& printer, const std::string& job,
             int* cancel, bool cancelAllowed);
  // A new total forgets the percentage shown.
  void SetTotal(std::int64_t bytes);
  void SetPosition(std::int64_t sent);
  void Close();

  bool IsOpen() const { return !window_.isNull(); }
  QWidget* Window() const { return window_.data(); }

 private:
  void EnableMain();

  QPointer<QWidget> window_;
  QPointer<QWidget> disabledMain_;
  std::int64_t total_ = 0;
  int shown_ = -1;
};
