// Keyed insert and lookup on local files and through the table server, in one run, with
// 1, 2, 4 and 8 client processes at once:
//   local   the clients open the table's files themselves
//   server  each operation a request to one qvt_table_server on the loopback
// Each client inserts its share of the records, waits until every client has, then looks
// each of its records up once (or --rounds times) by key 1, in random order (all clients start their lookups
// together, so the lookup figures are of the clients side by side).
// Printed per case: seconds and operations per second, the server's rate as a share of the
// local one, the rate against one client of the same mode, and for the server the
// requests (round trips) per insert and per lookup, counted from the client's sends.
// Then, for the lookups, where the time went: the processor time per lookup of the server
// and of the clients, the cores they kept busy together, and how many of the machine's
// cores were busy meanwhile in all (other programs included): when that is all of them,
// the clients were held back by the machine, not by the server; and how often per lookup
// their threads slept (each sleep costs a wake-up) or gave way to another thread.
// At the end, side by side: one client's rates through the server and locally, the
// processor time per lookup on both sides, a lookup's time in bare loopback round trips
// (echoed by a thread of this process, and by another process as the server is), the
// echo's processor time per round trip beside the server's per lookup, and eight clients'
// lookup rate through the server against one's, with their processor time per lookup and
// the cores they and the whole machine kept busy: when every core was busy, it says that
// the machine set the pace (and what its cores would allow at that processor time)
// instead of passing the rate off as the server's.
// The table is the customer table (number; name + number) in a fresh folder per case.
// Usage: server_bench [--rounds=K] [--passes=P] [records] [clients...] (default 20,000
// records, 1 2 4 8 clients; the rates against one client need 1 among them). With
// --rounds each client looks each of its records up K times (in a new random order each
// time), for lookup phases long enough to measure beside other work on the machine. With
// --passes all cases run P times, taking turns, and the summary takes each case's best.
// Clients are this program started again as "--client".
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Qvtcom/base/byte_order.h"
#include "Qvtcom/store/memfile.h"
#include "Qvtcom/store/persistent_memfile.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/qvt_paths.h"
#include "Qvtdb/tables/qvtfile.h"
#include "Qvtdb/tables/table_server_session.h"
#include "examples/customer_table.h"
#include "platform/processes/process.h"

namespace {

constexpr char kBenchSecret[] = "bench-secret";

int ToInt(const std::string& text) {
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

void UseFolder(const std::string& folder) {
  const SString path((folder + "/").c_str());
  for (qvtdb::InstallPath which : {qvtdb::InstallPath::kMain, qvtdb::InstallPath::kData,
                                   qvtdb::InstallPath::kForm, qvtdb::InstallPath::kTemp})
    qvtdb::SetInstallPath(which, path);
  for (qvtdb::InstallPath which : {qvtdb::InstallPath::kRelMain, qvtdb::InstallPath::kRelData,
                                   qvtdb::InstallPath::kRelForm})
    qvtdb::SetInstallPath(which, "");
}

void WriteDefinition(const std::filesystem::path& folder) {
  QVTFile design;
  demo::DescribeCustomers(design);
  design.Definition().SetNames("Kunden", "AA", "");
  design.Definition().SetIndexNodeLength(2048);
  demo::WriteDefinitionFile(design, (folder / "AA.DB").string());
}

// Processor seconds: in the program's own code (user) and in the system's on its behalf
// (a request's round trip over the loopback is nearly all system time).
struct CpuTime {
  double user = 0;
  double system = 0;
  double Total() const { return user + system; }
  CpuTime operator-(const CpuTime& before) const {
    return CpuTime{user - before.user, system - before.system};
  }
};

double SecondsOf(const timeval& time) {
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

// Processor time this process has used.
CpuTime OwnCpu() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return CpuTime{SecondsOf(usage.ru_utime), SecondsOf(usage.ru_stime)};
}

// Processor time of a process (all its threads), none when it cannot be read.
CpuTime ProcessCpu(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  std::getline(stat, text);
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos) return {};
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  unsigned long long utime = 0;
  unsigned long long stime = 0;
  for (int number = 3; fields >> field; ++number) {  // field 3 is the state
    if (number == 14) utime = std::stoull(field);
    if (number == 15) {
      stime = std::stoull(field);
      break;
    }
  }
  const auto tick = static_cast<double>(sysconf(_SC_CLK_TCK));
  return CpuTime{static_cast<double>(utime) / tick, static_cast<double>(stime) / tick};
}

// How often threads left their processor: asleep (voluntary context switches, each
// followed by a wake-up), and giving way to another thread (involuntary ones: a yield
// that let another run, or preemption).
struct Switches {
  long slept = 0;
  long gave_way = 0;
  Switches operator-(const Switches& before) const {
    return Switches{slept - before.slept, gave_way - before.gave_way};
  }
};

Switches OwnSwitches() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return Switches{usage.ru_nvcsw, usage.ru_nivcsw};
}

// The switches of the threads of a process that still run; none when they cannot be read.
Switches ProcessSwitches(int pid) {
  Switches switches;
  std::error_code error;
  const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
  for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
    std::ifstream status(task.path() / "status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
        switches.slept += std::atol(line.c_str() + 24);
      if (line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
        switches.gave_way += std::atol(line.c_str() + 27);
    }
  }
  return switches;
}

// The machine's processor time so far, busy and in all, in seconds over all cores.
struct MachineCpu {
  double busy = 0;
  double total = 0;
};

MachineCpu ReadMachineCpu() {
  std::ifstream stat("/proc/stat");
  std::string cpu;
  stat >> cpu;  // "cpu": the sum over all cores
  MachineCpu result;
  unsigned long long value = 0;
  for (int column = 0; column < 8 && stat >> value; ++column) {
    const double seconds = static_cast<double>(value) / static_cast<double>(sysconf(_SC_CLK_TCK));
    result.total += seconds;
    if (column != 3 && column != 4) result.busy += seconds;  // idle, waiting for the disk
  }
  return result;
}

// One client: inserts numbers first..first+count-1, then, once a line comes on its
// standard input, reads each of them by key in random order, `rounds` times.
// port 0: local files. Says "inserted <requests>" after the inserts and "looked up
// <requests>" at the end (the requests sent to the server for each part). Exit code 0
// when every read found its record.
int RunClient(const std::string& folder, int port, int first, int count, int rounds) {
  UseFolder(folder);
  if (port != 0) {
    qvtdb::SetTableServerSecret(kBenchSecret);
    TBLServConnect("127.0.0.1", std::to_string(port).c_str());
  }
  QVTFile table;
  table.Open("AA");
  DBField* fields = table.Buffer().GetDBFields();
  const std::uint64_t afterOpen = qvtdb::TableServerRequestsSent();
  for (int nr = first; nr < first + count; ++nr) {
    table.DropCurrent();
    table.clearbuf();
    fields[1] = nr;
    fields[2] = ("Kunde" + std::to_string(nr % 997)).c_str();
    fields[3] = "Ort";
    table.Write();
  }
  const std::uint64_t afterInserts = qvtdb::TableServerRequestsSent();
  std::printf("inserted %llu\n", static_cast<unsigned long long>(afterInserts - afterOpen));
  std::fflush(stdout);
  char go[8];
  if (std::fgets(go, sizeof go, stdin) == nullptr) return 1;
  std::vector<int> order(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) order[static_cast<std::size_t>(i)] = first + i;
  std::mt19937 random(static_cast<unsigned>(first));
  int missing = 0;
  const CpuTime cpuBefore = OwnCpu();
  const Switches switchesBefore = OwnSwitches();
  for (int round = 0; round < rounds; ++round) {
    std::shuffle(order.begin(), order.end(), random);
    for (const int nr : order) {
      table.clearbuf();
      fields[1] = nr;
      if (table.Read(1, nullptr, 0) != 0 || fields[1].GetInt() != nr) ++missing;
    }
  }
  const Switches switches = OwnSwitches() - switchesBefore;
  const CpuTime cpu = OwnCpu() - cpuBefore;
  std::printf("looked up %llu cpu-us %.0f user-us %.0f slept %ld gave-way %ld\n",
              static_cast<unsigned long long>(qvtdb::TableServerRequestsSent() - afterInserts),
              cpu.Total() * 1e6, cpu.user * 1e6, switches.slept, switches.gave_way);
  std::fflush(stdout);
  // The connection stays until the server's figures are taken: its thread's count of
  // switches goes with it.
  if (std::fgets(go, sizeof go, stdin) == nullptr) return 1;
  table.Close();
  if (port != 0) TBLServLogoff();
  return missing == 0 ? 0 : 1;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

struct CaseResult {
  double insert_rate = 0;
  double lookup_rate = 0;
  double server_cpu_us = 0;  // processor time per lookup
  double client_cpu_us = 0;
  double server_user_us = 0;  // of that, in the program's own code
  double client_user_us = 0;
  double cores_used = 0;     // kept busy by the server and the clients during the lookups
  double cores_busy = 0;     // busy on the machine meanwhile, other programs included
};

// The number behind the last blank of a client's line.
unsigned long long CountIn(const std::string& line) {
  unsigned long long value = 0;
  const std::size_t at = line.rfind(' ');
  if (at != std::string::npos) std::from_chars(line.data() + at + 1, line.data() + line.size(), value);
  return value;
}

// Runs `clients` client processes over a fresh folder; prints insert and lookup figures.
CaseResult RunCase(const std::string& self, const char* mode, bool server, int clients,
                   int records, int rounds, const CaseResult* local, const CaseResult* single) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      ("qvt_server_bench_" + std::string(mode) + std::to_string(clients));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  WriteDefinition(folder);
  std::optional<platform::ChildProcess> serverProcess;
  int port = 0;
  if (server) {
    std::ofstream(folder.string() + ".cfg")
        << "DATAROOT = " << folder.string() << "\nSECRET = " << kBenchSecret << "\nPORT = 0\n";
    platform::ProcessOptions options;
    options.pipe_output = true;
    const std::string program = (std::filesystem::path(self).parent_path() / "qvt_table_server").string();
    serverProcess = platform::ChildProcess::Start({program, "--config", folder.string() + ".cfg"}, options);
    std::string line;
    if (!serverProcess || !serverProcess->ReadOutputLine(&line)) {
      std::fprintf(stderr, "server_bench: cannot start %s\n", program.c_str());
      std::exit(1);
    }
    port = ToInt(line.substr(line.rfind("port ") + 5));
  }
  const int each = records / clients;
  std::vector<platform::ChildProcess> children;
  platform::ProcessOptions options;
  options.pipe_output = true;
  options.pipe_input = true;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < clients; ++i) {
    auto child = platform::ChildProcess::Start(
        {self, "--client", folder.string(), std::to_string(port), std::to_string(1 + i * each),
         std::to_string(each), std::to_string(rounds)},
        options);
    if (!child) std::exit(1);
    children.push_back(std::move(*child));
  }
  std::string line;
  unsigned long long insertRequests = 0;
  for (auto& child : children) {
    if (!child.ReadOutputLine(&line)) std::exit(1);  // "inserted <requests>"
    insertRequests += CountIn(line);
  }
  const double insert = Seconds(start);
  const CpuTime serverCpuBefore = serverProcess ? ProcessCpu(serverProcess->Id()) : CpuTime{};
  const Switches serverSwitchesBefore =
      serverProcess ? ProcessSwitches(serverProcess->Id()) : Switches{};
  const MachineCpu machineBefore = ReadMachineCpu();
  const auto lookupStart = std::chrono::steady_clock::now();
  for (auto& child : children) {
    if (!child.WriteInput("go\n")) std::exit(1);
  }
  unsigned long long lookupRequests = 0;
  CpuTime clientCpu;
  Switches clientSwitches;
  bool ok = true;
  for (auto& child : children) {
    // "looked up <requests> cpu-us <microseconds> user-us <microseconds> slept <count>
    // gave-way <count>"
    ok = ok && child.ReadOutputLine(&line);
    unsigned long long requests = 0;
    double cpuMicroseconds = 0;
    double userMicroseconds = 0;
    Switches switches;
    if (std::sscanf(line.c_str(), "looked up %llu cpu-us %lf user-us %lf slept %ld gave-way %ld",
                    &requests, &cpuMicroseconds, &userMicroseconds, &switches.slept,
                    &switches.gave_way) == 5) {
      clientSwitches.slept += switches.slept;
      clientSwitches.gave_way += switches.gave_way;
      lookupRequests += requests;
      clientCpu.user += userMicroseconds / 1e6;
      clientCpu.system += (cpuMicroseconds - userMicroseconds) / 1e6;
    }
  }
  const double lookup = Seconds(lookupStart);
  const CpuTime serverCpu =
      serverProcess ? ProcessCpu(serverProcess->Id()) - serverCpuBefore : CpuTime{};
  const Switches serverSwitches =
      serverProcess ? ProcessSwitches(serverProcess->Id()) - serverSwitchesBefore : Switches{};
  const MachineCpu machineAfter = ReadMachineCpu();
  for (auto& child : children) ok = child.WriteInput("end\n") && ok;
  for (auto& child : children) {
    child.Wait();
    ok = ok && child.ExitCode() == 0;
  }
  if (serverProcess) {
    [[maybe_unused]] const bool killed = serverProcess->Kill();
    serverProcess->Wait();
  }
  const double inserts = each * clients;
  const double lookups = static_cast<double>(each) * clients * rounds;
  const double cores = static_cast<double>(sysconf(_SC_NPROCESSORS_ONLN));
  const double window = machineAfter.total - machineBefore.total;
  const double machineBusy =
      window > 0 ? (machineAfter.busy - machineBefore.busy) / window * cores : 0;
  CaseResult result;
  result.insert_rate = inserts / insert;
  result.lookup_rate = lookups / lookup;
  result.server_cpu_us = serverCpu.Total() / lookups * 1e6;
  result.server_user_us = serverCpu.user / lookups * 1e6;
  result.client_cpu_us = clientCpu.Total() / lookups * 1e6;
  result.client_user_us = clientCpu.user / lookups * 1e6;
  result.cores_used = (serverCpu.Total() + clientCpu.Total()) / lookup;
  result.cores_busy = machineBusy;
  std::printf("%-6s %d client%s  insert %7.3f s %9.0f/s   lookup %7.3f s %9.0f/s", mode, clients,
              clients == 1 ? " " : "s", insert, result.insert_rate, lookup, result.lookup_rate);
  if (single != nullptr) {
    std::printf("   x%.2f, x%.2f of 1 client", result.insert_rate / single->insert_rate,
                result.lookup_rate / single->lookup_rate);
  }
  if (local != nullptr) {
    std::printf("   %.3f, %.3f of local", result.insert_rate / local->insert_rate,
                result.lookup_rate / local->lookup_rate);
    std::printf("   requests per insert %.2f, per lookup %.2f", insertRequests / inserts,
                lookupRequests / lookups);
  }
  std::printf("%s\n", ok ? "" : "  MISSED");
  std::printf("       lookups: cpu per lookup %5.1f us server (%4.1f user) + %5.1f us clients "
              "(%4.1f user), busy cores: %4.1f of them, %4.1f of %.0f in all\n",
              result.server_cpu_us, result.server_user_us, result.client_cpu_us,
              result.client_user_us, result.cores_used, machineBusy, cores);
  std::printf("       per lookup the threads slept %4.2f times (server) + %4.2f (clients), gave "
              "way %4.2f + %4.2f times\n",
              static_cast<double>(serverSwitches.slept) / lookups,
              static_cast<double>(clientSwitches.slept) / lookups,
              static_cast<double>(serverSwitches.gave_way) / lookups,
              static_cast<double>(clientSwitches.gave_way) / lookups);
  std::fflush(stdout);
  std::filesystem::remove_all(folder);
  std::filesystem::remove(folder.string() + ".cfg");
  return result;
}

// One bare round trip on the loopback: 16 bytes sent and echoed over blocking TCP sockets
// without Nagle's delay, the least a request and its answer cost. The echo runs on a thread
// of this process, or in a process of its own as the table server does (a switch between
// processes costs more than one between threads); the processor time is the echo's per
// round trip, the least a server spends on a request.
struct RoundTrip {
  double microseconds = 0;
  double echo_cpu_us = 0;
};

double ThreadCpuMicroseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

bool MoveSixteen(int fd, char* bytes, bool send) {
  for (std::size_t done = 0; done < 16;) {
    const ssize_t n = send ? ::send(fd, bytes + done, 16 - done, MSG_NOSIGNAL)
                           : ::recv(fd, bytes + done, 16 - done, 0);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

RoundTrip LoopbackRoundTrip(int trips, bool echoInProcess) {
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in where{};
  where.sin_family = AF_INET;
  where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof where;
  if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0 ||
      ::listen(listener, 1) != 0 ||
      ::getsockname(listener, reinterpret_cast<sockaddr*>(&where), &length) != 0)
    return {};
  const int client = ::socket(AF_INET, SOCK_STREAM, 0);
  if (::connect(client, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0) return {};
  const int served = ::accept(listener, nullptr, nullptr);
  const int on = 1;
  ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  ::setsockopt(served, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  // The echo's processor time goes back through a pipe (in microseconds, as text).
  int report[2] = {-1, -1};
  if (::pipe(report) != 0) return {};
  auto echo = [&] {
    char bytes[16];
    const double start = ThreadCpuMicroseconds();
    while (MoveSixteen(served, bytes, false) && MoveSixteen(served, bytes, true)) {
    }
    const std::string spent = std::to_string(ThreadCpuMicroseconds() - start);
    [[maybe_unused]] const ssize_t written = ::write(report[1], spent.data(), spent.size());
    ::close(report[1]);
  };
  std::thread echoThread;
  pid_t echoProcess = -1;
  if (echoInProcess) {
    echoThread = std::thread(echo);
  } else {
    // This process runs no other thread here: the child may do anything.
    echoProcess = ::fork();
    if (echoProcess == 0) {
      ::close(client);
      echo();
      ::_exit(0);
    }
    if (echoProcess < 0) return {};
    ::close(report[1]);
  }
  char bytes[16] = {};
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < trips; ++i) {
    if (!MoveSixteen(client, bytes, true) || !MoveSixteen(client, bytes, false)) break;
  }
  const double seconds = Seconds(start);
  ::close(client);
  char text[64] = {};
  std::size_t got = 0;
  while (got < sizeof text - 1) {
    const ssize_t n = ::read(report[0], text + got, sizeof text - 1 - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(report[0]);
  if (echoInProcess) {
    echoThread.join();
  } else {
    ::waitpid(echoProcess, nullptr, 0);
  }
  ::close(served);
  ::close(listener);
  double echoCpu = 0;
  std::from_chars(text, text + got, echoCpu);
  return {seconds / trips * 1e6, echoCpu / trips};
}

// Below this many idle cores during a case the machine, not the server, set its pace.
constexpr double kIdleCoresOfAFreeMachine = 0.5;

// Eight clients' lookups through the server against one client's, and whether the machine
// left them room: when every core was busy (other programs included), the rate says what
// the machine allowed, and the processor time per lookup says what free cores would allow.
void PrintEightClients(const CaseResult& local, const CaseResult& served,
                       const CaseResult* localEight, const CaseResult& servedEight) {
  const double cores = static_cast<double>(sysconf(_SC_NPROCESSORS_ONLN));
  std::printf("  8 clients through the server: %.0f lookups/s, x%.2f of one client "
              "(aim: at least x5)\n",
              servedEight.lookup_rate, servedEight.lookup_rate / served.lookup_rate);
  std::printf("    cpu per lookup: server %.1f us + clients %.1f us (one client: %.1f + %.1f); "
              "they kept %.1f cores busy, the machine %.1f of %.0f\n",
              servedEight.server_cpu_us, servedEight.client_cpu_us, served.server_cpu_us,
              served.client_cpu_us, servedEight.cores_used, servedEight.cores_busy, cores);
  const double idle = cores - servedEight.cores_busy;
  if (idle >= kIdleCoresOfAFreeMachine) {
    std::printf("    the machine left %.1f of %.0f cores idle: the limit lies in the server or "
                "its clients\n",
                idle, cores);
    return;
  }
  std::printf("    the machine's cores were the limit: all were busy, %.1f of them with other "
              "programs",
              std::max(0.0, servedEight.cores_busy - servedEight.cores_used));
  if (localEight != nullptr) {
    std::printf("; 8 clients on local files reached x%.2f of one", localEight->lookup_rate / local.lookup_rate);
  }
  const double cpuUs = servedEight.server_cpu_us + servedEight.client_cpu_us;
  if (cpuUs > 0) {
    const double ceiling = cores / cpuUs * 1e6;
    std::printf("\n    %.0f free cores would allow at most %.0f lookups/s at this cpu per lookup, "
                "x%.1f of one client",
                cores, ceiling, ceiling / served.lookup_rate);
  }
  std::printf("\n");
}

// One client through the server beside one on local files, and eight clients' rate
// through the server against one's, with the aims they are measured by.
void PrintSideBySide(const CaseResult& local, const CaseResult& served,
                     const CaseResult* localEight, const CaseResult* servedEight,
                     const RoundTrip& threads, const RoundTrip& processes) {
  std::printf("\none client, through the server beside local files:\n");
  std::printf("  lookups  %9.0f/s server  %9.0f/s local  (local x%.1f)\n", served.lookup_rate,
              local.lookup_rate, local.lookup_rate / served.lookup_rate);
  std::printf("  inserts  %9.0f/s server  %9.0f/s local  (local x%.1f)\n", served.insert_rate,
              local.insert_rate, local.insert_rate / served.insert_rate);
  std::printf("  cpu per lookup: server %.1f us + client %.1f us, local client %.1f us "
              "(aim: server at most 10 us)\n",
              served.server_cpu_us, served.client_cpu_us, local.client_cpu_us);
  std::printf("    of that in their own code (user time): server %.1f us, client %.1f us, local "
              "client %.1f us\n",
              served.server_user_us, served.client_user_us, local.client_user_us);
  const double latencyUs = 1e6 / served.lookup_rate;
  const double roundTripUs = threads.microseconds;
  std::printf("  a lookup takes %.1f us, %.2f bare loopback round trips of %.1f us "
              "(aim: at most 2)\n",
              latencyUs, roundTripUs > 0 ? latencyUs / roundTripUs : 0, roundTripUs);
  std::printf("  bare round trip with the echo in another process: %.1f us, the lookup %.2f of it; "
              "the echo's cpu per round trip %.1f us (thread) / %.1f us (process), the "
              "server's %.2f of the latter\n",
              processes.microseconds,
              processes.microseconds > 0 ? latencyUs / processes.microseconds : 0,
              threads.echo_cpu_us, processes.echo_cpu_us,
              processes.echo_cpu_us > 0 ? served.server_cpu_us / processes.echo_cpu_us : 0);
  // What the system costs for a request and its answer between two processes (the echo's
  // processor time) is the server's too; only the rest is the server's own work.
  std::printf("  the server's cpu per lookup beyond the echo's per round trip: %.1f us\n",
              served.server_cpu_us - processes.echo_cpu_us);
  if (servedEight != nullptr) PrintEightClients(local, served, localEight, *servedEight);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 7 && std::strcmp(argv[1], "--client") == 0)
    return RunClient(argv[2], ToInt(argv[3]), ToInt(argv[4]), ToInt(argv[5]), ToInt(argv[6]));
  int first = 1;
  int rounds = 1;
  int passes = 1;
  for (; first < argc && std::strncmp(argv[first], "--", 2) == 0; ++first) {
    if (std::strncmp(argv[first], "--rounds=", 9) == 0) rounds = std::max(1, ToInt(argv[first] + 9));
    if (std::strncmp(argv[first], "--passes=", 9) == 0) passes = std::max(1, ToInt(argv[first] + 9));
  }
  const int records = argc > first ? ToInt(argv[first]) : 20000;
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::printf("%d records; lookups: each of them %d time%s by key 1\n", records, rounds,
              rounds == 1 ? "" : "s");
  std::vector<int> clientCounts;
  for (int i = first + 1; i < argc; ++i) clientCounts.push_back(std::max(1, ToInt(argv[i])));
  if (clientCounts.empty()) clientCounts = {1, 2, 4, 8};
  // Of several passes (the cases taking turns), each case's best lookup rate counts: the
  // machine is shared, and what others run meanwhile only ever slows a case down.
  std::optional<CaseResult> localSingle;
  std::optional<CaseResult> serverSingle;
  std::optional<CaseResult> localEight;
  std::optional<CaseResult> serverEight;
  auto keepBest = [](std::optional<CaseResult>& best, const CaseResult& now) {
    if (!best || now.lookup_rate > best->lookup_rate) best = now;
  };
  // The bare round trips take turns with the cases too, the best of each kind counting.
  RoundTrip threads{1e30, 1e30};
  RoundTrip processes{1e30, 1e30};
  auto measureRoundTrips = [&] {
    for (const bool inProcess : {true, false}) {
      const RoundTrip trip = LoopbackRoundTrip(20000, inProcess);
      RoundTrip& best = inProcess ? threads : processes;
      best.microseconds = std::min(best.microseconds, trip.microseconds);
      best.echo_cpu_us = std::min(best.echo_cpu_us, trip.echo_cpu_us);
    }
  };
  for (int pass = 1; pass <= passes; ++pass) {
    if (passes > 1) std::printf("pass %d of %d\n", pass, passes);
    for (int clients : clientCounts) {
      const CaseResult local = RunCase(self, "local", false, clients, records, rounds, nullptr,
                                       localSingle ? &*localSingle : nullptr);
      const CaseResult served = RunCase(self, "server", true, clients, records, rounds, &local,
                                        serverSingle ? &*serverSingle : nullptr);
      if (clients == 1) {
        keepBest(localSingle, local);
        keepBest(serverSingle, served);
        measureRoundTrips();
      }
      if (clients == 8) {
        keepBest(localEight, local);
        keepBest(serverEight, served);
      }
    }
  }
  if (serverSingle && localSingle) {
    measureRoundTrips();  // at least twice
    if (passes > 1) std::printf("\nthe best of %d passes:", passes);
    PrintSideBySide(*localSingle, *serverSingle, localEight ? &*localEight : nullptr,
                    serverEight ? &*serverEight : nullptr, threads, processes);
  }
  return 0;
}
