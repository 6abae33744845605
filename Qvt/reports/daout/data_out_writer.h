// DataOutWriter: writes the records of a data output run into a file of one of the nine
// kinds (data_out_kinds.h): opens it with the kind's header, writes one output record per
// call, and closes it with the kind's trailer, a dBase table's header written over its
// placeholder at the start. Records are formatted straight into the writer's own buffer
// (room made once per field for its longest form), which goes to the file through an
// unbuffered FileHandle in writes of 64 KiB (eight whole blocks of the file buffer's 8192
// bytes): one copy of each byte, and an eighth of the calls a file buffer of 8192 bytes
// makes, which matters where a system call is dear. Every 2 MiB written are started on
// their way to the disk, so that the sync before the file takes its place finds little left.
//
// The file is written as a new file beside the old one, which it replaces only when it
// has been closed complete: a write that fails (a full disk) raises DataOutError naming
// the file, the new file goes and the old one stays, and the caller ends the run as
// failed; a killed run leaves the old file as well.
//
// Threads: opened and closed on one thread, records written on another (the loop); never
// two at once.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Qvt/reports/daout/data_out_kinds.h"
#include "Qvt/reports/daout/data_out_source.h"
#include "Qvt/reports/daout/data_out_values.h"
#include "Qvt/reports/daout/export.h"
#include "Qvt/reports/output_field_entry.h"
#include "Qvtcom/store/qvterror.h"

class FileHandle;
namespace platform {
class FileReplacement;
}

class DATAOUT_API DataOutError : public QVTError {
 public:
  explicit DataOutError(const std::string& text) : QVTError(text.c_str()) {}
};

class DATAOUT_API DataOutWriter {
 public:
  // The file buffer the kinds are written with; the writer gathers kWriteSize, whole
  // buffers of it, before each write.
  static constexpr int kBufferSize = 8192;
  static constexpr int kWriteSize = 8 * kBufferSize;
  // How much is written before it is started on its way to the disk. Each start may wait
  // while the disk's queue is full of other programs' writes: few large ones wait less
  // often than many small ones, and the sync at the end still finds little left.
  static constexpr std::int64_t kWriteBehind = 1 << 21;

  // fieldCount -1: every field of the mask; else fields[1..fieldCount] give the field
  // numbers (fields[0] is the list's header). The source and the list must outlive the
  // writer. workingDate ("%d.%m.%Y") dates a dBase table.
  DataOutWriter(DataOutSource& source, int kind, int fieldCount, const std::vector<OutputFieldEntry>* fields,
                std::string workingDate);
  ~DataOutWriter();
  DataOutWriter(const DataOutWriter&) = delete;
  DataOutWriter& operator=(const DataOutWriter&) = delete;

  // Begins the new file for `name` (1252, a system path) and writes the kind's header.
  // Raises QVTError from the file layer when it cannot be made or opened.
  void OpenOutput(const std::string& name);
  // The row "Feld_1" ... "Feld_n" that DIF and Word files begin with.
  void WriteTitleRow();
  // One record of the fields' current texts.
  void WriteOutputRecord();
  // The kind's trailer (DIF), the final header (dBase), then the file is closed and put
  // in the place of the old one. Closing a closed writer does nothing. Raises DataOutError
  // when the last bytes cannot be written or the file not put in place; the new file is
  // dropped then and the old one stays.
  void CloseOutput();

  bool IsOpen() const { return file_ != nullptr; }
  int Kind() const { return kind_; }
  int RecordCount() const { return recordCount_; }
  int FieldCount() const { return fieldCount_ < 0 ? source_.MaskFieldCount() : fieldCount_; }
  const std::string& FileName() const { return name_; }

 private:
  // The kind's texts around one class of values; absent texts are empty.
  struct Frame {
    dataout::Piece prefix;
    // The suffix and the field separator after it, for a field before the last and for
    // the last one: put as one piece.
    dataout::Piece closing[2];
    bool quoted = false;  // the value stands between double quotes
  };

  const DataOutField* FieldAt(int k) {
    if (fieldCount_ < 0) return source_.MaskField(k);
    if (static_cast<std::size_t>(k) >= fields_->size()) return nullptr;
    const int number = std::abs((*fields_)[static_cast<std::size_t>(k)].fieldNumber);
    return number == 0 ? nullptr : source_.FieldByNumber(number);
  }
  // Room for n more bytes of the record at used_.
  char* Room(std::size_t n) {
    if (used_ + n > buffer_.size()) buffer_.resize(std::max(2 * buffer_.size(), used_ + n));
    return buffer_.data() + used_;
  }
  void Append(std::string_view bytes) {
    dataout::PutBytes(Room(bytes.size()), bytes.data(), bytes.size());
    used_ += bytes.size();
  }
  // Adds bytes behind the records; whole writes of kWriteSize go to the file.
  void Put(std::string_view bytes);
  // Writes the whole kWriteSize stretches the buffer holds, or everything when `all`.
  void Drain(bool all);
  void SetFrames();
  void WriteDifHeader();
  void WriteDBaseDescriptors();
  void WriteDBaseHeader();
  void AppendPositionRecords();
  // The field's output (prefix, value, suffix, separator) into the record.
  void FormatField(const DataOutField& field, bool last);
  void FormatDBaseField(const DataOutField* field, std::size_t width);
  DataOutError Failure(const QVTError& error) const;

  DataOutSource& source_;
  int kind_;
  int fieldCount_;
  const std::vector<OutputFieldEntry>* fields_;
  std::string workingDate_;
  std::unique_ptr<FileHandle> file_;
  // The new file that CloseOutput puts in the place of name_.
  std::unique_ptr<platform::FileReplacement> replacement_;
  std::string name_;
  int recordCount_ = 0;
  DataOutTexts texts_;
  std::int32_t headerLength_ = 0;
  std::int32_t recordLength_ = 0;
  std::vector<int> dbaseWidths_;  // the declared width of field k - 1
  // The kind's texts as the records use them, viewing texts_.
  std::string_view recordStart_;
  std::string_view recordEnd_;
  std::array<Frame, 3> frames_;  // by ValueFrame
  const unsigned char* toCp850_ = nullptr;
  std::string buffer_;  // the bytes not yet written, in [0, used_); kept for its room
  std::size_t used_ = 0;
  std::int64_t written_ = 0;  // bytes in the file so far
  std::int64_t hinted_ = 0;   // bytes started on their way to the disk
  // A write that failed: the file misses bytes, so every later write and the close fail
  // the same way, and the new file never takes the old one's place.
  std::optional<DataOutError> failure_;
};
