// AppParamFields: the report parameter parsers' view of a running application: global
// field numbers through QVTBaseApp::Allowed, symbols through TranslateSymbolString, the
// field's own typed comparison and plausibility check. GUI thread, like the panes.
#pragma once

#include "Qvt/reports/param_fields.h"
#include "Qvt/windows/reports/params/export.h"

class QVTBaseApp;

class QVT_REPORT_PARAMS_API AppParamFields : public ReportParamFields {
 public:
  explicit AppParamFields(QVTBaseApp& app) : app_(app) {}

  void TranslateSymbols(std::string& text) override;
  bool Allowed(std::int32_t n) override;
  fieldtype TypeClass(std::int32_t n) override;
  std::int32_t Width(std::int32_t n) override;
  result_compare Compare(std::int32_t n, const std::string& first, const std::string& second) override;
  // The value stands in the field only for the check; its own value is put back.
  bool PlausibilityCheck(std::int32_t n, const std::string& value) override;
  std::string Description(std::int32_t n) override;
  std::string Symbol(std::int32_t n) override;
  void SetSystemField(const char* symbol, const std::string& value) override;

 private:
  QVTBaseApp& app_;
};
