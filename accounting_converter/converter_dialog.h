// Dialog 102, the converter's progress window: the transfer kind (1000), the output path
// (1001), the lines written (1003), the presort bar (1002), the conversion bar (1005) and
// "Abbrechen" (2), which asks the run to stop after the current line. Error boxes carry
// the stop icon and run modally, where a test can answer them. Qt; GUI thread only.
#pragma once

#include <QProgressBar>

#include "accounting_converter/converter_run.h"
#include "platform/window/dialog.h"

namespace zorb {

inline constexpr int kConverterDialog = 102;
inline constexpr int kKindField = 1000;
inline constexpr int kPathField = 1001;
inline constexpr int kPresortBar = 1002;
inline constexpr int kCountField = 1003;
inline constexpr int kConversionBar = 1005;

class ConverterDialog final : public qvtwin::Dialog, public ConverterView {
 public:
  ConverterDialog();

  void ShowKind(const std::string& name) override;
  void ShowOutputPath(const std::string& path) override;
  void ShowCount(long lines) override;
  void SetPresortPercent(int percent) override;
  void SetConversionPercent(int percent) override;
  bool CancelRequested() override;
  void ShowError(const std::string& text) override;

 protected:
  void OnCancel() override { cancel_requested_ = true; }

 private:
  QProgressBar* presort_bar_;
  QProgressBar* conversion_bar_;
  bool cancel_requested_ = false;
};

}  // namespace zorb
