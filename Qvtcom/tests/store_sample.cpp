// StoreSample and the byte helpers of the object-store tests.
#include "Qvtcom/tests/store_sample.h"

#include <cstdlib>
#include <cstring>

#include "Qvtcom/store/dynamic_factory.h"
#include "Qvtcom/store/persistent_file.h"
#include "Qvtcom/store/persistent_memfile.h"
#include "Qvtcom/store/persistent_stream.h"
#include "Qvtcom/store/qvterror.h"

namespace storetest {
namespace {
// Built during static initialisation and not named again below: its constructor does its work.
dynamic::factory<StoreSample> sampleFactory;
}

// Values are read back in sequence, so both branches must name the same members in the same order;
// a new member belongs in both.
void StoreSample::serialize(persistent_store& store, direction dir) {
  if (dir == storing) {
    store << persistent_label{"StoreSample"} << small << large << text << empty
          << persistent_label{"End StoreSample"};
  } else {
    store >> persistent_label{"StoreSample"} >> small >> large >> text >> empty >>
        persistent_label{"End StoreSample"};
  }
}

StoreSample MakeSample() {
  StoreSample s;
  s.small = -2;
  // Too large for 32 bits, so a truncated value would not compare equal.
  s.large = -5000000000;
  // The hex escape ends at the l, which is not a hex digit.
  s.text = "Kunde M\xFCller";  // "ü" in 1252
  return s;
}

Bytes ContentOf(const QVTMemFile& file) { return Bytes(file.Data(), file.Data() + file.Size()); }

void Fill(QVTMemFile& file, const Bytes& bytes) {
  // malloc(0) may return null, so an empty input still asks for one byte, though Attach is told
  // size 0. The buffer is not freed here because the file refers to it afterwards.
  void* buffer = std::malloc(bytes.empty() ? 1 : bytes.size());
  if (!bytes.empty()) std::memcpy(buffer, bytes.data(), bytes.size());
  file.Attach(buffer, static_cast<std::uint32_t>(bytes.size()));
}

Stream StreamWith(const std::string& bytes) {
  Stream stream(std::tmpfile());
  std::fwrite(bytes.data(), 1, bytes.size(), stream.get());
  std::rewind(stream.get());
  return stream;
}

std::string StreamContent(std::FILE* stream) {
  std::fflush(stream);
  std::rewind(stream);
  std::string content;
  // An int, so that a 0xFF byte stays distinct from EOF.
  int c;
  while ((c = std::getc(stream)) != EOF) content.push_back(static_cast<char>(c));
  return content;
}

std::string LoadErrorFromMemFile(const Bytes& bytes) {
  QVTMemFile file;
  Fill(file, bytes);
  persistent_QVTMemFile store(file);
  try {
    persistent::load(store);
  } catch (const QVTError& e) {
    return e.ErrorText().GetData();
  }
  return "";
}

std::string LoadErrorFromStream(const Bytes& bytes) {
  // Declared before the store so that it is closed after the store is destroyed.
  Stream stream = StreamWith(std::string(bytes.begin(), bytes.end()));
  persistent_file store(stream.get());
  try {
    persistent::load(store);
  } catch (const QVTError& e) {
    return e.ErrorText().GetData();
  }
  return "";
}

}  // namespace storetest
