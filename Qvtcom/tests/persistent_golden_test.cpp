// Golden images of the object store: a QVTError and a StoreSample (every kind of stored
// value) stored in binary mode and in text mode give exactly the bytes written out here,
// over a memory file and over a C stream alike, and load back equal.
#include <gtest/gtest.h>

#include <string>

#include "Qvtcom/store/memfile.h"
#include "Qvtcom/store/persistent_file.h"
#include "Qvtcom/store/persistent_memfile.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtcom/tests/store_sample.h"
#include "platform/base/last_error.h"
#include "testsupport/child_process.h"

namespace {

using storetest::Bytes;

// QVTError("Disk voll", class 2, code 5) made while the last error number was 17.
const Bytes kErrorBinary = {
    0x10, 0x00, 0x00, 0x00,                                          // name block: 16 bytes
    'c', 'l', 'a', 's', 's', ' ', 'Q', 'V', 'T', 'E', 'r', 'r', 'o', 'r', 0, 0,
    0x01, 0x00,                                                      // version 1
    0x09, 0x00, 0x00, 0x00, 'D', 'i', 's', 'k', ' ', 'v', 'o', 'l', 'l', 0x00,  // text
    0x02, 0x00, 0x00, 0x00,                                          // class
    0x11, 0x00, 0x00, 0x00,                                          // system error number
    0x05, 0x00, 0x00, 0x00,                                          // code
};
// The same fields in the same order as the binary image, one per line. The text is closed by a
// line *eot* instead of being preceded by a length.
const std::string kErrorText = "class QVTError\n1\nDisk voll\n*eot*\n2\n17\n5\n";

// The name has 17 characters and is padded with zeros to 20. Numbers are stored low byte first.
// The text counts 12 bytes, with the umlaut as the single byte FC and the ending zero left out of
// the count. An empty text is only its length, with no zero after it.
const Bytes kSampleBinary = {
    0x14, 0x00, 0x00, 0x00,                                          // name block: 20 bytes
    'c', 'l', 'a', 's', 's', ' ', 'S', 't', 'o', 'r', 'e', 'S', 'a', 'm', 'p', 'l', 'e', 0, 0, 0,
    0x03, 0x00,                                                      // version 3
    0xFE, 0xFF, 0xFF, 0xFF,                                          // -2
    0x00, 0x0E, 0xFA, 0xD5, 0xFE, 0xFF, 0xFF, 0xFF,                  // -5000000000
    0x0C, 0x00, 0x00, 0x00, 'K', 'u', 'n', 'd', 'e', ' ', 'M', 0xFC, 'l', 'l', 'e', 'r', 0x00,
    0x00, 0x00, 0x00, 0x00,                                          // empty text
};
// The lines "StoreSample" and "End StoreSample" around the fields are labels, which exist in text
// mode only. The empty line before the second *eot* is the empty text.
const std::string kSampleText =
    "class StoreSample\n3\nStoreSample\n-2\n-5000000000\nKunde M\xFCller\n*eot*\n\n*eot*\n"
    "End StoreSample\n";

// The error takes its system error number from the last error at construction, so 17 has to be set
// first. Resetting to 0 afterwards keeps it from reaching later code.
QVTError MakeError() {
  platform::SetLastError(17);
  QVTError error("Disk voll", 2, 5);
  platform::SetLastError(0);
  return error;
}

// A null pointer fails at the cast check, so a load that returned nothing is reported here. The
// typeid comparison also rejects a class derived from QVTError, which the cast alone would let
// through.
void ExpectSameError(const QVTError& expected, const persistent* loaded) {
  const auto* error = dynamic_cast<const QVTError*>(loaded);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(typeid(*error), typeid(QVTError));
  EXPECT_EQ(error->ErrorText(), expected.ErrorText());
  EXPECT_EQ(error->ErrorClass(), expected.ErrorClass());
  EXPECT_EQ(error->ErrNo(), expected.ErrNo());
  EXPECT_EQ(error->ErrorCode(), expected.ErrorCode());
}

void ExpectSameSample(const storetest::StoreSample& expected, const persistent* loaded) {
  const auto* sample = dynamic_cast<const storetest::StoreSample*>(loaded);
  ASSERT_NE(sample, nullptr);
  EXPECT_EQ(sample->small, expected.small);
  EXPECT_EQ(sample->large, expected.large);
  EXPECT_EQ(sample->text, expected.text);
  EXPECT_EQ(sample->empty, expected.empty);
}

// The content is taken while the store still exists, so flushed bytes must reach the memory file
// without waiting for the store's destructor.
Bytes FlushToMemFile(persistent& object) {
  QVTMemFile file;
  persistent_QVTMemFile store(file);
  object.flush(store);
  return storetest::ContentOf(file);
}

// The file and the store end with this function while the loaded object lives on, so it must not
// refer to either of them.
std::unique_ptr<persistent> LoadFromMemFile(const Bytes& bytes) {
  QVTMemFile file;
  storetest::Fill(file, bytes);
  persistent_QVTMemFile store(file);
  return persistent::load(store);
}

// A store built on a ready stream is in binary mode, which is why the result can be compared with
// the same bytes as the memory file.
Bytes FlushToStream(persistent& object) {
  storetest::Stream stream(std::tmpfile());
  persistent_file store(stream.get());
  object.flush(store);
  const std::string content = storetest::StreamContent(stream.get());
  return Bytes(content.begin(), content.end());
}

std::unique_ptr<persistent> LoadFromStream(const Bytes& bytes) {
  storetest::Stream stream = storetest::StreamWith(std::string(bytes.begin(), bytes.end()));
  persistent_file store(stream.get());
  return persistent::load(store);
}

// Gives each test a file of its own on disk, since text mode is reached by opening a path and not
// by wrapping a stream.
class GoldenImage : public ::testing::Test {
 protected:
  std::string FlushAsText(persistent& object) {
    persistent_file store;
    EXPECT_NE(store.open(path_.c_str(), "w"), nullptr);
    object.flush(store);
    // Closing comes before reading back, because output still buffered in the store's stream would
    // be absent from the file.
    store.close();
    // The temporary stream lives until the end of the whole expression, so the file is still open
    // while its content is read.
    return storetest::StreamContent(storetest::Stream(std::fopen(path_.c_str(), "r")).get());
  }
  std::unique_ptr<persistent> LoadText(const std::string& text) {
    std::FILE* out = std::fopen(path_.c_str(), "w");
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
    persistent_file store;
    EXPECT_NE(store.open(path_.c_str(), "r"), nullptr);
    EXPECT_FALSE(store.IsBinary());
    return persistent::load(store);
  }

  testsupport::TempDir dir_;
  // Built from dir_, so dir_ must stay declared before it: members are initialised in the order of
  // their declaration.
  std::string path_ = dir_.File("object.txt");
};

TEST_F(GoldenImage, ErrorInBinaryMode) {
  QVTError error = MakeError();
  // Writing and loading are each checked against the fixed bytes, not against each other. The same
  // mistake in both directions would survive a plain round trip but not this.
  EXPECT_EQ(FlushToMemFile(error), kErrorBinary);
  EXPECT_EQ(FlushToStream(error), kErrorBinary);
  ExpectSameError(error, LoadFromMemFile(kErrorBinary).get());
  ExpectSameError(error, LoadFromStream(kErrorBinary).get());
}

TEST_F(GoldenImage, ErrorInTextMode) {
  QVTError error = MakeError();
  EXPECT_EQ(FlushAsText(error), kErrorText);
  ExpectSameError(error, LoadText(kErrorText).get());
}

TEST_F(GoldenImage, SampleInBinaryMode) {
  storetest::StoreSample sample = storetest::MakeSample();
  EXPECT_EQ(FlushToMemFile(sample), kSampleBinary);
  EXPECT_EQ(FlushToStream(sample), kSampleBinary);
  ExpectSameSample(sample, LoadFromMemFile(kSampleBinary).get());
  ExpectSameSample(sample, LoadFromStream(kSampleBinary).get());
}

TEST_F(GoldenImage, SampleInTextMode) {
  storetest::StoreSample sample = storetest::MakeSample();
  EXPECT_EQ(FlushAsText(sample), kSampleText);
  ExpectSameSample(sample, LoadText(kSampleText).get());
}

TEST_F(GoldenImage, TextWrittenWithCarriageReturnsLoadsTheSame) {
  std::string crlf;
  for (char c : kSampleText) {
    // Puts a carriage return before each line feed, so names, numbers, *eot* marks and labels
    // alike end in both characters.
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  ExpectSameSample(storetest::MakeSample(), LoadText(crlf).get());
}

TEST_F(GoldenImage, SeveralObjectsFollowEachOtherInOneStore) {
  QVTError error = MakeError();
  storetest::StoreSample sample = storetest::MakeSample();
  QVTMemFile file;
  {
    // The inner block ends the writing store before a second one is set on the same file to read
    // from its beginning.
    persistent_QVTMemFile store(file);
    error.flush(store);
    sample.flush(store);
    error.flush(store);
  }
  persistent_QVTMemFile store(file);
  // Nothing marks the border between objects, so each load must consume exactly its own bytes. One
  // byte too many or too few would make the next header unreadable.
  ExpectSameError(error, persistent::load(store).get());
  ExpectSameSample(sample, persistent::load(store).get());
  ExpectSameError(error, persistent::load(store).get());
  EXPECT_EQ(store.BytesLeft(), 0);
}

}  // namespace
