// Helpers of the script editor and script list tests: in-memory compiles, files in a
// scratch folder, and a call-back that keeps what a program prints and learns its end.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "Qvtcom/base/callmeback.h"

namespace morvscript::testing {

// The program image of the source (the test fails on compile errors).
std::vector<std::uint8_t> CompileImage(const std::string& source);
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);

// A program's call-back: output (4100) is kept; the end (4155) is counted and handed on.
class RecordingCallBack : public CallMeBack {
 public:
  intptr_t Call(int code, void* first, void* second) override;
  std::string Output();
  std::atomic<int> ends = 0;
  std::function<void(void* task)> onEnd;

 private:
  std::mutex mutex_;
  std::string output_;
};

}  // namespace morvscript::testing
