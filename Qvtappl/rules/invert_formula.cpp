// The reversal formula of a booking row.
#include "Qvtappl/rules/invert_formula.h"

CString InvertFormula(const CString& formula) {
  CString inverted = formula;
  for (char& c : inverted) {
    switch (c) {
      case '*': c = '/'; break;
      case '/': c = '*'; break;
      case '+': c = '-'; break;
      case '-': c = '+'; break;
      default: break;
    }
  }
  return inverted;
}
