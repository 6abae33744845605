// Opening a table beside opening its files bare, in one run:
//   table  QVTFile::Open of the customer table, then Close (the definition file, the
//          path lookups, the record and index files, their headers)
//   cased  the same open with the folder named in another letter case ("DATEN" for the
//          folder "daten"), as Windows-born settings name it: every file is found by
//          the path function's look-up of letter case
//   bare   open() + read() + close() of the same files, their first 4 KB each
// Both on a warm cache: every file was opened before the timing starts. Printed per open:
// the time (the median of several rounds, each of many opens), and the system calls,
// counted in a child process of this program that traces itself between two marks, with
// the calls that were made most. Aim: at most 40 system calls and 1 ms per table open.
// Usage: table_open_bench [opens]   (default 2,000 opens per round)
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/table_bench_folder.h"
#include "examples/customer_table.h"

namespace {

using tablebench::Clock;
using tablebench::SecondsSince;

constexpr int kRounds = 5;
constexpr int kTracedOpens = 20;
// The mark the traced child makes around what is counted: a write to no file with this
// length, which nothing else makes.
constexpr long kMarkLength = 0x7153;

void Mark() { (void)syscall(SYS_write, -1, nullptr, kMarkLength); }

void PrepareTable(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  demo::WriteCustomerDefinition((folder / "KU.DB").string());
  tablebench::UsePaths(folder);
  QVTFile table;
  table.Open("KU");
  DBField* fields = table.Buffer().GetDBFields();
  for (int nr = 1; nr <= 100; ++nr) {
    table.clearbuf();
    fields[demo::kCustomerNr] = nr;
    fields[demo::kCustomerName] = ("Kunde" + std::to_string(nr)).c_str();
    table.Write();
  }
  table.Close();
}

// The files the table's open reads: the folder holds the definition and the table's files
// (record, index, journal) alone.
std::vector<std::string> FilesOfTheTable(const std::filesystem::path& folder) {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.is_regular_file()) files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

void OpenTable() {
  QVTFile table;
  table.Open("KU");
  table.Close();
}

void OpenBare(const std::vector<std::string>& files) {
  char head[4096];
  for (const std::string& file : files) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    if (::read(fd, head, sizeof head) < 0) std::perror("read");
    ::close(fd);
  }
}

// Seconds per call of `work`, the median of kRounds rounds of `opens` calls.
template <typename Work>
double SecondsPerOpen(int opens, Work work) {
  std::vector<double> rounds;
  for (int round = 0; round < kRounds; ++round) {
    const auto start = Clock::now();
    for (int i = 0; i < opens; ++i) work();
    rounds.push_back(SecondsSince(start) / opens);
  }
  std::sort(rounds.begin(), rounds.end());
  return rounds[kRounds / 2];
}

const char* CallName(long number) {
  switch (number) {
    case SYS_openat: return "openat";
    case SYS_close: return "close";
    case SYS_read: return "read";
    case SYS_pread64: return "pread64";
    case SYS_write: return "write";
    case SYS_pwrite64: return "pwrite64";
    case SYS_newfstatat: return "newfstatat";
    case SYS_fstat: return "fstat";
    case SYS_statx: return "statx";
    case SYS_getdents64: return "getdents64";
    case SYS_fcntl: return "fcntl";
    case SYS_flock: return "flock";
    case SYS_lseek: return "lseek";
    case SYS_mmap: return "mmap";
    case SYS_munmap: return "munmap";
    case SYS_futex: return "futex";
    case SYS_readlink: return "readlink";
    case SYS_access: return "access";
    case SYS_getcwd: return "getcwd";
    default: return nullptr;
  }
}

// The system calls of each counted part: the child runs `parts` between marks, traced by
// this process. Empty when the system allows no tracing.
std::vector<std::map<long, long>> CountCalls(const std::vector<void (*)()>& parts) {
#if defined(__x86_64__)
  const pid_t child = fork();
  if (child == 0) {
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(2);
    raise(SIGSTOP);
    for (auto* part : parts) {
      Mark();
      part();
    }
    Mark();
    _exit(0);
  }
  std::vector<std::map<long, long>> counts;
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFSTOPPED(status)) return {};
  ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
  bool entering = true;  // syscall stops come in pairs: entry, then exit
  for (;;) {
    if (ptrace(PTRACE_SYSCALL, child, nullptr, nullptr) != 0) break;
    if (waitpid(child, &status, 0) != child || WIFEXITED(status) || WIFSIGNALED(status)) break;
    if (!(WIFSTOPPED(status) && WSTOPSIG(status) == (SIGTRAP | 0x80))) continue;
    if (entering) {
      user_regs_struct regs{};
      ptrace(PTRACE_GETREGS, child, nullptr, &regs);
      const long number = static_cast<long>(regs.orig_rax);
      if (number == SYS_write && static_cast<int>(regs.rdi) == -1 &&
          static_cast<long>(regs.rdx) == kMarkLength) {
        counts.emplace_back();
      } else if (!counts.empty()) {
        ++counts.back()[number];
      }
    }
    entering = !entering;
  }
  if (!counts.empty()) counts.pop_back();  // after the last mark: the exit
  return counts;
#else
  (void)parts;
  return {};
#endif
}

long Total(const std::map<long, long>& calls) {
  long total = 0;
  for (const auto& [number, count] : calls) total += count;
  return total;
}

std::string Commonest(const std::map<long, long>& calls, int per) {
  std::vector<std::pair<long, long>> sorted(calls.begin(), calls.end());
  std::sort(sorted.begin(), sorted.end(), [](auto& a, auto& b) { return a.second > b.second; });
  std::string text;
  for (std::size_t i = 0; i < sorted.size() && i < 6; ++i) {
    const char* name = CallName(sorted[i].first);
    char item[64];
    std::snprintf(item, sizeof item, "%s%s %.1f", text.empty() ? "" : ", ",
                  name != nullptr ? name : std::to_string(sorted[i].first).c_str(),
                  static_cast<double>(sorted[i].second) / per);
    text += item;
  }
  return text;
}

std::vector<std::string> g_files;
std::filesystem::path g_data;

}  // namespace

int main(int argc, char** argv) {
  const int opens = argc > 1 ? std::max(1, std::stoi(argv[1])) : 2000;
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("table_open_bench_" + std::to_string(::getpid()));
  int rc = 0;
  try {
    const std::filesystem::path data = folder / "daten";
    PrepareTable(data);
    g_files = FilesOfTheTable(data);
    g_data = data;
    OpenTable();  // warm: the definition cache and the folder's entries
    OpenBare(g_files);
    const double table = SecondsPerOpen(opens, OpenTable);
    tablebench::UsePaths(folder / "DATEN");
    OpenTable();
    const double cased = SecondsPerOpen(opens, OpenTable);
    tablebench::UsePaths(data);
    const double bare = SecondsPerOpen(opens, [] { OpenBare(g_files); });
    const auto counts = CountCalls({[] {
                                      for (int i = 0; i < kTracedOpens; ++i) OpenTable();
                                    },
                                    [] {
                                      tablebench::UsePaths(g_data.parent_path() / "DATEN");
                                      for (int i = 0; i < kTracedOpens; ++i) OpenTable();
                                      tablebench::UsePaths(g_data);
                                    },
                                    [] {
                                      for (int i = 0; i < kTracedOpens; ++i) OpenBare(g_files);
                                    }});
    std::printf("table open (open + close of the customer table, %zu files), warm cache\n",
                g_files.size());
    std::printf("%-8s %12s %14s  %s\n", "", "us/open", "calls/open", "most made (per open)");
    const char* names[3] = {"table", "cased", "bare"};
    const double times[3] = {table, cased, bare};
    const bool counted = counts.size() == 3;
    for (int i = 0; i < 3; ++i) {
      std::printf("%-8s %12.1f %14.1f  %s\n", names[i], times[i] * 1e6,
                  counted ? static_cast<double>(Total(counts[i])) / kTracedOpens : -1.0,
                  counted ? Commonest(counts[i], kTracedOpens).c_str() : "(not counted)");
    }
    if (counted) {
      std::printf("ratio table/bare: time %.2f, calls %.2f (aim: at most 40 calls and 1000 us)\n",
                  table / bare,
                  static_cast<double>(Total(counts[0])) / static_cast<double>(Total(counts[2])));
    } else {
      std::printf("ratio table/bare: time %.2f (system calls not counted: no tracing here)\n",
                  table / bare);
    }
  } catch (const QVTError& error) {
    std::fprintf(stderr, "table_open_bench: %s\n", error.what());
    rc = 1;
  }
  std::filesystem::remove_all(folder);
  return rc;
}
