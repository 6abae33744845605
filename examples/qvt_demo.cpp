// Demo of what the libraries already do: value strings in the string space, German
// sorting of 1252 texts, dates with German names, the expression evaluator and the
// Windows-style paths of documents made native. Output is UTF-8 for the terminal.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Qvtcom/calendar.h"
#include "Qvtcom/expression.h"
#include "Qvtcom/qvttime.h"
#include "Qvtcom/sstring.h"
#include "Qvtcom/time_format.h"
#include "platform/codepage.h"
#include "platform/collation.h"

namespace {

std::string Utf8(const char* text1252) { return platform::ToUtf8(platform::CodePage::k1252, text1252); }

void ShowStrings() {
  SString name("Kunde M\xFCller", -1);
  SString copy = name;  // shares the buffer until one of them changes
  copy.ToUpper();
  SString file("C:\\QVT\\DATEN\\QVT1AA00.REL", -1);
  std::printf("Strings:   '%s' upper-cased is '%s'; file '%s' in folder '%s'\n",
              Utf8(name).c_str(), Utf8(copy).c_str(), Utf8(file.ExtractFileName()).c_str(),
              Utf8(file.ExtractPathName()).c_str());
}

void ShowCollation() {
  std::vector<std::string> names = {"Mueller", "M\xFCller", "Muller", "Maier", "Ma\xDF" "e",
                                    "Masse", "m\xFCller", "Zander", "\xC4rger", "Arger", "10", "2"};
  std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return platform::CollateCompare(a, b) < 0;
  });
  std::printf("Sorted:   ");
  for (const auto& n : names) std::printf(" %s", Utf8(n.c_str()).c_str());
  std::printf("\n");
}

void ShowDates() {
  tval day = jdatum(2026, 3, 14) * DayVal(1);
  SString text = StringTime(day, "%A, %d. %B %Y");
  std::printf("Date:      %s (day number %lld)\n", Utf8(text).c_str(),
              static_cast<long long>(jdatum(2026, 3, 14)));
}

void ShowExpressions() {
  for (const char* expr : {"(1+2)*3", "10/4", "2*(3+4)-5/2"}) {
    double result = 0;
    int code = get_exp(expr, &result);
    std::printf("Evaluate:  %-12s = %g (code %d)\n", expr, result, code);
  }
}

}  // namespace

int main() {
  ShowStrings();
  ShowCollation();
  ShowDates();
  ShowExpressions();
  return 0;
}
