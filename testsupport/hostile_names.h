// What a hostile user puts where a program reads a file by a name it is given: a fifo
// (an open would wait for a writer), a link to /dev/zero (a read without end), a folder,
// and a link to a fifo outside. Each case makes its thing at a path and removes it again.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

struct HostileName {
  const char* what;
  void (*plant)(const std::string& path);
};

inline const std::vector<HostileName>& HostileNames() {
  static const std::vector<HostileName> names = {
      {"a fifo", [](const std::string& path) { ::mkfifo(path.c_str(), 0600); }},
      {"a link to /dev/zero", [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); }},
      {"a folder", [](const std::string& path) { std::filesystem::create_directory(path); }},
      {"a link to a fifo outside",
       [](const std::string& path) {
         const std::string fifo = path + ".rohr-draussen";
         ::mkfifo(fifo.c_str(), 0600);
         std::filesystem::create_symlink(fifo, path);
       }},
  };
  return names;
}

// What the programs' process tests name where a person names a file: a fifo, the device
// /dev/zero, and a file of 300 MB (sparse: it takes no disk space), far beyond what any
// file of the system holds. None may block a program, fill its memory or keep it from
// ending on SIGTERM. `reason` is how the programs' messages say it (UTF-8), after the
// file's name.
struct UnreadableName {
  const char* what;
  void (*plant)(const std::string& path);
  const char* reason;
};

inline const std::vector<UnreadableName>& UnreadableNames() {
  static const std::vector<UnreadableName> names = {
      {"a fifo", [](const std::string& path) { ::mkfifo(path.c_str(), 0600); }, " ist keine Datei, sondern ein Fifo"},
      {"/dev/zero", [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); },
       " ist keine Datei, sondern ein Ger\xC3\xA4t"},
      {"a file of 300 MB",
       [](const std::string& path) {
         const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
         if (fd < 0) return;
         [[maybe_unused]] const int sized = ::ftruncate(fd, off_t{300} << 20);
         ::close(fd);
       },
       " ist gr\xC3\xB6\xC3\x9F" "er als "},
  };
  return names;
}

// What a program may take in memory while it refuses such a name.
inline constexpr long kRefusalMemoryBound = 100L << 20;

// Removes what a case planted (and the file that was there before).
inline void RemoveHostileName(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
  std::filesystem::remove(path + ".rohr-draussen", ignored);
}

// Frees a reader that waits at a planted fifo. A program that opens the fifo after all
// waits for a writer without end; a limit far beyond any refusal's time then opens the
// fifo's writing end (and that of the fifo outside) and closes it again, so the reader
// sees an empty file and the test fails on Released() instead of hanging. A limit of
// wall-clock time would fail on a busy machine instead.
class FifoReleaseGuard {
 public:
  explicit FifoReleaseGuard(std::string path, std::chrono::seconds limit = std::chrono::seconds(30))
      : path_(std::move(path)), limit_(limit), thread_([this] { Watch(); }) {}
  ~FifoReleaseGuard() { Stop(); }
  FifoReleaseGuard(const FifoReleaseGuard&) = delete;
  FifoReleaseGuard& operator=(const FifoReleaseGuard&) = delete;

  // Ends the watch; true when a reader had to be freed.
  bool Stop() {
    {
      std::lock_guard<std::mutex> guard(lock_);
      stopped_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    return released_;
  }

 private:
  void Watch() {
    std::unique_lock<std::mutex> guard(lock_);
    while (!wake_.wait_for(guard, limit_, [this] { return stopped_; })) {
      // Until the watch ends: a reader may open the fifo again after the first release.
      released_ = true;
      for (const std::string& fifo : {path_, path_ + ".rohr-draussen"}) {
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) ::close(fd);
      }
      limit_ = std::chrono::seconds(1);
    }
  }

  const std::string path_;
  std::chrono::seconds limit_;
  std::mutex lock_;
  std::condition_variable wake_;
  bool stopped_ = false;
  bool released_ = false;
  std::thread thread_;
};

}  // namespace testsupport
