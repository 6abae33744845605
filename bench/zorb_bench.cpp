// Speed of the accounting converter on 200,000 booking lines (scale divides the count):
//  - zorb to DATAX: the library's whole run (read, parse, build, write) without presort;
//  - zorb to DATAX with PRESORT: the same with the blocks sorted by field 115 first;
//  - gawk: GNU awk parsing the same lines and writing the same fixed-width DATAX lines;
//  - sort: GNU sort ordering the same blocks (block number, then key) of a keyed copy.
// Prints seconds and the ratio zorb / peer. Usage: zorb_bench [scale]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "accounting_converter/converter_run.h"
#include "platform/processes/process.h"

namespace {

namespace fs = std::filesystem;

// main builds the booking lines in memory and writes from them what each contender reads, so they
// all work on the same data. TimeZorb runs the converter inside this process and ends the bench if
// it fails, while TimeProgram runs gawk and sort as child processes and only loses a number.
// PrintRow sets the two times side by side. The last row needs both converter runs, since it
// subtracts the plain time from the presorted one.
constexpr int kBlockLines = 100;

// One field of a booking line: a nine-character head (three digits of field number, three of
// length, "000"), then the value. Group(115, "7919.25") gives "1150070007919.25". A value longer
// than 999 characters would widen the head and break the fixed offsets the awk program reads by.
std::string Group(int field, const std::string& value) {
  char head[16];
  std::snprintf(head, sizeof head, "%03d%03zu000", field, value.size());
  return head + value;
}

// Drops progress and counts, so no terminal output enters the timed run; error texts still reach
// stderr.
class SilentView final : public zorb::ConverterView {
 public:
  void ShowKind(const std::string&) override {}
  void ShowOutputPath(const std::string&) override {}
  void ShowCount(long) override {}
  void SetPresortPercent(int) override {}
  void SetConversionPercent(int) override {}
  bool CancelRequested() override { return false; }
  void ShowError(const std::string& text) override { std::fprintf(stderr, "zorb: %s\n", text.c_str()); }
};

double Seconds(const std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string WindowsForm(std::string path) {
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

// The clock starts before the process does, so its start and exit are part of the time. A program
// that cannot be started or ends with a nonzero code gives nullopt, which PrintRow shows as
// "(fehlt)".
std::optional<double> TimeProgram(const std::vector<std::string>& argv) {
  const auto start = std::chrono::steady_clock::now();
  auto child = platform::ChildProcess::Start(argv, platform::ProcessOptions{});
  if (!child || child->Wait() != platform::WaitResult::kSignalled || child->ExitCode() != 0) return std::nullopt;
  return Seconds(start);
}

double TimeZorb(const fs::path& folder, const std::string& bookings, bool presort) {
  // Each temporary stream closes at the end of its statement, so input and configuration are
  // written out before the clock starts.
  std::ofstream(folder / "BUCH.$TM", std::ios::binary) << bookings;
  fs::remove(folder / "DATAX.TXT");
  std::ofstream(folder / "FIBCONF", std::ios::binary)
      << "TYP = DATAX\r\nNAME1 = DATAX.TXT\r\nPATH = " << WindowsForm(folder.string()) << "\r\n"
      << (presort ? "PRESORT = 115\r\n" : "");
  const std::string win = WindowsForm(folder.string()) + "\\";
  const zorb::RunSetup setup{{"zorb", "/CONFIG:" + win + "FIBCONF", "/TEMP:buch"}, win, "15.03.1999"};
  SilentView view;
  const auto start = std::chrono::steady_clock::now();
  if (zorb::RunConverter(setup, view) != 0) std::exit(1);
  return Seconds(start);
}

// Walks the nine-character heads until too little of the line is left or a field number is 0.
// Clearing f first keeps a field of the previous line from showing up in one that lacks it. Lines
// with amount 0, such as the block ends, write nothing. The date is turned round: "15.03.1999"
// becomes "19990315".
constexpr const char* kAwkProgram = R"AWK(
{
  delete f; p = 1; n = length($0)
  while (p + 8 <= n) {
    num = substr($0, p, 3) + 0; if (num == 0) break
    len = substr($0, p + 3, 3) + 0; f[num] = substr($0, p + 9, len); p += 9 + len
  }
  amount = f[115] + 0; if (amount == 0) next
  d = f[105]; date = substr(d, 7, 4) substr(d, 4, 2) substr(d, 1, 2)
  printf "%-25.25s%-25.25s%-25.25s%-25.25s%-8.8s%-2.2s%-10.10s%5.2f%13.2f%4d%5d%-7.7s%-7.7s%-15.15s%2d\r\n", \
    f[205], f[210], f[215], f[220], date, substr(f[107], 4, 2), f[100], f[260] + 0, amount, f[120], f[110], \
    f[180], f[185], f[150], f[190] > out
}
)AWK";

void PrintRow(const char* name, double zorb_seconds, std::optional<double> peer, const char* peer_name) {
  if (peer) {
    std::printf("%-22s %10.3f %-6s %10.3f %8.2f\n", name, zorb_seconds, peer_name, *peer, zorb_seconds / *peer);
  } else {
    std::printf("%-22s %10.3f %-6s %10s\n", name, zorb_seconds, peer_name, "(fehlt)");
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int scale = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
  const int lines = 200000 / scale;
  const fs::path folder = fs::temp_directory_path() / ("zorb_bench_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  fs::create_directories(folder);
  std::string bookings;
  std::string keyed;  // "block key line" for sort
  for (int i = 0; i < lines; ++i) {
    // Scatters the amounts so that the lines of a block are not already in order: i = 1 gives
    // 7919.25, i = 13 gives 2947.25. The product stays within int for 200,000 lines, but would
    // overflow from i = 271,182 on.
    const std::string amount = std::to_string((i * 7919) % 100000) + ".25";
    bookings += Group(10, "1") + Group(15, "0") + Group(105, "15.03.1999") + Group(107, "15.03.1999") +
                Group(100, "RE" + std::to_string(i)) + Group(115, amount) + Group(120, "4000") +
                Group(110, "8400") + Group(205, "Kunde " + std::to_string(i % 977)) + Group(220, "Berlin") +
                Group(150, "Buchungstext") + Group(190, "1") + "000\r\n";
    // Copies the line just added: the search starts before its own final newline and finds the one
    // that ends the previous line. For the first line rfind returns npos, and adding 1 wraps to 0.
    keyed += std::to_string(i / kBlockLines) + " " + amount + " " + bookings.substr(bookings.rfind('\n', bookings.size() - 2) + 1);
    // Closes a block after its hundredth line (i = 99, 199, ...). This comes after the keyed copy
    // is taken, so sort never sees the closing lines.
    if (i % kBlockLines == kBlockLines - 1) bookings += Group(998, "X") + Group(115, "0") + "000\r\n";
  }
  std::ofstream(folder / "input.txt", std::ios::binary) << bookings;
  std::ofstream(folder / "keyed.txt", std::ios::binary) << keyed;
  std::ofstream(folder / "datax.awk", std::ios::binary) << kAwkProgram;

  std::printf("%d booking lines, blocks of %d\n", lines, kBlockLines);
  std::printf("%-22s %10s %-6s %10s %8s\n", "measurement", "zorb s", "peer", "peer s", "ratio");
  const double plain = TimeZorb(folder, bookings, false);
  const std::optional<double> awk = TimeProgram({"gawk", "-v", "out=" + (folder / "awk.txt").string(), "-f",
                                                 (folder / "datax.awk").string(), (folder / "input.txt").string()});
  PrintRow("DATAX", plain, awk, "gawk");
  const double sorted = TimeZorb(folder, bookings, true);
  const std::optional<double> sort = TimeProgram({"sort", "-s", "-k1,1n", "-k2,2n", "-o",
                                                  (folder / "sorted.txt").string(), (folder / "keyed.txt").string()});
  PrintRow("DATAX with PRESORT", sorted, sort, "sort");
  // The difference leaves out the reading and writing both converter runs share, whereas the sort
  // time still includes its own.
  PrintRow("presort alone (diff)", sorted - plain, sort, "sort");
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  return 0;
}
