#include "testsupport/cups_server.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>

extern char** environ;

namespace testsupport {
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

void Write(const std::string& path, const std::string& text, mode_t mode = 0644) {
  std::ofstream(path, std::ios::binary) << text;
  chmod(path.c_str(), mode);
}

}  // namespace

bool PrivateCups::Installed() { return std::filesystem::exists(kCupsd) && std::filesystem::exists(kLpadmin); }

PrivateCups::PrivateCups(const std::vector<std::string>& queues) {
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
                                         "/spool\nCacheDir " + d + "/cache\nStateDir " + d + "/state\nTempDir " + d +
                                         "/tmp\nErrorLog " + d + "/log/error_log\nAccessLog " + d +
                                         "/log/access_log\nPageLog " + d + "/log/page_log\n");
  // The device: the job's bytes into the file the address names, renamed into place
  // only when complete so a waiting test never reads half a job.
  Write(d + "/bin/backend/capture",
        "#!/bin/sh\n[ $# -eq 0 ] && { echo 'direct capture \"Unknown\" \"Capture\"'; exit 0; }\n"
        "out=${DEVICE_URI#capture:}\nif [ $# -ge 6 ]; then cat \"$6\" > \"$out.part\"; else cat > \"$out.part\"; fi\n"
        "mv \"$out.part\" \"$out\"\n",
        0755);
  pid_ = Spawn(TiedToThisProcess({kCupsd, "-f", "-c", d + "/conf/cupsd.conf", "-s", d + "/conf/cups-files.conf"}));
  up_ = pid_ > 0 && WaitFor([&] { return std::filesystem::exists(Socket()); });
  // The socket's file exists from its bind on, before the server listens and answers: on a
  // busy machine the first request can come too early, so each queue is added again until
  // the server takes it.
  for (const std::string& queue : queues)
    up_ = up_ && WaitFor([&] {
            return RunToEnd({kLpadmin, "-h", Socket(), "-p", queue, "-v", "capture:" + Output(queue), "-E"}) == 0;
          });
}

PrivateCups::~PrivateCups() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

}  // namespace testsupport
