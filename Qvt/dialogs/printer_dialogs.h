// The dialogs of the form printing around the printer: the printer status window
// ("Druckerstatus") that holds printing back while a checked problem is reported, and the
// notice of print settings the printer does not support. Their texts are built by the two
// free functions, one line per bit in a fixed order, each ended by CR LF. GUI thread only.
#pragma once

#include <QDialog>
#include <cstdint>
#include <string>

#include "Qvt/dialogs/export.h"

class QCheckBox;

// The status text of printer status bits: the known lines in their order, then "Fehler auf
// Drucker" once when any other bit is set.
QVT_DIALOGS_API std::string PrinterStatusText(std::uint32_t status);

// Unsupported print settings (device-mode field bits).
inline constexpr std::uint32_t kSettingOrientation = 0x1;
inline constexpr std::uint32_t kSettingPaperSize = 0x2;
inline constexpr std::uint32_t kSettingPaperLength = 0x4;
inline constexpr std::uint32_t kSettingPaperWidth = 0x8;
inline constexpr std::uint32_t kSettingPaperSource = 0x200;
inline constexpr std::uint32_t kSettingPrintQuality = 0x400;
// One line per unsupported setting, "Papiergrösse" first and "Ausrichtung" after the paper.
QVT_DIALOGS_API std::string UnsupportedSettingsText(std::uint32_t settings);

// "Druckerstatus": the caption text above the status text, "Wiederholen" (the default) and
// "Abbrechen" (reject). While shown, Recheck is called every second and on "Wiederholen";
// the checks override it to look at the printer again and accept when the problem is gone.
class QVT_DIALOGS_API CCheckPrinterState : public QDialog {
 public:
  CCheckPrinterState(const std::string& caption, std::uint32_t status,
                          QWidget* parent = nullptr);
  ~CCheckPrinterState() override;
  // Shows a new status (after a re-check).
  void SetStatus(std::uint32_t status);
  const std::string& StatusText() const { return statusText_; }
  bool TimerRunning() const { return timer_ != 0; }

  void done(int result) override;

 protected:
  virtual void Recheck() {}
  void showEvent(QShowEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  std::string statusText_;
  class QLabel* status_;
  int timer_ = 0;
};

// The notice of unsupported settings, with "Diese Meldung nicht mehr anzeigen".
class QVT_DIALOGS_API CPrinterCapsError : public QDialog {
 public:
  CPrinterCapsError(const std::string& printerName, std::uint32_t unsupported,
                         QWidget* parent = nullptr);
  // With OK: the box was checked.
  bool DontShowAgain() const { return dontShowAgain_; }
  void accept() override;

 private:
  QCheckBox* box_;
  bool dontShowAgain_ = false;
};
