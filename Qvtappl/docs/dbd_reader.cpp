// Decoding of ".DBD" descriptors. The walk keeps the reader's one piece of state, the
// selected record type, as the per-field blocks depend on it. Every count read from the
// file is checked against the bytes that must back it before anything is allocated, and
// every block must be at least as long as its header, so the walk always advances.
#include "Qvtappl/docs/dbd_reader.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Qvtappl/docs/dbd_format.h"
#include "Qvtcom/base/byte_order.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/files/file_handle.h"

namespace {

// Turns the raw bytes of a descriptor into a DbdDescriptor. LoadDbd fetches the file into memory
// and hands the bytes to ParseDbd, which runs a DbdParser over them once. Parse steps from block
// to block, records where the current block and its payload lie, and passes each tag to a handler
// that fills result_. Order in the file matters: the head supplies the counts that the file name,
// key and group blocks rely on, and a record-type block decides which fields later blocks fill.
// Errors leave as QVTError, so a half-filled result never reaches the caller.
constexpr char kDbdInvalid[] = "Ungueltiges DBD-File";

class DbdParser {
 public:
  DbdParser(std::string_view bytes, const CString& fileName)
      : data_(reinterpret_cast<const unsigned char*>(bytes.data())),
        size_(bytes.size()),
        fileName_(fileName) {}

  DbdDescriptor Parse() {
    // The size test must come first, since Int reads without checking bounds.
    if (size_ < dbd::kHeaderSize || Int(0) != dbd::kTagFileHeader) throw QVTError(kDbdInvalid);
    std::size_t at = 0;
    for (bool first = true;; first = false) {
      // Padding can carry at one past the data: in a file of 141 bytes, a block at 40 with length
      // 101 moves at to 142. Testing at > size_ first keeps the unsigned subtraction from wrapping
      // to a huge value.
      if (at > size_ || size_ - at < dbd::kHeaderSize)
        Fail(at, "Block ohne Ende (kein Endblock)");
      const std::int32_t tag = Int(at + dbd::kHeaderTag);
      const std::int32_t length = Int(at + dbd::kHeaderLength);
      // Compared as signed numbers, so that a negative length is refused here and the casts to
      // size_t below are exact.
      if (length < static_cast<std::int32_t>(dbd::kHeaderSize))
        Fail(at, "Blocklaenge " + std::to_string(length));
      if (static_cast<std::size_t>(length) > size_ - at)
        Fail(at, "Blocklaenge " + std::to_string(length) + " reicht ueber das Dateiende");
      // Only an end block leaves the loop normally; bytes behind it are not looked at. The keys
      // are checked here because only now can no further block change the field counts.
      if (!first && tag == dbd::kTagEnd) {
        block_ = at;
        CheckKeysStillInTheirRecordType();
        break;
      }
      block_ = at;
      payload_ = at + dbd::kHeaderSize;
      payloadSize_ = static_cast<std::size_t>(length) - dbd::kHeaderSize;
      // The first block is the file header, already recognised by its tag, so its payload is
      // skipped.
      if (!first) Block(tag);
      // Blocks start at even offsets: length 21 advances by 22, length 22 by 22.
      at += static_cast<std::size_t>(length) + (static_cast<std::size_t>(length) & 1);
    }
    // Moves the result out of the parser, so Parse can be called only once per object.
    return std::move(result_);
  }

 private:
  // Because this never returns, callers may use a value right after the check that guards it.
  // Handlers pass block_, so the position they report is the start of the block, not the faulty
  // value.
  [[noreturn]] void Fail(std::size_t at, const std::string& what) const {
    const std::string text = std::string(kDbdInvalid) + " " + fileName_ + ": " + what +
                             " (Position " + std::to_string(at) + ")";
    throw QVTError(text.c_str());
  }

  std::int32_t Int(std::size_t at) const { return qvtcom::GetI32(data_ + at); }
  // A 32-bit value at a payload offset that the caller has checked.
  std::int32_t PayloadInt(std::size_t offset) const { return Int(payload_ + offset); }

  void RequirePayload(std::size_t bytes, const char* what) const {
    if (payloadSize_ < bytes) Fail(block_, std::string(what) + ": Block zu kurz");
  }

  // A count of entries of entrySize bytes each that the file must be able to hold.
  std::int32_t Count(std::int32_t count, std::size_t entrySize, const char* what) const {
    // Dividing avoids an overflow that count * entrySize could have. With 1000 bytes and entries
    // of 8, up to 125 pass. This bounds allocations by the whole file only; whether the entries
    // fit their block is settled by RequirePayload or by Texts.
    if (count < 0 || static_cast<std::size_t>(count) > size_ / entrySize)
      Fail(block_, std::string(what) + " " + std::to_string(count) + " passt nicht zur Datei");
    return count;
  }

  // count texts from the start of the payload.
  std::vector<CString> Texts(std::int32_t count, const char* what) const {
    std::vector<CString> texts;
    std::size_t offset = 0;
    for (std::int32_t i = 0; i < count; ++i) {
      const char* start = reinterpret_cast<const char*>(data_ + payload_ + offset);
      // The search stops at the end of the payload, so a text cannot run into the next block. For
      // the payload "AB", null, "C", null, the offsets go 0, 3, 5; a third text would search zero
      // bytes and fail. An empty text still takes its one null byte.
      const void* end = std::memchr(start, '\0', payloadSize_ - offset);
      if (end == nullptr)
        Fail(block_, std::string(what) + ": Text " + std::to_string(i + 1) + " von " +
                         std::to_string(count) + " fehlt");
      const auto length = static_cast<std::size_t>(static_cast<const char*>(end) - start);
      texts.emplace_back(start, length);
      offset += length + 1;
    }
    return texts;
  }

  // Needs current_ to be a valid index, which RecordType ensures by checking the type before
  // storing it. Until such a block arrives, record type 0 is selected.
  std::vector<DbdField>& Fields() { return result_.recordTypes[static_cast<std::size_t>(current_)]; }

  void Block(std::int32_t tag) {
    switch (tag) {
      case dbd::kTagHead:
        Head();
        break;
      case dbd::kTagFileNames:
        // Takes as many names as the head announced; without a preceding head the count is 0 and
        // the list stays empty.
        result_.fileNames = Texts(result_.fileCount, "Dateinamen");
        break;
      case dbd::kTagKeys:
        Keys();
        break;
      case dbd::kTagFieldNumbers:
        FieldNumbers();
        break;
      case dbd::kTagLabels:
        FieldTexts(&DbdField::label, "Bezeichnungen");
        break;
      case dbd::kTagFormulas:
        FieldTexts(&DbdField::formula, "Formeln");
        break;
      case dbd::kTagPlausibility:
        FieldTexts(&DbdField::plausibility, "Plausibilitaeten");
        break;
      case dbd::kTagGroups:
        Groups();
        break;
      case dbd::kTagExtras:
        Extras();
        break;
      case dbd::kTagSymbols:
        FieldTexts(&DbdField::symbol, "Symbole");
        result_.symbolsFlag = true;
        break;
      case dbd::kTagRecordType:
        RecordType();
        break;
      case dbd::kTagDefinitionTypes:
        FieldTexts(&DbdField::definitionType, "Feldtypen");
        break;
      case dbd::kTagDeclarations:
        Declarations();
        break;
      default:
        break;  // a block this reader does not use
    }
  }

  void Head() {
    RequirePayload(dbd::kHeadSize, "Kopf");
    const auto flags = static_cast<std::uint32_t>(PayloadInt(dbd::kHeadFlags));
    const char* title = reinterpret_cast<const char*>(data_ + payload_ + dbd::kHeadTitle);
    const void* titleEnd = std::memchr(title, '\0', payloadSize_ - dbd::kHeadTitle);
    if (titleEnd == nullptr) Fail(block_, "Kopf: Titel ohne Ende");
    result_.headRead = true;
    result_.title.assign(title, static_cast<const char*>(titleEnd));
    result_.fileCount = Count(PayloadInt(dbd::kHeadFileCount), 1, "Dateianzahl");
    // A head that gives 0 files still stands for one, so the file name block must then hold one
    // name.
    if (result_.fileCount == 0) result_.fileCount = 1;
    result_.keyCount = Count(PayloadInt(dbd::kHeadKeyCount), dbd::kKeyEntrySize, "Schluesselanzahl");
    const std::int32_t fieldCount = Count(PayloadInt(dbd::kHeadFieldCount), dbd::kFieldEntrySize, "Felderanzahl");
    // The head sizes record type 0 whatever type is selected; other types get their fields from
    // RecordType.
    result_.recordTypes[0].resize(static_cast<std::size_t>(fieldCount));
    result_.recordLength = PayloadInt(dbd::kHeadRecordLength);
    result_.groupCount = Count(PayloadInt(dbd::kHeadGroupCount), dbd::kGroupEntrySize, "Gruppenanzahl");
    if (result_.groupCount > kDbdMaxGroups)
      Fail(block_, "Gruppenanzahl " + std::to_string(result_.groupCount) + " ueber " +
                       std::to_string(kDbdMaxGroups));
    result_.descriptorFlag = (flags & dbd::kHeadDescriptorFlag) != 0;
    result_.fileType = static_cast<std::int32_t>(flags & dbd::kHeadFileTypeBits);
    result_.headFlag = (flags & dbd::kHeadReturnedFlag) != 0;
    // The screen size is not read from the descriptor; every head yields these fixed values.
    result_.screenColumns = 80;
    result_.screenRows = 24;
  }

  void Keys() {
    const auto count = static_cast<std::size_t>(result_.keyCount);
    // The product cannot overflow, as Head limited keyCount to the number of entries the file can
    // hold.
    RequirePayload(count * dbd::kKeyEntrySize, "Schluessel");
    const auto fieldCount = static_cast<std::int32_t>(Fields().size());
    std::vector<std::int32_t> keys;
    for (std::size_t i = 0; i < count; ++i) {
      const std::int32_t index = PayloadInt(i * dbd::kKeyEntrySize);
      // Field indexes count from 1 and 0 means no field, so fieldCount itself is valid: with 5
      // fields, 0 to 5 pass and 6 fails.
      if (index < 0 || index > fieldCount)
        Fail(block_, "Schluessel " + std::to_string(i + 1) + ": Feld " + std::to_string(index) +
                         " nicht in Satzart " + std::to_string(current_));
      keys.push_back(index);
    }
    result_.keysRead = true;
    // Remembered because current_ may have moved on when the end block triggers the second check.
    result_.keyRecordType = current_;
    result_.keyFields = std::move(keys);
  }

  // A later record-type block may have replaced the fields that the keys point at.
  void CheckKeysStillInTheirRecordType() const {
    // If a key names field 7 of a type with 9 fields and a later block redefines that type with 5,
    // the key passed in Keys but fails here. Negative indexes were already refused there.
    const auto fieldCount =
        static_cast<std::int32_t>(result_.recordTypes[static_cast<std::size_t>(result_.keyRecordType)].size());
    for (std::size_t i = 0; i < result_.keyFields.size(); ++i) {
      if (result_.keyFields[i] > fieldCount)
        Fail(block_, "Schluessel " + std::to_string(i + 1) + ": Feld " +
                         std::to_string(result_.keyFields[i]) + " nicht in Satzart " +
                         std::to_string(result_.keyRecordType));
    }
  }

  void FieldNumbers() {
    std::vector<DbdField>& fields = Fields();
    RequirePayload(fields.size() * dbd::kFieldEntrySize, "Felder");
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const std::size_t entry = i * dbd::kFieldEntrySize;
      const std::int32_t length = PayloadInt(entry + dbd::kFieldLength);
      if (length < 0) Fail(block_, "Feld " + std::to_string(i + 1) + ": Laenge " + std::to_string(length));
      // A field longer than the record would run past every record buffer.
      if (result_.recordLength > 0 && length > result_.recordLength)
        Fail(block_, "Feld " + std::to_string(i + 1) + ": Laenge " + std::to_string(length) +
                         " groesser als die Satzlaenge " + std::to_string(result_.recordLength));
      DbdField& field = fields[i];
      field.length = length;
      field.type = PayloadInt(entry + dbd::kFieldType);
      field.flags = static_cast<std::uint32_t>(PayloadInt(entry + dbd::kFieldFlags));
      field.row = PayloadInt(entry + dbd::kFieldRow);
      field.column = PayloadInt(entry + dbd::kFieldColumn);
      field.reference = PayloadInt(entry + dbd::kFieldReference);
      field.referencedField = PayloadInt(entry + dbd::kFieldReferencedField);
    }
  }

  void FieldTexts(CString DbdField::*member, const char* what) {
    std::vector<DbdField>& fields = Fields();
    // One text per field of the selected record type is required, empty ones included. All are
    // read before the first is stored.
    std::vector<CString> texts = Texts(static_cast<std::int32_t>(fields.size()), what);
    for (std::size_t i = 0; i < fields.size(); ++i) fields[i].*member = std::move(texts[i]);
  }

  void Groups() {
    const auto count = static_cast<std::size_t>(result_.groupCount);
    RequirePayload(count * dbd::kGroupEntrySize, "Gruppen");
    // Cleared so that a repeated group block replaces the earlier one instead of adding to it.
    result_.groupStarts.clear();
    result_.groupValues.clear();
    for (std::size_t i = 0; i < count; ++i) {
      result_.groupStarts.push_back(PayloadInt(i * dbd::kGroupEntrySize));
      result_.groupValues.push_back(PayloadInt(i * dbd::kGroupEntrySize + 4));
    }
    // The closing entry lets the last group's end be found like the others': with 12 fields it is
    // 13. It counts the fields of the record type selected at this point.
    result_.groupStarts.push_back(static_cast<std::int32_t>(Fields().size()) + 1);
  }

  void Extras() {
    RequirePayload(dbd::kExtrasSize, "Zusatzwerte");
    result_.extrasRead = true;
    result_.changeLevel = PayloadInt(dbd::kExtrasChangeLevel);
    result_.deleteLevel = PayloadInt(dbd::kExtrasDeleteLevel);
    result_.enterLevel = PayloadInt(dbd::kExtrasEnterLevel);
    result_.keyNumber = PayloadInt(dbd::kExtrasKeyNumber);
    result_.mainKeys = PayloadInt(dbd::kExtrasMainKeys);
    result_.mainMaskA = PayloadInt(dbd::kExtrasMainMaskA);
    result_.mainMaskB = PayloadInt(dbd::kExtrasMainMaskB);
    result_.descriptorA = PayloadInt(dbd::kExtrasDescriptorA);
    result_.descriptorB = PayloadInt(dbd::kExtrasDescriptorB);
  }

  void RecordType() {
    RequirePayload(dbd::kRecordTypeSize, "Satzart");
    const std::int32_t type = PayloadInt(0);
    if (type < 0 || type >= dbd::kRecordTypes) Fail(block_, "Invalid Record Type " + std::to_string(type));
    const std::int32_t count = Count(PayloadInt(4), dbd::kFieldEntrySize, "Felderanzahl");
    current_ = type;
    // Old fields of this type are dropped, even when the same type is selected again, so its
    // numbers and texts must follow this block.
    Fields().assign(static_cast<std::size_t>(count), DbdField{});
    if (type != 0) result_.recordTypeCount = 1;
  }

  void Declarations() {
    // The count stands in the block's header, which Parse has already checked to lie within the
    // data. Further declaration blocks append to the text.
    const std::int32_t count = Count(Int(block_ + dbd::kHeaderEntryCount), 1, "Deklarationen");
    for (const CString& name : Texts(count, "Deklarationen"))
      result_.declarations += "\r\nEXTERN DBFIELD " + name + ";";
  }

  const unsigned char* data_;
  std::size_t size_;
  CString fileName_;
  std::size_t block_ = 0;
  std::size_t payload_ = 0;
  std::size_t payloadSize_ = 0;
  std::int32_t current_ = 0;
  DbdDescriptor result_;
};

}  // namespace

CString DbdDescriptor::SecondFileName() const {
  return fileNames.size() >= 2 ? fileNames[1] : CString();
}

DbdDescriptor ParseDbd(std::string_view bytes, const CString& fileName) {
  return DbdParser(bytes, fileName).Parse();
}

DbdDescriptor LoadDbd(FileHandle& file, const char* fileName, std::int32_t* length) {
  char* block = nullptr;
  int size = 0;
  try {
    block = file.BLoad(fileName, &size);
  } catch (const QVTError&) {
    // Replaces the loader's own error text with one that names the descriptor.
    throw QVTError(("Kann Descriptorfile " + std::string(fileName) + " nicht laden").c_str());
  }
  // Set before decoding, so the caller has the length even if ParseDbd throws.
  if (length != nullptr) *length = size;
  try {
    DbdDescriptor descriptor = ParseDbd(std::string_view(block, static_cast<std::size_t>(size)), fileName);
    // The descriptor no longer refers to the block once decoded, so it can be released before
    // returning; the catch below releases it when decoding fails.
    FileHandle::BUnload(block);
    return descriptor;
  } catch (...) {
    FileHandle::BUnload(block);
    throw;
  }
}
