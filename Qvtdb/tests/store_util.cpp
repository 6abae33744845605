// Store helpers of the engine's field and key tests.
#include "Qvtdb/tests/store_util.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Qvtcom/store/memfile.h"
#include "Qvtcom/store/persistent_file.h"
#include "Qvtcom/store/persistent_memfile.h"
#include "platform/text/codepage.h"
#include "testsupport/child_process.h"

namespace fieldtest {

std::string Ansi(std::string_view utf8) {
  return platform::FromUtf8(platform::CodePage::k1252, utf8);
}

Bytes StoreBinary(persistent& object) {
  QVTMemFile file;
  {
    persistent_QVTMemFile store(file);
    object.serialize(store, persistent::storing);
  }
  return Bytes(file.Data(), file.Data() + file.Size());
}

std::size_t LoadBinary(persistent& object, const Bytes& bytes) {
  QVTMemFile file;
  void* buffer = std::malloc(bytes.empty() ? 1 : bytes.size());
  if (!bytes.empty()) std::memcpy(buffer, bytes.data(), bytes.size());
  file.Attach(buffer, static_cast<std::uint32_t>(bytes.size()));
  persistent_QVTMemFile store(file);
  object.serialize(store, persistent::loading);
  return static_cast<std::size_t>(store.BytesLeft());
}

namespace {

std::string ReadFile(const std::string& path) {
  std::string content;
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (in == nullptr) return content;
  int c;
  while ((c = std::getc(in)) != EOF) content.push_back(static_cast<char>(c));
  std::fclose(in);
  return content;
}

}  // namespace

std::string StoreText(persistent& object) {
  testsupport::TempDir dir;
  const std::string path = dir.File("object.txt");
  {
    persistent_file store;
    EXPECT_NE(store.open(path.c_str(), "w"), nullptr);
    object.serialize(store, persistent::storing);
  }
  return ReadFile(path);
}

void LoadText(persistent& object, const std::string& text) {
  testsupport::TempDir dir;
  const std::string path = dir.File("object.txt");
  std::FILE* out = std::fopen(path.c_str(), "wb");
  std::fwrite(text.data(), 1, text.size(), out);
  std::fclose(out);
  persistent_file store;
  EXPECT_NE(store.open(path.c_str(), "r"), nullptr);
  object.serialize(store, persistent::loading);
}

}  // namespace fieldtest
