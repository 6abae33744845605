// Store helpers of the document model's tests.
#include "Qvtappl/tests/store_helpers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Qvtcom/store/memfile.h"
#include "Qvtcom/store/persistent_file.h"
#include "Qvtcom/store/persistent_memfile.h"
#include "platform/text/codepage.h"
#include "testsupport/child_process.h"

namespace appltest {

namespace {

// Returns an empty string if the file cannot be opened.
std::string ReadWholeFile(const std::string& path) {
  std::string content;
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (in == nullptr) return content;
  // An int, so that the byte 0xFF stays distinct from EOF.
  int c;
  while ((c = std::getc(in)) != EOF) content.push_back(static_cast<char>(c));
  std::fclose(in);
  return content;
}

}  // namespace

Bytes WriteBinary(const StoreAction& write) {
  QVTMemFile file;
  {
    // The store ends with this block, before the file's bytes are copied.
    persistent_QVTMemFile store(file);
    write(store);
  }
  return Bytes(file.Data(), file.Data() + file.Size());
}

std::string WriteText(const StoreAction& write) {
  testsupport::TempDir dir;
  const std::string path = dir.File("store.txt");
  {
    // The block ends the store before the file is read back; there is no separate close call.
    persistent_file store;
    EXPECT_NE(store.open(path.c_str(), "w"), nullptr);
    write(store);
  }
  return ReadWholeFile(path);
}

std::int64_t ReadBinary(const Bytes& bytes, const StoreAction& read) {
  QVTMemFile file;
  // malloc(0) may return null, so an empty input still gets one byte while Attach is told size 0.
  void* buffer = std::malloc(bytes.empty() ? 1 : bytes.size());
  if (!bytes.empty()) std::memcpy(buffer, bytes.data(), bytes.size());
  file.Attach(buffer, static_cast<std::uint32_t>(bytes.size()));
  persistent_QVTMemFile store(file);
  read(store);
  return store.BytesLeft();
}

std::int64_t ReadText(const std::string& text, const StoreAction& read) {
  // Declared before the store, so it is destroyed after it.
  testsupport::TempDir dir;
  const std::string path = dir.File("store.txt");
  // Binary mode keeps the given bytes unchanged, including line ends.
  std::FILE* out = std::fopen(path.c_str(), "wb");
  std::fwrite(text.data(), 1, text.size(), out);
  std::fclose(out);
  persistent_file store;
  EXPECT_NE(store.open(path.c_str(), "r"), nullptr);
  read(store);
  return store.BytesLeft();
}

// Ü, two bytes in UTF-8, becomes the single byte 0xDC.
std::string Ansi(std::string_view utf8) {
  return platform::FromUtf8(platform::CodePage::k1252, utf8);
}

}  // namespace appltest
