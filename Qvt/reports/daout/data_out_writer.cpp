#include "Qvt/reports/daout/data_out_writer.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "Qvt/reports/daout/data_out_values.h"
#include "Qvtcom/base/byte_order.h"
#include "Qvtdb/files/file_functions.h"
#include "Qvtdb/files/file_handle.h"
#include "platform/files/replace_file.h"
#include "platform/text/codepage.h"

namespace {

constexpr std::int32_t kDBaseBlock = 32;

// The day, month and year of a "%d.%m.%Y" text; 0 for parts that are missing.
std::array<int, 3> DayMonthYear(const std::string& date) {
  std::array<int, 3> parts{0, 0, 0};
  int part = 0;
  for (const char c : date) {
    if (c == '.') {
      if (++part > 2) break;
    } else if (c >= '0' && c <= '9') {
      parts[static_cast<std::size_t>(part)] = parts[static_cast<std::size_t>(part)] * 10 + (c - '0');
    }
  }
  return parts;
}

}  // namespace

DataOutSource::~DataOutSource() = default;

DataOutWriter::DataOutWriter(DataOutSource& source, int kind, int fieldCount,
                             const std::vector<OutputFieldEntry>* fields, std::string workingDate)
    : source_(source), kind_(kind), fieldCount_(fieldCount), fields_(fields), workingDate_(std::move(workingDate)) {
  // A list shorter than its count names no field for the missing entries.
  if (fieldCount_ >= 0 && fields_ == nullptr) fieldCount_ = 0;
}

DataOutWriter::~DataOutWriter() {
  try {
    CloseOutput();
  } catch (const QVTError&) {
    // The owner closes explicitly to hear of a failure; here the file only must not leak.
  }
}

void DataOutWriter::OpenOutput(const std::string& name) {
  CloseOutput();
  auto replacement = std::make_unique<platform::FileReplacement>();
  if (const platform::FileStatus status = replacement->Begin(name); !status.ok()) {
    throw QVTError(("Kann Ausgabedatei " + name + " nicht anlegen: " +
                    platform::FromUtf8(platform::CodePage::k1252, status.text()))
                       .c_str());
  }
  auto file = std::make_unique<FileHandle>();
  // The file layer takes 1252 names; the new file's name is the system's. The new file is
  // this writer's alone; the replacement holds it open too, so no deny mode. Unbuffered:
  // the writer's own buffer is the file's buffer.
  file->Open(platform::FromUtf8(platform::CodePage::k1252, replacement->new_file()).c_str(),
             FileHandle::kShareDenyNone, 0);
  file_ = std::move(file);
  replacement_ = std::move(replacement);
  name_ = name;
  recordCount_ = 0;
  used_ = 0;
  written_ = 0;
  hinted_ = 0;
  failure_.reset();
  // Room for a write and the record that crosses its end.
  buffer_.resize(std::max(buffer_.size(), 2 * static_cast<std::size_t>(kWriteSize)));
  texts_ = TextsOfKind(kind_);
  SetFrames();
  headerLength_ = 0;
  recordLength_ = 0;
  dbaseWidths_.clear();
  try {
    switch (kind_) {
      case kDataOutText:
        Put("GA\r\n" + std::to_string(FieldCount()) + "\r\n");
        break;
      case kDataOutDif:
        WriteDifHeader();
        WriteTitleRow();
        break;
      case kDataOutWord:
        WriteTitleRow();
        break;
      case kDataOutDBase:
        WriteDBaseDescriptors();
        break;
      default:
        break;
    }
  } catch (const DataOutError&) {
    CloseOutput();
    throw;
  }
}

void DataOutWriter::WriteDifHeader() {
  Put("TABLE\r\n0,1\r\n\"DIF EXPORT\"\r\nVECTORS\r\n0," + std::to_string(FieldCount()) +
      "\r\n\"\"\r\nDATA\r\n0,0\r\n\"\"\r\n");
}

void DataOutWriter::WriteTitleRow() {
  if (kind_ != kDataOutDif && kind_ != kDataOutWord) return;
  constexpr int kText = static_cast<int>(ValueFrame::kText);
  Put(recordStart_);
  const int count = FieldCount();
  for (int i = 1; i <= count; ++i) {
    std::string cell = texts_.prefix[kText].value_or("") + "Feld_" + std::to_string(i) +
                       texts_.suffix[kText].value_or("");
    cell += (i < count ? texts_.fieldSeparator : texts_.lastFieldEnd).value_or("");
    Put(cell);
  }
  Put(recordEnd_);
}

void DataOutWriter::WriteDBaseDescriptors() {
  std::vector<unsigned char> header(kDBaseBlock, 0);  // written over at the close
  headerLength_ = kDBaseBlock;
  const int count = FieldCount();
  for (int i = 1; i <= count; ++i) {
    const DataOutField* field = FieldAt(i);
    const DBaseColumn column = field ? DBaseColumnOf(field->typeCode, field->length) : DBaseColumn{};
    dbaseWidths_.push_back(column.letter != 0 ? column.length : 0);
    // A class dBase has no type for (binary data) gets no descriptor: one without a type
    // letter makes readers refuse the whole table.
    if (column.letter == 0) continue;
    std::array<unsigned char, kDBaseBlock> descriptor{};
    qvtcom::PutFixedText(descriptor.data(), 10, DBaseFieldName(field->symbol));
    descriptor[10] = 0;
    descriptor[11] = static_cast<unsigned char>(column.letter);
    descriptor[16] = static_cast<unsigned char>(column.length);
    descriptor[17] = static_cast<unsigned char>(column.decimals);
    header.insert(header.end(), descriptor.begin(), descriptor.end());
    headerLength_ += kDBaseBlock;
    recordLength_ += column.length;
  }
  header.push_back(0x0D);
  ++headerLength_;
  ++recordLength_;  // the blank that starts each record
  Put(std::string(header.begin(), header.end()));
}

void DataOutWriter::SetFrames() {
  const auto view = [](const std::optional<std::string>& text) {
    return text ? std::string_view(*text) : std::string_view();
  };
  recordStart_ = view(texts_.recordStart);
  recordEnd_ = view(texts_.recordEnd);
  for (std::size_t frame = 0; frame < frames_.size(); ++frame) {
    frames_[frame].prefix = dataout::Piece(view(texts_.prefix[frame]));
    const std::string suffix(view(texts_.suffix[frame]));
    frames_[frame].closing[0] = dataout::Piece(suffix + std::string(view(texts_.fieldSeparator)));
    frames_[frame].closing[1] = dataout::Piece(suffix + std::string(view(texts_.lastFieldEnd)));
    // A value after an opening quote has its own quotes doubled (see dataout::PutQuoted).
    frames_[frame].quoted = !frames_[frame].prefix.text.empty() && frames_[frame].prefix.text.back() == '"';
  }
  toCp850_ = dataout::Cp850Table();
}

void DataOutWriter::FormatField(const DataOutField& field, bool last) {
  const fieldtype type = EnumType(field.typeCode);
  const Frame& frame = frames_[static_cast<std::size_t>(dataout::FrameIndex(type))];
  const dataout::Piece& closing = frame.closing[last ? 1 : 0];
  const int width = field.textLine ? 0 : field.length;
  char* const start = Room(frame.prefix.size() + dataout::MaxValueBytes(field.text.size(), width) +
                           closing.size() + dataout::kPieceRoom);
  char* out = dataout::PutPiece(start, frame.prefix);
  out = dataout::PutValue(out, kind_, field.text, type, width, frame.quoted);
  out = dataout::PutPiece(out, closing);
  used_ += static_cast<std::size_t>(out - start);
}

void DataOutWriter::FormatDBaseField(const DataOutField* field, std::size_t width) {
  // Every value fills the width its descriptor declares, a text line's text too.
  char* const start = Room(std::max<std::size_t>(width, 8));
  char* const end = field != nullptr
                        ? dataout::PutDBaseValue(start, field->text, EnumType(field->typeCode),
                                                 static_cast<int>(width), toCp850_)
                        : start;
  const std::size_t written = static_cast<std::size_t>(end - start);
  if (written < width) dataout::PutBlanks(end, width - written);
  used_ += width;
}

void DataOutWriter::WriteOutputRecord() {
  if (file_ == nullptr) return;
  Append(recordStart_);
  const int count = FieldCount();
  const bool rivoAll = kind_ == kDataOutRivo && fieldCount_ < 0;
  static const DataOutField kNoField;
  for (int k = 1; k <= count; ++k) {
    const DataOutField* field = FieldAt(k);
    if (rivoAll && field != nullptr && field->notStored) continue;
    if (kind_ == kDataOutDBase) {
      const std::size_t width = static_cast<std::size_t>(dbaseWidths_[static_cast<std::size_t>(k - 1)]);
      if (width != 0) FormatDBaseField(field, width);
      continue;
    }
    FormatField(field != nullptr ? *field : kNoField, k == count);
  }
  if (rivoAll) AppendPositionRecords();
  Append(recordEnd_);
  if (used_ >= static_cast<std::size_t>(kWriteSize)) Drain(false);
  ++recordCount_;
}

void DataOutWriter::AppendPositionRecords() {
  for (const RivoPosition& position : source_.PositionRecords()) {
    Append(position.textLine ? "*text*\r\n" : "*faktu*\r\n");
    for (const std::string& value : position.values) {
      Append(value);
      Append("\r\n");
    }
  }
}

void DataOutWriter::WriteDBaseHeader() {
  std::array<unsigned char, kDBaseBlock> header{};
  const std::array<int, 3> date = DayMonthYear(workingDate_);
  header[0] = 3;
  header[1] = static_cast<unsigned char>(date[2] >= 1900 ? date[2] - 1900 : 0);
  header[2] = static_cast<unsigned char>(date[1]);
  header[3] = static_cast<unsigned char>(date[0]);
  qvtcom::PutU32(header.data() + 4, static_cast<std::uint32_t>(recordCount_));
  qvtcom::PutU16(header.data() + 8, static_cast<std::uint16_t>(headerLength_));
  qvtcom::PutU16(header.data() + 10, static_cast<std::uint16_t>(recordLength_));
  file_->FWrite(header.data(), kDBaseBlock, 0);
}

void DataOutWriter::CloseOutput() {
  if (file_ == nullptr) return;
  std::optional<DataOutError> failure;
  try {
    if (kind_ == kDataOutDif) Put("-1,0\r\nEOD\r\n");
    if (kind_ == kDataOutDBase) Put("\x1A");  // the end-of-file mark dBase readers look for
    Drain(true);
    if (kind_ == kDataOutDBase) WriteDBaseHeader();
    file_->Close();
  } catch (const DataOutError& error) {
    failure = error;
  } catch (const QVTError& error) {
    failure = Failure(error);
  }
  if (failure) {
    try {
      file_->Close();
    } catch (const QVTError&) {
      // Already reported: the write before failed the same way.
    }
  }
  file_.reset();
  std::unique_ptr<platform::FileReplacement> replacement = std::move(replacement_);
  if (!failure && replacement != nullptr) {
    if (const platform::FileStatus status = replacement->Commit(); !status.ok()) {
      failure = DataOutError("Fehler beim Schreiben der Ausgabedatei " + name_ + ": " +
                             platform::FromUtf8(platform::CodePage::k1252, status.text()));
    }
  }
  // Without a commit the replacement deletes the new file: the old one stays.
  replacement.reset();
  if (failure) throw *failure;
}

void DataOutWriter::Put(std::string_view bytes) {
  Append(bytes);
  if (used_ >= static_cast<std::size_t>(kWriteSize)) Drain(false);
}

void DataOutWriter::Drain(bool all) {
  if (failure_) throw *failure_;
  const std::size_t n = all ? used_ : used_ - used_ % static_cast<std::size_t>(kWriteSize);
  if (n == 0) return;
  try {
    // The new file is this writer's own under a name nobody else knows, so no other open
    // can hold a lock on its bytes: each write goes without asking the system for locks
    // first (a call per write, a tenth of the write's own time here).
    file_->FWriteAppended(buffer_.data(), static_cast<int>(n), written_);
  } catch (const QVTError& error) {
    used_ = 0;
    failure_ = Failure(error);
    throw *failure_;
  }
  used_ -= n;
  if (used_ > 0) std::memmove(buffer_.data(), buffer_.data() + n, used_);
  written_ += static_cast<std::int64_t>(n);
  if (written_ - hinted_ >= kWriteBehind) {
    file_->StartWriteBack(hinted_, written_ - hinted_);
    hinted_ = written_;
  }
}

DataOutError DataOutWriter::Failure(const QVTError& error) const {
  return DataOutError("Fehler beim Schreiben der Ausgabedatei " + name_ + ": " + error.ErrorText().GetData());
}
