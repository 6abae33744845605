// The stored layout of QVTDataDoc (see data_doc.h) and the count checks the document
// loaders share. Every count and length read is checked against the bytes the store has
// left before anything is allocated for it.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Qvtappl/docs/data_doc.h"
#include "Qvtappl/docs/doc_store_internal.h"
#include "Qvtappl/tools/tools_store.h"
#include "Qvtcom/store/persistent_errors.h"
#include "Qvtcom/store/persistent_stream.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/tables/statistics.h"
#include "platform/text/case_map.h"

namespace qvtappl::internal {

void CheckDocStoredCount(persistent_store& store, std::int64_t count, std::int64_t minBytesEach,
                         const char* what) {
  const std::int64_t left = store.BytesLeft();
  const bool fits = count >= 0 && (left < 0 || count <= left / std::max<std::int64_t>(minBytesEach, 1));
  if (fits) return;
  std::string text = std::string(qvtcom::kLoadFileCorruptError) + ": " + what + " " +
                     std::to_string(count);
  if (count >= 0) text += " beyond the " + std::to_string(left) + " bytes left";
  throw QVTError(text.c_str());
}

}  // namespace qvtappl::internal

namespace {

constexpr std::size_t kDocImageChunk = 64 * 1024;

void ReadDocImage(persistent_store& store, std::int32_t length, std::vector<std::uint8_t>& image) {
  qvtappl::internal::CheckDocStoredCount(store, length, 1, "image length");
  if (length > qvtcom::kMaxStoredStringLength) {
    throw QVTError((std::string(qvtcom::kLoadFileCorruptError) + ": image length " +
                    std::to_string(length)).c_str());
  }
  std::vector<std::uint8_t> bytes;
  for (std::size_t done = 0; done < static_cast<std::size_t>(length);) {
    const std::size_t step = std::min(kDocImageChunk, static_cast<std::size_t>(length) - done);
    bytes.resize(done + step);
    if (store.read(bytes.data() + done, step, 1) != 1) throw QVTError(qvtcom::kReadBeyondEof);
    done += step;
  }
  image.swap(bytes);
}

}  // namespace

std::int16_t QVTDataDoc::version() const { return 1; }

void QVTDataDoc::serialize(persistent_store& store, direction dir) {
  using qvtappl::internal::CheckDocStoredCount;
  // The parts are stored among the document's own members, in the order of the layout.
  DocCompilation& compile = compilation_;
  DocProperties& props = properties_;
  if (dir == storing) {
    store << persistent_label{"QVTDataDoc"};
    qvtdb::SerializeBool(store, compile.compiled_, dir);
    store << shortName_ << title_ << globals_ << compile.debugInfo_ << compile.opCodeListFile_
          << compile.sourceListFile_ << compile.opCodeList_ << compile.sourceList_ << compile.lineNumbers_;
    store << static_cast<std::int32_t>(hooks_.hooks_.size());
    for (DurvoHook& hook : hooks_.hooks_) hook.serialize(store, storing);
    // A binary store holds exactly the bytes it announces: a document without image (one
    // loaded in text mode keeps only the length) announces none there.
    const std::vector<std::uint8_t>& image = compile.image_;
    std::int32_t imageLength = image.empty() ? compile.imageLength_ : static_cast<std::int32_t>(image.size());
    if (store.IsBinary() && image.empty()) imageLength = 0;
    store << imageLength;
    if (store.IsBinary() && !image.empty() && store.write(image.data(), image.size(), 1) != 1) {
      throw QVTError(qvtcom::kStoreWriteError);
    }
    store << hooks_.hookSource_ << props.registration_ << props.reserved_ << props.docFlags_ << props.helpId_
          << props.htmlHelpId_;
    store << persistent_label{"QVTDataDoc"};
    return;
  }
  store >> persistent_label{"QVTDataDoc"};
  qvtdb::SerializeBool(store, compile.compiled_, dir);
  store >> shortName_ >> title_ >> globals_ >> compile.debugInfo_ >> compile.opCodeListFile_ >>
      compile.sourceListFile_ >> compile.opCodeList_ >> compile.sourceList_ >> compile.lineNumbers_;
  platform::LowerInPlace1252(shortName_.data(), shortName_.size());
  std::int32_t hookCount = 0;
  store >> hookCount;
  CheckDocStoredCount(store, hookCount, qvtappl::internal::kMinStoredHookBytes, "hook count");
  if (hookCount > 0) {
    // Read one by one, so a store that cannot tell its size still allocates only what
    // it really holds.
    std::vector<DurvoHook> hooks;
    for (std::int32_t i = 0; i < hookCount; ++i) hooks.emplace_back().serialize(store, loading);
    hooks_.hooks_ = std::move(hooks);
  }
  std::int32_t imageLength = 0;
  store >> imageLength;
  if (store.IsBinary()) {
    ReadDocImage(store, imageLength, compile.image_);
  } else {
    // Text mode keeps the length alone; only a negative one is damage.
    if (imageLength < 0) CheckDocStoredCount(store, imageLength, 1, "image length");
    compile.image_.clear();
  }
  compile.imageLength_ = imageLength;
  store >> hooks_.hookSource_ >> props.registration_ >> props.reserved_ >> props.docFlags_ >> props.helpId_ >>
      props.htmlHelpId_;
  store >> persistent_label{"QVTDataDoc"};
}
