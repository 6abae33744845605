// The input of an import: opening by kind (kind 6 reads the dBase head and places layout
// A's entries), reading record after record, choosing each record's layout and taking
// one raw value per layout entry. The bytes come from a ByteSource: the input file, or
// memory in tests and fuzzing. Errors are QVTErrors with the texts the import shows.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "maintenance/export.h"
#include "maintenance/import_description.h"
#include "platform/files/file.h"

namespace qvtserv {

// A raw value may hold at most this many characters.
inline constexpr std::size_t kMaxRawValue = 1022;

class QVTSERV_API ByteSource {
 public:
  virtual ~ByteSource();
  // Up to n bytes from the current position on; fewer only at the end.
  virtual std::size_t Read(char* dst, std::size_t n) = 0;
  virtual std::int64_t Size() const = 0;
};

class QVTSERV_API MemoryByteSource : public ByteSource {
 public:
  explicit MemoryByteSource(std::string bytes) : bytes_(std::move(bytes)) {}
  std::size_t Read(char* dst, std::size_t n) override;
  std::int64_t Size() const override { return static_cast<std::int64_t>(bytes_.size()); }

 private:
  std::string bytes_;
  std::size_t at_ = 0;
};

// Opens the file read-only; "Kann Eingabedatei %s nicht öffnen" when it cannot.
QVTSERV_API std::unique_ptr<ByteSource> OpenInputFile(const std::string& path);

class QVTSERV_API ImportInput {
 public:
  // Checks the description's kind ("Unbekannter Dateityp"), RECLEN of kind 3 and the
  // layouts of kinds 4 and 5; kind 6 reads the head, sets the description's RECLEN and
  // places layout A's entries. The description must outlive the input.
  ImportInput(ImportDescription& description, std::unique_ptr<ByteSource> source);
  ~ImportInput();
  ImportInput(const ImportInput&) = delete;
  ImportInput& operator=(const ImportInput&) = delete;

  // Reads the next record; false at the end of the input.
  bool NextRecord();
  // The record's layout, or null when none fits (or a dBase record is deleted).
  const ImportLayout* ChooseLayout() const;
  // One raw value per entry of the layout (empty for entries not taken from the input).
  // Throws the input errors naming the record and the entry.
  void TakeValues(const ImportLayout& layout, std::vector<std::string>* values) const;

  // Records read so far; the current record's number.
  long RecordNumber() const { return records_; }
  std::int64_t CharactersRead() const { return characters_; }
  std::int64_t Size() const { return size_; }

 private:
  bool ReadLine(std::string* line);
  bool ReadBytes(std::size_t n, std::string* bytes);
  bool FillBuffer();
  void PlaceDBaseFields();
  bool NextLineRecords(const ImportLayout& layout);
  void TakeDelimited(const ImportLayout& layout, std::vector<std::string>* values) const;
  [[noreturn]] void ThrowInputError(std::size_t entry) const;
  void CheckLength(const std::string& value, std::size_t entry) const;

  ImportDescription& description_;
  std::unique_ptr<ByteSource> source_;
  std::int64_t size_ = 0;
  std::vector<char> buffer_;  // read ahead from the source
  std::size_t bufferAt_ = 0;
  std::size_t bufferEnd_ = 0;
  bool sourceEnded_ = false;
  std::string record_;              // kinds 1, 2, 3, 6
  std::vector<std::string> lines_;  // kinds 4, 5
  long records_ = 0;
  std::int64_t characters_ = 0;
};

}  // namespace qvtserv
