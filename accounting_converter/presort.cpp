// The presort. A block is sorted by the numeric value of its sort field, compared as
// decimal numbers. Its lines are kept in line buffers of the engine in slots of a fixed
// size, a line in as many consecutive slots as it needs; a full line buffer is followed by
// another one, so no block is too large and no line too long. Only each line's key, first
// slot and length stay in memory.
#include "accounting_converter/presort.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "Qvtdb/records/big_buf.h"
#include "accounting_converter/booking_reader.h"
#include "accounting_converter/converter_error.h"
#include "accounting_converter/text_rules.h"
#include "platform/files/file.h"
#include "platform/files/replace_file.h"

namespace zorb {
namespace {

constexpr int kPresortSlotBytes = 256;
constexpr int kPresortSlotsPerBuffer = 65536;
constexpr int kPresortCacheBuffers = 16;
constexpr std::size_t kWorkFileChunk = 1 << 16;

struct StoredLine {
  double key;
  std::int64_t first_slot;  // from 0 over all line buffers
  std::size_t length;
};

// The lines of one block, in slots of the engine's line buffers.
class PresortBlock {
 public:
  void Add(double key, std::string_view line) {
    lines_.push_back(StoredLine{key, next_slot_, line.size()});
    for (std::size_t at = 0; at < line.size(); at += kPresortSlotBytes) {
      const std::size_t n = std::min<std::size_t>(kPresortSlotBytes, line.size() - at);
      std::memcpy(slot_, line.data() + at, n);
      Buffer(next_slot_).Write(LineOf(next_slot_));
      ++next_slot_;
    }
  }

  // Hands the lines over sorted by key (equal keys in their order) and empties the block.
  void WriteSorted(const std::function<void(std::string_view)>& write_line) {
    std::stable_sort(lines_.begin(), lines_.end(),
                     [](const StoredLine& a, const StoredLine& b) { return a.key < b.key; });
    for (const StoredLine& stored : lines_) {
      text_.clear();
      for (std::int64_t slot = stored.first_slot; text_.size() < stored.length; ++slot) {
        Buffer(slot).Read(LineOf(slot));
        text_.append(slot_, std::min<std::size_t>(kPresortSlotBytes, stored.length - text_.size()));
      }
      write_line(text_);
    }
    lines_.clear();
    next_slot_ = 0;
    for (auto& buffer : buffers_) buffer->Clear();
  }

  static int LineOf(std::int64_t slot) { return static_cast<int>(slot % kPresortSlotsPerBuffer) + 1; }

  BigBuf& Buffer(std::int64_t slot) {
    const auto index = static_cast<std::size_t>(slot / kPresortSlotsPerBuffer);
    while (buffers_.size() <= index) {
      buffers_.push_back(std::make_unique<BigBuf>(slot_, kPresortSlotBytes, kPresortSlotsPerBuffer + 1,
                                                  kPresortCacheBuffers));
    }
    return *buffers_[index];
  }

  char slot_[kPresortSlotBytes] = {};
  std::vector<std::unique_ptr<BigBuf>> buffers_;
  std::vector<StoredLine> lines_;
  std::int64_t next_slot_ = 0;
  std::string text_;
};

}  // namespace

void PresortLines(const std::function<bool(std::string_view*)>& next_line, int sort_field,
                  const std::function<void(std::string_view)>& write_line, const std::function<void()>& block_end) {
  PresortBlock block;
  std::string_view line;
  while (next_line(&line)) {
    BookingGroup group;
    if (FindGroup(line, kBlockEndField, &group)) {
      if (block_end) block_end();
      block.WriteSorted(write_line);
      write_line(line);
      continue;
    }
    if (!FindGroup(line, sort_field, &group)) throw ConverterError("Sortierfeld fehlt");
    block.Add(NumberOf(group.value), line);
  }
  block.WriteSorted(write_line);
}

std::string PresortBookings(std::string_view bytes, int sort_field, const std::function<void(int)>& progress) {
  std::string out;
  out.reserve(bytes.size() + 2);
  std::size_t pos = 0;
  const auto next_line = [&](std::string_view* line) {
    if (pos >= bytes.size()) return false;
    std::size_t end = bytes.find("\r\n", pos);
    if (end == std::string_view::npos) end = bytes.size();
    *line = bytes.substr(pos, end - pos);
    pos = std::min(bytes.size(), end + 2);
    return true;
  };
  const auto write_line = [&](std::string_view line) {
    out.append(line);
    out.append("\r\n");
  };
  const auto block_end = [&] {
    if (progress) progress(static_cast<int>(pos * 100 / bytes.size()));
  };
  PresortLines(next_line, sort_field, write_line, block_end);
  return out;
}

struct PresortWorkFile::State {
  platform::File file;
  std::string shown;
  std::string pending;
  std::int64_t at = 0;
};

PresortWorkFile::PresortWorkFile(const std::string& native_path) : state_(std::make_unique<State>()) {
  platform::OpenOptions options;
  options.write = true;
  options.create = true;
  options.truncate = true;
  state_->shown = native_path;
  if (!state_->file.Open(native_path, options).ok())
    throw ConverterError(Text1252("Fehler beim öffnen Outputdatei ") + native_path);
}

PresortWorkFile::~PresortWorkFile() = default;

void PresortWorkFile::WriteLine(std::string_view line) {
  state_->pending.append(line);
  state_->pending.append("\r\n");
  if (state_->pending.size() >= kWorkFileChunk) Flush();
}

void PresortWorkFile::Flush() {
  if (!state_->file.WriteAt(state_->at, state_->pending.data(), state_->pending.size()).ok())
    throw ConverterError(Text1252("Fehler beim öffnen Outputdatei ") + state_->shown);
  state_->at += static_cast<std::int64_t>(state_->pending.size());
  state_->pending.clear();
}

void PresortWorkFile::Close() {
  Flush();
  if (!state_->file.Close().ok()) throw ConverterError(Text1252("Fehler beim öffnen Outputdatei ") + state_->shown);
}

void ReplaceBookingFile(const std::string& work_native, const std::string& booking_native) {
  const platform::FileStatus status = platform::ReplaceFile(work_native, booking_native);
  if (!status.ok()) throw ConverterError(status.text());
}

}  // namespace zorb
