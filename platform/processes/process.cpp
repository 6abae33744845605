// Programs started with posix_spawnp and waited for with waitpid.
//
// Descriptor hygiene: the child keeps only descriptors 0, 1 and 2 (and 3 when one is
// handed to it on purpose). Our own descriptors
// are opened close-on-exec, but other libraries in the process may not do so, so the
// spawn also closes every descriptor above those (posix_spawn_file_actions_addclosefrom_np).
// The child starts with an empty signal mask and default signal actions, whatever the
// calling thread had blocked or ignored.
//
// Waiting with a time-out uses a pidfd, which becomes readable when the child ends; a
// pid cannot be reused before we reap it, so opening the pidfd after the spawn is safe.
// A child nobody waits for is reaped by a small detached thread blocked in waitpid.
#include "platform/processes/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <thread>

#include "platform/base/last_error.h"

extern char** environ;

namespace platform {
namespace {

void CloseIfOpen(int* fd) {
  if (*fd >= 0) {
    close(*fd);
    *fd = -1;
  }
}

// The child's environment: ours, with the requested variables set or replaced.
std::vector<std::string> ChildEnvironment(const ProcessOptions& options) {
  std::vector<std::string> result;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    std::string_view text(*entry);
    std::string_view name = text.substr(0, text.find('='));
    bool replaced = false;
    for (const auto& [key, value] : options.environment) replaced |= (name == key);
    if (!replaced) result.emplace_back(text);
  }
  for (const auto& [key, value] : options.environment) result.push_back(key + "=" + value);
  return result;
}

std::vector<char*> CPointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  pointers.reserve(texts.size() + 1);
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

bool ContainsNul(const std::vector<std::string>& texts) {
  for (const std::string& text : texts) {
    if (text.find('\0') != std::string::npos) return true;
  }
  return false;
}

// Owns a posix_spawn file-action list for the length of one spawn.
class FileActions {
 public:
  FileActions() { posix_spawn_file_actions_init(&actions_); }
  ~FileActions() { posix_spawn_file_actions_destroy(&actions_); }
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

class SpawnAttributes {
 public:
  SpawnAttributes() {
    posix_spawnattr_init(&attributes_);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes_, &none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigdefault(&attributes_, &all);
    posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
  ~SpawnAttributes() { posix_spawnattr_destroy(&attributes_); }
  posix_spawnattr_t* get() { return &attributes_; }

 private:
  posix_spawnattr_t attributes_;
};

// glibc 2.36 declares pidfd_open without C linkage, so the system call is made directly.
int OpenPidfd(pid_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }

void ReapInBackground(int pid) noexcept {
  try {
    std::thread([pid] {
      int status;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error&) {
    // No thread to spare: the child stays a zombie until this process ends.
  }
}

}  // namespace

std::optional<ChildProcess> ChildProcess::Start(const std::vector<std::string>& argv,
                                                const ProcessOptions& options) {
  if (argv.empty() || argv[0].empty() || ContainsNul(argv)) {
    SetLastError(EINVAL);
    return std::nullopt;
  }
  int input_pipe[2] = {-1, -1};
  int output_pipe[2] = {-1, -1};
  auto close_pipes = [&] {
    for (int* fd : {&input_pipe[0], &input_pipe[1], &output_pipe[0], &output_pipe[1]}) {
      CloseIfOpen(fd);
    }
  };
  if ((options.pipe_input && pipe2(input_pipe, O_CLOEXEC) != 0) ||
      (options.pipe_output && pipe2(output_pipe, O_CLOEXEC) != 0)) {
    SetLastErrorFromErrno();
    close_pipes();
    return std::nullopt;
  }

  FileActions actions;
  if (!options.working_folder.empty()) {
    posix_spawn_file_actions_addchdir_np(actions.get(), options.working_folder.c_str());
  }
  // dup2 onto 0 and 1 clears close-on-exec there; the originals are closed by closefrom.
  if (options.pipe_input) posix_spawn_file_actions_adddup2(actions.get(), input_pipe[0], 0);
  if (options.pipe_output) posix_spawn_file_actions_adddup2(actions.get(), output_pipe[1], 1);
  if (options.error_to_output) posix_spawn_file_actions_adddup2(actions.get(), 1, 2);
  // The handed descriptor goes through a copy above the standard ones, so that the dup2
  // onto kHandedDescriptor always copies (and clears close-on-exec there).
  int handed = -1;
  if (options.handed_descriptor >= 0) {
    handed = fcntl(options.handed_descriptor, F_DUPFD_CLOEXEC, kHandedDescriptor + 1);
    if (handed < 0) {
      SetLastErrorFromErrno();
      close_pipes();
      return std::nullopt;
    }
    posix_spawn_file_actions_adddup2(actions.get(), handed, kHandedDescriptor);
  }
  posix_spawn_file_actions_addclosefrom_np(actions.get(), handed >= 0 ? kHandedDescriptor + 1 : 3);
  SpawnAttributes attributes;

  std::vector<std::string> args = argv;
  std::vector<std::string> env = ChildEnvironment(options);
  std::vector<char*> arg_pointers = CPointers(args);
  std::vector<char*> env_pointers = CPointers(env);
  pid_t pid = -1;
  int error = posix_spawnp(&pid, args[0].c_str(), actions.get(), attributes.get(),
                           arg_pointers.data(), env_pointers.data());
  CloseIfOpen(&input_pipe[0]);
  CloseIfOpen(&output_pipe[1]);
  CloseIfOpen(&handed);
  if (error != 0) {
    SetLastError(error);
    close_pipes();
    return std::nullopt;
  }

  ChildProcess child;
  child.pid_ = pid;
  child.pidfd_ = OpenPidfd(pid);  // -1 when the kernel has none: Wait polls then
  child.input_fd_ = input_pipe[1];
  child.output_fd_ = output_pipe[0];
  return child;
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      pidfd_(std::exchange(other.pidfd_, -1)),
      input_fd_(std::exchange(other.input_fd_, -1)),
      output_fd_(std::exchange(other.output_fd_, -1)),
      ended_(other.ended_),
      exit_code_(other.exit_code_),
      output_buffer_(std::move(other.output_buffer_)),
      output_ended_(other.output_ended_) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
  if (this != &other) {
    Release();
    pid_ = std::exchange(other.pid_, -1);
    pidfd_ = std::exchange(other.pidfd_, -1);
    input_fd_ = std::exchange(other.input_fd_, -1);
    output_fd_ = std::exchange(other.output_fd_, -1);
    ended_ = other.ended_;
    exit_code_ = other.exit_code_;
    output_buffer_ = std::move(other.output_buffer_);
    output_ended_ = other.output_ended_;
  }
  return *this;
}

ChildProcess::~ChildProcess() { Release(); }

void ChildProcess::Release() {
  CloseIfOpen(&input_fd_);
  CloseIfOpen(&output_fd_);
  CloseIfOpen(&pidfd_);
  if (pid_ > 0 && !ended_) ReapInBackground(pid_);
  pid_ = -1;
}

void ChildProcess::Detach() { Release(); }

void ChildProcess::Reap(int status) {
  ended_ = true;
  if (WIFEXITED(status)) {
    exit_code_ = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    exit_code_ = 128 + WTERMSIG(status);
  }
  CloseIfOpen(&pidfd_);
}

WaitResult ChildProcess::Wait(Milliseconds timeout) {
  if (ended_) return WaitResult::kSignalled;
  if (pid_ <= 0) {
    SetLastError(ECHILD);
    return WaitResult::kFailed;
  }
  if (timeout != kInfinite) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      if (pidfd_ >= 0) {
        auto left = std::chrono::duration_cast<Milliseconds>(deadline -
                                                             std::chrono::steady_clock::now());
        struct pollfd ready = {pidfd_, POLLIN, 0};
        int n = poll(&ready, 1, static_cast<int>(std::max<Milliseconds::rep>(0, left.count())));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
          SetLastErrorFromErrno();
          return WaitResult::kFailed;
        }
        if (n == 0) return WaitResult::kTimedOut;
        break;
      }
      // Without a pidfd: look every few milliseconds.
      int status;
      pid_t got = waitpid(pid_, &status, WNOHANG);
      if (got == pid_) {
        Reap(status);
        return WaitResult::kSignalled;
      }
      if (got < 0 && errno != EINTR) {
        SetLastErrorFromErrno();
        return WaitResult::kFailed;
      }
      if (std::chrono::steady_clock::now() >= deadline) return WaitResult::kTimedOut;
      std::this_thread::sleep_for(Milliseconds(5));
    }
  }
  int status;
  pid_t got;
  while ((got = waitpid(pid_, &status, 0)) < 0 && errno == EINTR) {
  }
  if (got != pid_) {
    SetLastErrorFromErrno();
    return WaitResult::kFailed;
  }
  Reap(status);
  return WaitResult::kSignalled;
}

bool ChildProcess::Kill() {
  if (pid_ <= 0 || ended_) {
    SetLastError(ESRCH);
    return false;
  }
  if (kill(pid_, SIGKILL) != 0) {
    SetLastErrorFromErrno();
    return false;
  }
  return true;
}

bool ChildProcess::WriteInput(std::string_view bytes) {
  if (input_fd_ < 0) {
    SetLastError(EBADF);
    return false;
  }
  // A write to a pipe whose reader has gone raises SIGPIPE, which would end this whole
  // process. Block it on this thread for the write and take away one that arrived.
  sigset_t pipe_signal, old_mask;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_signal, &old_mask);
  bool ok = true;
  while (!bytes.empty()) {
    ssize_t n = write(input_fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      SetLastErrorFromErrno();
      ok = false;
      break;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  if (!ok && LastError() == EPIPE && !sigismember(&old_mask, SIGPIPE)) {
    struct timespec no_wait = {0, 0};
    while (sigtimedwait(&pipe_signal, nullptr, &no_wait) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
  return ok;
}

void ChildProcess::CloseInput() { CloseIfOpen(&input_fd_); }

bool ChildProcess::ReadOutputLine(std::string* line) {
  for (;;) {
    std::size_t end = output_buffer_.find('\n');
    if (end != std::string::npos) {
      line->assign(output_buffer_, 0, end);
      output_buffer_.erase(0, end + 1);
      return true;
    }
    if (output_ended_ || output_fd_ < 0) {
      if (output_buffer_.empty()) return false;
      line->swap(output_buffer_);
      output_buffer_.clear();
      return true;
    }
    char chunk[4096];
    ssize_t n = read(output_fd_, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) SetLastErrorFromErrno();
    if (n <= 0) {
      output_ended_ = true;
      continue;
    }
    output_buffer_.append(chunk, static_cast<std::size_t>(n));
  }
}

bool StartDetached(const std::vector<std::string>& argv, const ProcessOptions& options) {
  std::optional<ChildProcess> child = ChildProcess::Start(argv, options);
  if (!child) return false;
  child->Detach();
  return true;
}

bool OpenDocument(const std::string& document) {
  return StartDetached({"xdg-open", document});
}

void EndProcessNow(int exit_code) {
  std::fflush(nullptr);
  _exit(exit_code);
}

}  // namespace platform
