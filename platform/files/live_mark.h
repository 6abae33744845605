// A mark of work in progress that outlives a killed process: a small file whose text says
// what is being done and which step it reached, and whose first byte the working process
// keeps locked for as long as it runs. The lock goes with the process, so a later process
// tells a mark of live work (locked) from one a killed process left (not locked) and can
// finish or roll back what the text names. A mark's text is one line ended by '\n'.
#pragma once

#include <string>
#include <string_view>

#include "platform/export.h"
#include "platform/files/file.h"
#include "platform/files/file_status.h"

namespace platform {

enum class MarkState { kNone, kLive, kLeft };

class PLATFORM_API LiveMark {
 public:
  LiveMark() = default;
  ~LiveMark();  // lets go of the lock and leaves the file: what Clear did not delete
  LiveMark(const LiveMark&) = delete;
  LiveMark& operator=(const LiveMark&) = delete;

  // Makes the mark at `path` (or takes over one a dead process left) with `text`.
  // kLockRefused while another live process holds it. `fresh`: the mark must be new
  // (kExists for any file or link of that name), for marks in a folder others write to.
  [[nodiscard]] FileStatus Take(std::string_view path, std::string_view text, bool fresh = false);
  // Replaces the text (the step reached), written to the disk before it answers.
  [[nodiscard]] FileStatus Note(std::string_view text);
  // The work is done: deletes the mark. Safe when not taken.
  [[nodiscard]] FileStatus Clear();
  // Lets go of the mark and leaves it for the process that goes on with the work (as a
  // killed holder would). Safe when not taken.
  void Leave();
  bool taken() const { return file_.is_open(); }

 private:
  File file_;
};

// Whether a mark is at `path`, and whether its maker still runs; *text gets the mark's
// first line (without its end; empty when the line is not whole, or when the work was
// done but its maker died before deleting the mark) when there is one.
PLATFORM_API MarkState ReadMark(std::string_view path, std::string* text);

}  // namespace platform
