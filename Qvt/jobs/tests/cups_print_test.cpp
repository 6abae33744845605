// The raw print through a real print system: a CUPS server of the test's own (its own
// socket, configuration and spool folders, one printer whose device is a capture file)
// receives the bytes of a spool file unchanged on the printer named in its control file,
// and a print cancelled midway ends as a cancelled job that prints nothing.
// Skipped where the CUPS server is not installed (the test set-up installs it).
#include <gtest/gtest.h>

#include <cups/cups.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "Qvt/jobs/cups_printing.h"
#include "Qvt/jobs/tests/job_fixture.h"
#include "testsupport/child_process.h"

extern char** environ;

namespace jobtest {
namespace {

constexpr const char* kCupsd = "/usr/sbin/cupsd";
constexpr const char* kLpadmin = "/usr/sbin/lpadmin";

pid_t Spawn(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  return posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

int RunToEnd(const std::vector<std::string>& args) {
  const pid_t pid = Spawn(args);
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

template <typename Done>
bool WaitFor(Done done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

void Write(const std::string& path, const std::string& text, mode_t mode = 0644) {
  std::ofstream(path, std::ios::binary) << text;
  chmod(path.c_str(), mode);
}

// A CUPS server in a folder of its own with the printer "Laser" capturing into out/.
class PrivateCups {
 public:
  PrivateCups() {
    const std::string& d = dir_.path();
    chmod(d.c_str(), 0755);  // the backend runs as the print system's user
    for (const char* sub : {"conf", "spool", "cache", "state", "log", "tmp", "out", "bin/backend"})
      std::filesystem::create_directories(d + "/" + sub);
    chmod((d + "/out").c_str(), 01777);
    chmod((d + "/tmp").c_str(), 01777);
    std::filesystem::create_directory_symlink("/usr/lib/cups/daemon", d + "/bin/daemon");
    Write(d + "/conf/cupsd.conf", "Listen " + Socket() +
                                      "\nLogLevel warn\nWebInterface No\n<Location />\n  Order allow,deny\n"
                                      "  Allow all\n</Location>\n<Policy default>\n  <Limit All>\n"
                                      "    Order deny,allow\n  </Limit>\n</Policy>\n");
    Write(d + "/conf/cups-files.conf", "ServerRoot " + d + "/conf\nServerBin " + d + "/bin\nRequestRoot " + d +
                                           "/spool\nCacheDir " + d + "/cache\nStateDir " + d + "/state\nTempDir " +
                                           d + "/tmp\nErrorLog " + d + "/log/error_log\nAccessLog " + d +
                                           "/log/access_log\nPageLog " + d + "/log/page_log\n");
    // The device: the job's bytes into the file the address names.
    Write(d + "/bin/backend/capture",
          "#!/bin/sh\n[ $# -eq 0 ] && { echo 'direct capture \"Unknown\" \"Capture\"'; exit 0; }\n"
          "out=${DEVICE_URI#capture:}\nif [ $# -ge 6 ]; then cat \"$6\" > \"$out.part\"; else cat > \"$out.part\"; fi\n"
          "mv \"$out.part\" \"$out\"\n",
          0755);
    pid_ = Spawn(testsupport::TiedToThisProcess(
        {kCupsd, "-f", "-c", d + "/conf/cupsd.conf", "-s", d + "/conf/cups-files.conf"}));
    up_ = pid_ > 0 && WaitFor([&] { return std::filesystem::exists(Socket()); }) &&
          RunToEnd({kLpadmin, "-h", Socket(), "-p", "Laser", "-v", "capture:" + Output(), "-E"}) == 0;
  }
  ~PrivateCups() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  PrivateCups(const PrivateCups&) = delete;
  PrivateCups& operator=(const PrivateCups&) = delete;

  bool IsUp() const { return up_; }
  std::string Socket() const { return dir_.path() + "/cups.sock"; }
  std::string Output() const { return dir_.path() + "/out/laser.prn"; }

 private:
  testsupport::TempDir dir_;
  pid_t pid_ = -1;
  bool up_ = false;
};

TEST_F(JobTest, SpoolFileBytesArriveUnchangedOnAPrivateCupsPrinter) {
  if (!std::filesystem::exists(kCupsd) || !std::filesystem::exists(kLpadmin)) GTEST_SKIP() << "no CUPS server";
  PrivateCups cups;
  ASSERT_TRUE(cups.IsUp());
  cupsSetServer(cups.Socket().c_str());

  std::string bytes(9000, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 13 % 256);
  shelltest::WriteFile(UserFolder() + "/FORM.SP3", bytes);
  shelltest::WriteFile(UserFolder() + "/FORM.CT3", "Laser\r\n");
  CupsRawPrinters port;
  EXPECT_FALSE(port.HasPrinter("Fehlt"));
  EXPECT_EQ(PrintSpoolFileRaw(app_, Entry(2, kSubJobSpoolPrint, "FORM.SP3"), port, printUi_), SpoolPrintResult::kPrinted);
  ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(cups.Output()); }));
  EXPECT_EQ(testsupport::ReadWholeFile(cups.Output()), bytes);
  EXPECT_FALSE(std::filesystem::exists(UserFolder() + "/FORM.SP3"));

  // "Abbruch" after the first block: the job is cancelled on the server, nothing prints.
  std::filesystem::remove(cups.Output());
  shelltest::WriteFile(UserFolder() + "/FORM.SP3", bytes);
  printUi_.cancelAt = 4096;
  EXPECT_EQ(PrintSpoolFileRaw(app_, Entry(2, kSubJobSpoolPrint, "FORM.SP3"), port, printUi_),
            SpoolPrintResult::kCancelled);
  EXPECT_TRUE(WaitFor([] {
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, "Laser", 0, CUPS_WHICHJOBS_ALL);
    bool cancelled = false;
    for (int i = 0; i < count; ++i) cancelled = cancelled || jobs[i].state == IPP_JSTATE_CANCELED;
    cupsFreeJobs(count, jobs);
    return cancelled;
  }));
  EXPECT_FALSE(std::filesystem::exists(cups.Output()));
  EXPECT_TRUE(std::filesystem::exists(UserFolder() + "/FORM.SP3"));
  cupsSetServer(nullptr);
}

}  // namespace
}  // namespace jobtest
