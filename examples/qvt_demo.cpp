// Demo of what the libraries already do: value strings in the string space, German
// sorting of 1252 texts, dates with German names, the expression evaluator, and a
// customer table in the record database, created from its definition file in a scratch
// folder, written and read back along both keys. Output is UTF-8 for the terminal.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <cstdio>
#include <string>
#include <vector>

#include "Qvtcom/base/sstring.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtcom/text/expression.h"
#include "Qvtcom/time/calendar.h"
#include "Qvtcom/time/qvttime.h"
#include "Qvtcom/time/time_format.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/qvt_paths.h"
#include "Qvtdb/tables/qvtfile.h"
#include "examples/customer_table.h"
#include "platform/text/codepage.h"
#include "platform/text/collation.h"

namespace {

// The library's texts stay in code page 1252 until they are printed; this is the conversion at the
// output.
std::string Utf8(const char* text1252) { return platform::ToUtf8(platform::CodePage::k1252, text1252); }

void ShowStrings() {
  SString name("Kunde M\xFCller", -1);
  SString copy = name;  // shares the buffer until one of them changes
  // The change gives copy a buffer of its own, so name still prints in its original spelling.
  copy.ToUpper();
  SString file("C:\\QVT\\DATEN\\QVT1AA00.REL", -1);
  std::printf("Strings:   '%s' upper-cased is '%s'; file '%s' in folder '%s'\n",
              Utf8(name).c_str(), Utf8(copy).c_str(), Utf8(file.ExtractFileName()).c_str(),
              Utf8(file.ExtractPathName()).c_str());
}

void ShowCollation() {
  std::vector<std::string> names = {"Mueller", "M\xFCller", "Muller", "Maier", "Ma\xDF" "e",
                                    "Masse", "m\xFCller", "Zander", "\xC4rger", "Arger", "10", "2"};
  // The comparison must be strict, hence < 0 on the three-way result. Names that the collation
  // treats as equal keep their order from the list, because the sort is stable.
  std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return platform::CollateCompare(a, b) < 0;
  });
  std::printf("Sorted:   ");
  for (const auto& n : names) std::printf(" %s", Utf8(n.c_str()).c_str());
  std::printf("\n");
}

void ShowDates() {
  // jdatum gives a day number; multiplied by the value of one day it becomes the time value that
  // StringTime formats.
  tval day = jdatum(2026, 3, 14) * DayVal(1);
  SString text = StringTime(day, "%A, %d. %B %Y");
  std::printf("Date:      %s (day number %lld)\n", Utf8(text).c_str(),
              static_cast<long long>(jdatum(2026, 3, 14)));
}

void ShowExpressions() {
  for (const char* expr : {"(1+2)*3", "10/4", "2*(3+4)-5/2"}) {
    // Starts at 0 so that the line has a defined value to print even if the evaluator reports a
    // code without setting a result.
    double result = 0;
    int code = get_exp(expr, &result);
    std::printf("Evaluate:  %-12s = %g (code %d)\n", expr, result, code);
  }
}


using demo::kCustomerName;
using demo::kCustomerNr;
using demo::kCustomerOrt;

// Lists the records in the order of one key path: Read finds the first and ReadNext the following
// ones. Any result other than 0 ends the loop, so a read error ends the list just as the end of
// the table does.
void ShowTable(QVTFile& table, int keyPath, const char* title) {
  std::printf("%s\n", title);
  const char lowest[129] = {};
  for (int result = table.Read(keyPath, lowest, 0, true); result == 0; result = table.ReadNext()) {
    DBField* fields = table.Buffer().GetDBFields();
    char line[80];  // padded as 1252 bytes, one byte a character, then converted
    // The padding counts bytes: "M\xFCller" has 6 here and gets 6 blanks, but 7 bytes in UTF-8
    // would get only 5 and shift the town. Longer lines are cut at 79 bytes.
    std::snprintf(line, sizeof line, "    %3d  %-12s %s", fields[kCustomerNr].GetInt(),
                  fields[kCustomerName].GetData(), fields[kCustomerOrt].GetData());
    std::printf("%s\n", Utf8(line).c_str());
  }
}

// Runs a whole table life in a scratch folder: set the paths, write the definition, create the
// table, fill it, list it twice and remove everything. The paths and KU.DB must be in place before
// Open, which creates the table from them.
void ShowDatabase() {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("qvt-demo-" + std::to_string(GetSysTime()));
  std::filesystem::create_directories(folder);
  const SString path((folder.string() + "/").c_str());
  for (qvtdb::InstallPath which : {qvtdb::InstallPath::kMain, qvtdb::InstallPath::kData,
                                   qvtdb::InstallPath::kForm, qvtdb::InstallPath::kTemp})
    qvtdb::SetInstallPath(which, path);
  demo::WriteCustomerDefinition((folder / "KU.DB").string());
  try {
    QVTFile table;
    table.Open("KU");  // the table does not exist yet: it is created from KU.DB
    // The numbers are deliberately not ascending (4, 1, 3, 2, 5), so the listing by number shows
    // the work of the key and not the order of writing.
    const struct { int nr; const char* name; const char* ort; } customers[] = {
        {4, "M\xFCller", "K\xF6ln"}, {1, "Zander", "Bremen"}, {3, "\xC4rger", "Hamburg"},
        {2, "Mueller", "M\xFCnchen"}, {5, "Arger", "Stra\xDF" "burg"}};
    for (const auto& c : customers) {
      // Lets go of the record written in the previous turn and clears the buffer, so that each
      // customer starts as a new, empty record.
      table.DropCurrent();
      table.clearbuf();
      DBField* fields = table.Buffer().GetDBFields();
      fields[kCustomerNr] = c.nr;
      fields[kCustomerName] = c.name;
      fields[kCustomerOrt] = c.ort;
      table.Write();
    }
    std::printf("Table:     %s created in %s\n", "QVT1KU00.REL/.IDX", folder.string().c_str());
    ShowTable(table, 1, "  by number (key 1):");
    ShowTable(table, 2, "  by name (key 2):");
    table.Close();
  } catch (const QVTError& e) {
    std::printf("Table:     error: %s\n", Utf8(e.ErrorText().GetData()).c_str());
  }
  // Reached after a QVTError as well, because the handler only prints it; the scratch folder is
  // therefore removed in both cases.
  ClearDBMap();
  std::filesystem::remove_all(folder);
}

}  // namespace

// The parts share no data and could run in any order. A QVTError from the table part is printed
// there, so the exit code is still 0.
int main() {
  ShowStrings();
  ShowCollation();
  ShowDates();
  ShowExpressions();
  ShowDatabase();
  return 0;
}
