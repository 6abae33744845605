// Damaged stores: wrong length words, names longer than their buffer, every truncation
// and a few thousand random mutations of the golden images. Loading must answer each
// with an object or a QVTError, never a crash, an overrun or a huge allocation (the
// sanitizer builds run these too). Lengths are checked before memory is taken.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

#include "Qvtcom/base/byte_order.h"
#include "Qvtcom/store/memfile.h"
#include "Qvtcom/store/persistent_errors.h"
#include "Qvtcom/store/persistent_file.h"
#include "Qvtcom/store/persistent_memfile.h"
#include "Qvtcom/store/persistent_stream.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtcom/tests/store_sample.h"
#include "testsupport/child_process.h"

namespace {

using storetest::Bytes;

Bytes Flushed(persistent& object) {
  QVTMemFile file;
  persistent_QVTMemFile store(file);
  object.flush(store);
  return storetest::ContentOf(file);
}

Bytes ErrorImage() {
  QVTError error("Datei nicht gefunden", 2, 7);
  return Flushed(error);
}

Bytes SampleImage() {
  storetest::StoreSample sample = storetest::MakeSample();
  return Flushed(sample);
}

void PutWord(Bytes& bytes, std::size_t at, std::uint32_t value) {
  qvtcom::PutU32(bytes.data() + at, value);
}

// A store that, like a socket, cannot tell how many bytes are left. It notes the largest
// read asked of it: a damaged length word must not turn into one huge request.
class TrickleStore final : public persistent_store {
 public:
  explicit TrickleStore(Bytes bytes) : bytes_(std::move(bytes)) {}
  std::size_t write(const void*, std::size_t, std::size_t) override { return 0; }
  std::size_t read(void* buffer, std::size_t itemSize, std::size_t itemCount) override {
    const std::size_t want = itemSize * itemCount;
    largestRead = std::max(largestRead, want);
    const std::size_t n = std::min(want, bytes_.size() - at_);
    std::memcpy(buffer, bytes_.data() + at_, n);
    at_ += n;
    return itemSize == 0 ? 0 : n / itemSize;
  }
  std::size_t readint(void* buffer) override { return read(buffer, 4, 1); }

  std::size_t largestRead = 0;

 private:
  Bytes bytes_;
  std::size_t at_ = 0;
};

TEST(PersistentDamage, LengthWordsAreCheckedBeforeAnythingIsAllocated) {
  const Bytes error = ErrorImage();  // text length word at offset 22, text from 26
  struct Case {
    const char* what;
    std::size_t at;
    std::uint32_t value;
    const char* memFileError;
    const char* streamError;
  };
  const Case cases[] = {
      {"name block of two billion", 0, 2000000000u, qvtcom::kLoadFileCorruptError,
       qvtcom::kLoadFileCorruptError},
      {"negative name block", 0, 0xFFFFFFFFu, qvtcom::kLoadFileCorruptError,
       qvtcom::kLoadFileCorruptError},
      {"name block just above the buffer", 0, 132, qvtcom::kLoadFileCorruptError,
       qvtcom::kLoadFileCorruptError},
      {"text of two billion", 22, 2000000000u, qvtcom::kLoadFileCorruptError,
       qvtcom::kLoadFileCorruptError},
      {"negative text length", 22, 0x80000000u, qvtcom::kLoadFileCorruptError,
       qvtcom::kLoadFileCorruptError},
      {"text just above the limit", 22,
       static_cast<std::uint32_t>(qvtcom::kMaxStoredStringLength) + 1,
       qvtcom::kLoadFileCorruptError, qvtcom::kLoadFileCorruptError},
      {"text at the limit, far beyond the data", 22,
       static_cast<std::uint32_t>(qvtcom::kMaxStoredStringLength), qvtcom::kReadBeyondEof,
       qvtcom::kReadBeyondEof},
      {"text one byte beyond the data", 22, static_cast<std::uint32_t>(error.size() - 26),
       qvtcom::kReadBeyondEof, qvtcom::kReadBeyondEof},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes damaged = error;
    PutWord(damaged, c.at, c.value);
    EXPECT_EQ(storetest::LoadErrorFromMemFile(damaged), c.memFileError);
    EXPECT_EQ(storetest::LoadErrorFromStream(damaged), c.streamError);
  }
}

TEST(PersistentDamage, NameFillingItsWholeBufferIsJustAnUnknownClass) {
  Bytes bytes(4 + 128 + 2, 'x');
  PutWord(bytes, 0, 128);
  EXPECT_EQ(storetest::LoadErrorFromMemFile(bytes), qvtcom::kObjectCreationError);
  EXPECT_EQ(storetest::LoadErrorFromStream(bytes), qvtcom::kObjectCreationError);
}

TEST(PersistentDamage, StoreWithoutKnownSizeReadsDamagedLengthsInChunks) {
  Bytes bytes = ErrorImage();
  PutWord(bytes, 22, 200000000u);  // below the limit: only the missing data stops it
  TrickleStore store(bytes);
  try {
    persistent::load(store);
    ADD_FAILURE() << "no error";
  } catch (const QVTError& e) {
    EXPECT_STREQ(e.ErrorText().GetData(), qvtcom::kReadBeyondEof);
  }
  EXPECT_LE(store.largestRead, 64u * 1024u);

  // The chunks join up to the whole text when it is all there.
  SString longText('y', 200000);
  QVTMemFile file;
  {
    persistent_QVTMemFile out(file);
    out << longText;
  }
  TrickleStore in(storetest::ContentOf(file));
  SString loaded;
  in >> loaded;
  EXPECT_EQ(loaded, longText);
}

TEST(PersistentDamage, EveryTruncationIsRefused) {
  for (const Bytes& image : {ErrorImage(), SampleImage()}) {
    for (std::size_t cut = 0; cut < image.size(); ++cut) {
      SCOPED_TRACE(cut);
      const Bytes part(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(cut));
      EXPECT_NE(storetest::LoadErrorFromMemFile(part), "");
      EXPECT_NE(storetest::LoadErrorFromStream(part), "");
    }
  }
}

// Mutations that damaged files show: flipped bits, overwritten words (lengths above
// all), cut or extended data, and plain noise.
Bytes Mutate(const Bytes& image, std::mt19937& random) {
  Bytes bytes = image;
  auto pick = [&](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
  };
  static constexpr std::uint32_t kWords[] = {0, 1, 4, 127, 128, 129, 0x7FFFFFFF, 0x80000000,
                                             2000000000, 0xFFFFFFFF, 0x10000, 5};
  const int steps = 1 + static_cast<int>(pick(3));
  for (int s = 0; s < steps && !bytes.empty(); ++s) {
    switch (pick(6)) {
      case 0:
        bytes[pick(bytes.size())] ^= static_cast<unsigned char>(1u << pick(8));
        break;
      case 1:
        bytes[pick(bytes.size())] = static_cast<unsigned char>(pick(256));
        break;
      case 2:
        if (bytes.size() >= 4) {
          PutWord(bytes, pick(bytes.size() - 3), kWords[pick(std::size(kWords))]);
        }
        break;
      case 3:
        bytes.resize(pick(bytes.size()));
        break;
      case 4:
        for (std::size_t n = pick(16); n > 0; --n) {
          bytes.push_back(static_cast<unsigned char>(pick(256)));
        }
        break;
      default:
        for (auto& b : bytes) b = static_cast<unsigned char>(pick(256));
        break;
    }
  }
  return bytes;
}

TEST(PersistentDamage, RandomMutationsLoadOrFailCleanly) {
  std::mt19937 random(20240611);
  const Bytes images[] = {ErrorImage(), SampleImage()};
  int refused = 0;
  for (int i = 0; i < 4000; ++i) {
    const Bytes bytes = Mutate(images[i % 2], random);
    const std::string memFile = storetest::LoadErrorFromMemFile(bytes);
    if (!memFile.empty()) ++refused;
    if (i % 8 == 0) storetest::LoadErrorFromStream(bytes);  // streams cost a temporary file each
  }
  EXPECT_GT(refused, 1000);  // the mutations do reach the checks
}

TEST(PersistentDamage, RandomTextMutationsLoadOrFailCleanly) {
  testsupport::TempDir dir;
  const std::string path = dir.File("object.txt");
  const std::string text =
      "class StoreSample\n3\nStoreSample\n-2\n-5000000000\nKunde\n*eot*\n\n*eot*\n"
      "End StoreSample\n";
  const Bytes image(text.begin(), text.end());
  std::mt19937 random(7);
  for (int i = 0; i < 300; ++i) {
    const Bytes bytes = Mutate(image, random);
    std::FILE* out = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
    persistent_file store;
    ASSERT_NE(store.open(path.c_str(), "r"), nullptr);
    try {
      persistent::load(store);
    } catch (const QVTError&) {
    }
  }
}

}  // namespace
