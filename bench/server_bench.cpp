// Keyed insert and lookup on local files and through the table server, in one run:
//   local  1 client    one process writes N records, then reads N/10 by key
//   local  8 clients   eight processes share the N records and the reads, at once
//   server 1 client    as local, each operation a request to qvt_table_server
//   server 8 clients   eight client processes against one server
// The table is the customer table (number; name + number) in a fresh folder per run.
// Usage: server_bench [records] (default 20,000). Prints seconds and operations per second
// for each run; clients are this program started again as "--client".
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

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
  design.SetNames("Kunden", "AA", "");
  design.SetIndexNodeLength(2048);
  demo::WriteDefinitionFile(design, (folder / "AA.DB").string());
}

// One client: inserts numbers first..first+count-1, then reads every tenth by key.
// port 0: local files. Exit code 0 when every read found its record.
int RunClient(const std::string& folder, int port, int first, int count) {
  UseFolder(folder);
  if (port != 0) {
    qvtdb::SetTableServerSecret(kBenchSecret);
    TBLServConnect("127.0.0.1", std::to_string(port).c_str());
  }
  QVTFile table;
  table.Open("AA");
  DBField* fields = table.GetDBFields();
  for (int nr = first; nr < first + count; ++nr) {
    table.DropCurrent();
    table.clearbuf();
    fields[1] = nr;
    fields[2] = ("Kunde" + std::to_string(nr % 997)).c_str();
    fields[3] = "Ort";
    table.Write();
  }
  std::printf("inserted\n");
  std::fflush(stdout);
  std::mt19937 random(static_cast<unsigned>(first));
  int missing = 0;
  for (int i = 0; i < count / 10; ++i) {
    const int nr = first + static_cast<int>(random() % static_cast<unsigned>(count));
    table.clearbuf();
    fields[1] = nr;
    if (table.Read(1, nullptr, 0) != 0 || fields[1].GetInt() != nr) ++missing;
  }
  table.Close();
  if (port != 0) TBLServLogoff();
  return missing == 0 ? 0 : 1;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Runs `clients` client processes over a fresh folder; prints insert and lookup figures.
void RunCase(const std::string& self, const char* mode, bool server, int clients, int records) {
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
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < clients; ++i) {
    auto child = platform::ChildProcess::Start(
        {self, "--client", folder.string(), std::to_string(port), std::to_string(1 + i * each),
         std::to_string(each)},
        options);
    if (!child) std::exit(1);
    children.push_back(std::move(*child));
  }
  std::string line;
  for (auto& child : children) {
    if (!child.ReadOutputLine(&line)) std::exit(1);  // "inserted"
  }
  const double insert = Seconds(start);
  const auto lookupStart = std::chrono::steady_clock::now();
  bool ok = true;
  for (auto& child : children) {
    child.Wait();
    ok = ok && child.ExitCode() == 0;
  }
  const double lookup = Seconds(lookupStart);
  if (serverProcess) {
    [[maybe_unused]] const bool killed = serverProcess->Kill();
    serverProcess->Wait();
  }
  const double inserts = each * clients;
  const double lookups = (each / 10) * clients;
  std::printf("%-7s %2d client(s)  insert %8.3f s %10.0f/s   lookup %8.3f s %10.0f/s%s\n", mode,
              clients, insert, inserts / insert, lookup, lookups / lookup, ok ? "" : "  MISSED");
  std::fflush(stdout);
  std::filesystem::remove_all(folder);
  std::filesystem::remove(folder.string() + ".cfg");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 6 && std::strcmp(argv[1], "--client") == 0)
    return RunClient(argv[2], ToInt(argv[3]), ToInt(argv[4]), ToInt(argv[5]));
  const int records = argc > 1 ? ToInt(argv[1]) : 20000;
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::printf("%d records; lookups: a tenth of them by key 1\n", records);
  for (int clients : {1, 8}) {
    RunCase(self, "local", false, clients, records);
    RunCase(self, "server", true, clients, records);
  }
  return 0;
}
