/*
 * Guards formulas that contain a slash; a formula already containing TRY is left unwrapped, so a
 * second pass adds no second guard.
 */
#include "Morv/core/convert/rules_tables/formula_rule.h"

CString ApplyFormulaRule(const CString& formula, const CString& symbol) {
  CString text = formula;
  if (text.find('/') != CString::npos && text.find("TRY") == CString::npos) {
    text = symbol + " = 0;\r\nTRY {" + text + "} CATCH(INT e,INT c,STRING s) {}";
  }
  const std::size_t page = text.find("__seite");
  if (page != CString::npos) text.replace(page, 7, "PageNumber");
  return text;
}
