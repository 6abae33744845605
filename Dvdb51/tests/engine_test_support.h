// Helpers of the engine tests: the engine started as the DVDB51 library starts it, with
// call-backs that record each report and throw it as a QVTFileError; a file's raw bytes;
// patching bytes to damage a file; and the UTF-8 form of an 850 text for messages.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Dvdb51/engine/engine.h"
#include "Dvdb51/engine/record_file.h"
#include "Qvtcom/base/byte_order.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/engine_errors.h"
#include "platform/text/codepage.h"

namespace dvdb51_test {

// The last report the call-backs saw.
struct Report {
  int operation = -1;
  int code = -1;
  std::string text;  // 850 bytes
};

inline Report& LastReport() {
  static Report report;
  return report;
}

inline void RecordingErrorCallback(std::int64_t, int operation, int code, const char* text) {
  LastReport() = {operation, code, text};
  throw QVTFileError(text, 0);
}

inline void RecordingMessageCallback(const char* text) {
  LastReport() = {-1, -1, text};
  throw QVTFileError(text, 0);
}

// Starts the engine with the recording call-backs and `max_handles` open handles.
inline void StartEngine(int max_handles = 80) {
  dvdb51::engine_init(0, &RecordingErrorCallback, nullptr, false, max_handles);
  dvdb51::set_message_callback(&RecordingMessageCallback);
  LastReport() = Report{};
}

// Runs call and returns the report it ended with; operation -1 and text "<no error>"
// when it ended without one.
template <typename Call>
Report ReportOf(Call&& call) {
  LastReport() = Report{-1, -1, "<no error>"};
  try {
    call();
  } catch (const QVTError&) {
    return LastReport();
  }
  return Report{-1, -1, "<no error>"};
}

// A record file in use, released at the end of its scope.
struct ReleaseRecordFile {
  void operator()(dvdb51::RecordFile* file) const { dvdb51::RecordFile::release_file(file); }
};
using SharedFile = std::unique_ptr<dvdb51::RecordFile, ReleaseRecordFile>;

inline SharedFile OpenShared(const std::string& path) {
  return SharedFile(dvdb51::RecordFile::open_shared(path, dvdb51::EngineFile::kShareDenyNone));
}

inline std::string Utf8(const std::string& cp850) {
  return platform::ToUtf8(platform::CodePage::k850, cp850);
}

inline std::vector<unsigned char> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

inline void PatchBytes(const std::string& path, std::int64_t offset,
                       const std::vector<unsigned char>& bytes) {
  std::fstream io(path, std::ios::binary | std::ios::in | std::ios::out);
  io.seekp(offset);
  io.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<unsigned char> Le16(int value) {
  std::vector<unsigned char> bytes(2);
  qvtcom::PutU16(bytes.data(), static_cast<std::uint16_t>(value));
  return bytes;
}

inline std::vector<unsigned char> Le32(std::int64_t value) {
  std::vector<unsigned char> bytes(4);
  qvtcom::PutU32(bytes.data(), static_cast<std::uint32_t>(value));
  return bytes;
}

inline std::vector<unsigned char> Pattern(int n, int seed) {
  std::vector<unsigned char> bytes(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i)
    bytes[static_cast<std::size_t>(i)] = static_cast<unsigned char>('A' + (i * 7 + seed) % 26);
  return bytes;
}

}  // namespace dvdb51_test
