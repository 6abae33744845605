// Starting other programs and waiting for them. A program is started from an argument
// vector, never through a shell: no character of an argument is interpreted. The child
// gets the caller's environment (plus any changes asked for), its standard input,
// output and error, and no other open descriptor of the caller but the one it is
// handed on purpose (as descriptor kHandedDescriptor).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/export.h"
#include "platform/processes/wait.h"

namespace platform {

// The number the child knows a handed descriptor by.
inline constexpr int kHandedDescriptor = 3;

struct ProcessOptions {
  // Native folder the program starts in; empty for the caller's current folder.
  std::string working_folder;
  // Environment variables set (or replaced) for the child only.
  std::vector<std::pair<std::string, std::string>> environment;
  // The child's standard input comes from a pipe that WriteInput fills.
  bool pipe_input = false;
  // The child's standard output goes to a pipe that ReadOutputLine reads.
  bool pipe_output = false;
  // The child's standard error goes where its standard output goes.
  bool error_to_output = false;
  // A descriptor of the caller the child gets as kHandedDescriptor; -1 for none. The
  // caller keeps (and closes) its own.
  int handed_descriptor = -1;
};

// One started program. Move-only; one thread uses it at a time. A child that nobody
// waited for is reaped in the background when this object goes away, so it never
// stays behind as a zombie.
class PLATFORM_API ChildProcess {
 public:
  // Starts argv[0] (looked up on PATH when it has no slash) with argv as its
  // arguments. nullopt when it could not start; LastError tells why (ENOENT for a
  // program that does not exist, EINVAL for an empty argv or a NUL in an argument).
  [[nodiscard]] static std::optional<ChildProcess> Start(const std::vector<std::string>& argv,
                                                         const ProcessOptions& options = {});

  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&& other) noexcept;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  int Id() const { return pid_; }

  // Waits for the end of the program. kSignalled once it ended (ExitCode is then
  // valid), kTimedOut, or kFailed when the system lost the child.
  WaitResult Wait(Milliseconds timeout = kInfinite);
  bool Ended() const { return ended_; }
  // The exit code; 128 + the signal number when a signal ended the program.
  // REQUIRES: Ended().
  int ExitCode() const { return exit_code_; }

  // Ends the program at once (SIGKILL), as TerminateProcess does; false when it has
  // already been reaped or the system refuses.
  [[nodiscard]] bool Kill();

  // Writes to the child's standard input (pipe_input). False when the child closed it.
  [[nodiscard]] bool WriteInput(std::string_view bytes);
  // Closes the child's standard input, so it reads the end of its input.
  void CloseInput();
  // Reads one line of the child's standard output (pipe_output), without the line
  // feed. False at the end of the output with nothing left to return.
  [[nodiscard]] bool ReadOutputLine(std::string* line);

  // Gives up the object's hold on the child: it runs on and is reaped in the background.
  void Detach();

 private:
  ChildProcess() = default;
  void Release();
  void Reap(int status);

  int pid_ = -1;
  int pidfd_ = -1;        // descriptor that becomes readable when the child ends
  int input_fd_ = -1;     // our end of the child's standard input
  int output_fd_ = -1;    // our end of the child's standard output
  bool ended_ = false;
  int exit_code_ = 0;
  std::string output_buffer_;  // read but not yet returned
  bool output_ended_ = false;
};

// Starts a program and lets it run on its own; true when it started (else LastError).
[[nodiscard]] PLATFORM_API bool StartDetached(const std::vector<std::string>& argv,
                                              const ProcessOptions& options = {});

// Opens a document or address with the desktop's program for it ("xdg-open"), started
// as an argument vector. True when xdg-open started; it runs on in the background.
[[nodiscard]] PLATFORM_API bool OpenDocument(const std::string& document);

// Ends the process at once with the exit code, from any thread: the C streams are
// flushed, but no static destructor and no exit handler runs, so nothing is torn down
// under threads that still run (what a fatal error needs; exit() would destroy statics
// that other threads use).
[[noreturn]] PLATFORM_API void EndProcessNow(int exit_code);

}  // namespace platform
