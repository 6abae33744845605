// List and error streams. A named stream is created through the platform's path
// function, so a Windows-style name from a host or an option word finds its folder in
// any letter case.
#include "Dvclib/base/compiler_streams.h"

#include <string>

#include "Dvclib/base/compiler_messages.h"
#include "platform/files/c_stream.h"
#include "platform/text/codepage.h"

namespace dvclib {

std::atomic<std::FILE*> ListFile{nullptr};
std::atomic<std::FILE*> ErrorFile{nullptr};

namespace {

// A new file for writing, or null when the name cannot be made native or created.
std::FILE* CreateStreamFile(std::string_view name) { return platform::OpenStream(name, "wb"); }

void CloseStream(std::atomic<std::FILE*>& stream) {
  std::FILE* const closed = stream.exchange(nullptr);
  if (closed != nullptr && closed != stdout) std::fclose(closed);
}

}  // namespace

void InitFiles() {
  ListFile = nullptr;
  ErrorFile = stdout;
}

void OpenListFile() { ListFile = stdout; }

void OpenListFile(std::string_view name) {
  std::FILE* stream = CreateStreamFile(name);
  if (stream == nullptr) MacFatalError("Cannot open Listfile");
  CloseStream(ListFile);
  ListFile = stream;
}

void CloseListFile() { CloseStream(ListFile); }

void OpenErrorFile() {
  std::FILE* stream = CreateStreamFile("ERRS");
  if (stream == nullptr) MacFatalError("Cannot open Errorfile");
  CloseStream(ErrorFile);
  ErrorFile = stream;
}

void OpenErrorFile(std::string_view name) {
  std::FILE* stream = CreateStreamFile(name);
  if (stream == nullptr) MacFatalError("Cannot open ErrorFile");
  CloseStream(ErrorFile);
  ErrorFile = stream;
}

void CloseErrorFile() { CloseStream(ErrorFile); }

void WriteCompilerText(std::FILE* stream, std::string_view text1252) {
  if (stream == nullptr) return;
  std::string utf8 = platform::ToUtf8(platform::CodePage::k1252, text1252);
  std::fwrite(utf8.data(), 1, utf8.size(), stream);
}

void WriteListing(std::string_view text1252) { WriteCompilerText(ListFile, text1252); }

}  // namespace dvclib
