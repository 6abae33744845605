// Refusals of persistent::load: an unknown class, a version other than the class's, an
// empty name and a header that ends early, over a memory file, a binary C stream and a
// text-mode file; every refusal is a QVTError of class 0 whose code is the last error.
#include <gtest/gtest.h>

#include <string>

#include "Qvtcom/base/byte_order.h"
#include "Qvtcom/store/memfile.h"
#include "Qvtcom/store/persistent_errors.h"
#include "Qvtcom/store/persistent_file.h"
#include "Qvtcom/store/persistent_memfile.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtcom/tests/store_sample.h"
#include "platform/base/last_error.h"
#include "testsupport/child_process.h"

namespace {

using storetest::Bytes;
using storetest::LoadErrorFromMemFile;
using storetest::LoadErrorFromStream;

// A binary header as flush writes it, for any name block length and version.
Bytes Header(const std::string& name, std::int32_t blockLength, std::int16_t version) {
  Bytes bytes(4);
  qvtcom::PutU32(bytes.data(), static_cast<std::uint32_t>(blockLength));
  // The block starts out as zeros and the name is cut to its length. A length of 0 thus gives an
  // empty block, and a block as long as the name has no ending zero.
  Bytes block(static_cast<std::size_t>(blockLength), 0);
  std::copy(name.begin(), name.begin() + std::min<std::size_t>(name.size(), block.size()),
            block.begin());
  bytes.insert(bytes.end(), block.begin(), block.end());
  // The version goes out low byte first: 0x103 becomes 03 01.
  bytes.push_back(static_cast<unsigned char>(version));
  bytes.push_back(static_cast<unsigned char>(version >> 8));
  return bytes;
}

Bytes Header(const std::string& name, std::int16_t version) {
  // Rounds up to a multiple of four with at least one zero after the name: 14 characters give 16,
  // 17 give 20, and 16 would also give 20.
  return Header(name, static_cast<std::int32_t>(name.size() / 4 * 4 + 4), version);
}

// Returns the text of the error that load throws, or an empty string if it throws none, so a load
// that wrongly succeeds shows up as a mismatch in the caller's comparison.
std::string LoadErrorFromText(const std::string& text) {
  testsupport::TempDir dir;
  const std::string path = dir.File("object.txt");
  std::FILE* out = std::fopen(path.c_str(), "w");
  std::fwrite(text.data(), 1, text.size(), out);
  std::fclose(out);
  persistent_file store;
  store.open(path.c_str(), "r");
  try {
    persistent::load(store);
  } catch (const QVTError& e) {
    return e.ErrorText().GetData();
  }
  return "";
}

TEST(PersistentLoad, RefusesWhatItCannotBuild) {
  struct Case {
    const char* what;
    Bytes binary;
    std::string text;
    const char* error;
  };
  // A complete set of StoreSample fields in 20 bytes: -2 in four, a 64-bit zero in eight and two
  // empty texts of four each. With them present, the version is the only reason left for a
  // refusal.
  const Bytes sampleFields = {0xFE, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                              0, 0, 0, 0};
  auto withFields = [&](Bytes header) {
    header.insert(header.end(), sampleFields.begin(), sampleFields.end());
    return header;
  };
  // StoreSample has version 3. In 0x103, which is 259 in text, the low byte is also 3, so a
  // comparison of that byte alone would accept it.
  const Case cases[] = {
      {"unknown class", Header("class Nobody", 1), "class Nobody\n1\n",
       qvtcom::kObjectCreationError},
      {"name without the class prefix", Header("StoreSample", 3), "StoreSample\n3\n",
       qvtcom::kObjectCreationError},
      {"version one above", withFields(Header("class StoreSample", 4)),
       "class StoreSample\n4\nStoreSample\n-2\n0\n\n*eot*\n\n*eot*\nEnd StoreSample\n",
       qvtcom::kLoadObjectVersionError},
      {"version one below", withFields(Header("class StoreSample", 2)),
       "class StoreSample\n2\n", qvtcom::kLoadObjectVersionError},
      {"version differing in the upper byte", withFields(Header("class StoreSample", 0x103)),
       "class StoreSample\n259\n", qvtcom::kLoadObjectVersionError},
      {"error of version 2", Header("class QVTError", 2), "class QVTError\n2\n",
       qvtcom::kLoadObjectVersionError},
      {"empty name", Header("", 4, 1), "\n1\n", qvtcom::kLoadFileCorruptError},
      {"name block of length 0", Header("", 0, 1), "", qvtcom::kLoadFileCorruptError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(LoadErrorFromMemFile(c.binary), c.error);
    EXPECT_EQ(LoadErrorFromStream(c.binary), c.error);
    // An empty text marks a case without a text form: a name block of length 0 has no counterpart
    // there, since a name is simply a line.
    if (!c.text.empty()) {
      EXPECT_EQ(LoadErrorFromText(c.text), c.error);
    }
  }
}

TEST(PersistentLoad, VersionErrorLeavesTheStoreUsableForTheCaller) {
  // The created object is released when its version is refused (ASan checks the leak).
  EXPECT_EQ(LoadErrorFromMemFile(Header("class QVTError", 7)), qvtcom::kLoadObjectVersionError);
}

TEST(PersistentLoad, HeaderEndingEarlyIsADiskErrorOnStreamsAndEndOfDataInMemory) {
  const Bytes header = Header("class QVTError", 1);
  // The header has 4 + 16 + 2 = 22 bytes, so the cuts run from 0 to 21. They fall inside the
  // length, the name block and the version, down to a version with one byte missing.
  for (std::size_t cut = 0; cut < header.size(); ++cut) {
    SCOPED_TRACE(cut);
    const Bytes part(header.begin(), header.begin() + static_cast<std::ptrdiff_t>(cut));
    EXPECT_EQ(LoadErrorFromStream(part), qvtcom::kLoadDiskError);
    EXPECT_EQ(LoadErrorFromMemFile(part), qvtcom::kReadBeyondEof);
  }
  // In text mode a missing name, a missing version and a version that is not a number all give the
  // same error as a short stream.
  EXPECT_EQ(LoadErrorFromText(""), qvtcom::kLoadDiskError);
  EXPECT_EQ(LoadErrorFromText("class QVTError\n"), qvtcom::kLoadDiskError);
  EXPECT_EQ(LoadErrorFromText("class QVTError\nx\n"), qvtcom::kLoadDiskError);
}

TEST(PersistentLoad, ErrorsCarryClassZeroAndTheLastErrorAsCode) {
  QVTMemFile file;
  storetest::Fill(file, Header("class Nobody", 1));
  persistent_QVTMemFile store(file);
  // Set after the file and the store are prepared, directly before the load, so that no setup step
  // can change the number that the error is to pick up.
  platform::SetLastError(33);
  try {
    persistent::load(store);
    ADD_FAILURE() << "no error";
  } catch (const QVTError& e) {
    EXPECT_EQ(e.ErrorClass(), 0);
    EXPECT_EQ(e.ErrNo(), 33);
    EXPECT_EQ(e.ErrorCode(), 33);
  }
  // The last error outlives the test, so 33 would otherwise be found by whatever runs next.
  platform::SetLastError(0);
}

}  // namespace
