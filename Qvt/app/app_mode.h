// AppMode: what a running application is doing: its mode (the record maintenance's modes,
// 21 before one is set), the document function it works in, and whether the data it shows
// are changed and not stored. The application owns it (QVTApp::State()).
//
// The window's thread and the worker read and set it as they read and set the
// application: one at a time, as the application's requests are served.
#pragma once

#include <cstdint>

// The mode of an application that no record maintenance has set yet.
inline constexpr std::int32_t kAppModeInitial = 21;

class AppMode {
 public:
  std::int32_t Mode() const { return mode_; }
  void SetMode(std::int32_t mode) { mode_ = mode; }
  // Modes 1 to 7 edit a record (key entry to presets); 1 is key entry.
  bool IsEditMode() const { return mode_ >= 1 && mode_ <= 7; }
  bool IsEnterMode() const { return mode_ == 1; }

  // The document function the application works in (its rules and parameters).
  std::int32_t Function() const { return function_; }
  void SetFunction(std::int32_t number) { function_ = number; }

  bool IsChanged() const { return changed_; }
  void SetChanged(bool changed) { changed_ = changed; }

 private:
  std::int32_t mode_ = kAppModeInitial;
  std::int32_t function_ = 0;
  bool changed_ = false;
};
