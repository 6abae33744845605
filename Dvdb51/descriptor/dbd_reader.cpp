// read_dbd. The walk always advances (a record is at least its head long) and ends at the
// end record or with an error at the end of the data. The header record must come before
// the records whose counts it gives; the text areas are taken over after the chain, when
// the field count is known for certain.
#include "Dvdb51/descriptor/dbd_reader.h"

#include <array>
#include <optional>

#include "Dvdb51/descriptor/dbd_format.h"
#include "Dvdb51/engine/engine.h"
#include "Qvtcom/base/byte_order.h"

namespace dbdf = dvdb51::dbd_format;

namespace dvdb51 {
namespace {

// Text areas: 0 symbol names, 1 to 3 the three further texts.
constexpr int kTextAreas = 4;

// One object decodes one descriptor. Read sets record_, data_ and data_size_ for the current
// record, and the Read... handlers reach its values only through these, so they make sense only
// while Read is walking. The text areas are kept as views into bytes_, so the caller's bytes must
// outlive the call to Read.
class DbdReader {
 public:
  DbdReader(Descriptor* out, std::string_view bytes, const std::string& source)
      : out_(*out), bytes_(bytes), source_(source) {}

  int Read(int context_number);

 private:
  // The position is a byte offset from the start of the descriptor. descriptor_error throws, so
  // code after a failed check can rely on the condition.
  [[noreturn]] void Fail(std::size_t at, const std::string& utf8) const {
    descriptor_error(source_, utf8 + " (Position " + std::to_string(at) + ")");
  }
  // Does no bounds check of its own: both bytes at this offset must already be known to lie in
  // bytes_.
  int Value(std::size_t at) const {
    return qvtcom::GetU16(reinterpret_cast<const unsigned char*>(bytes_.data()) + at);
  }
  // The offset counts from the end of the record head. Handlers call RequireData first, because
  // Value would read past a short record.
  int DataValue(std::size_t offset) const { return Value(data_ + offset); }
  void RequireData(std::size_t size, const char* utf8) const {
    if (data_size_ < size) Fail(record_, std::string(utf8) + ": Satz zu kurz");
  }
  // For records whose loops run over counts from the header; without it they would work on the
  // empty lists of a fresh Descriptor.
  void RequireHeader(const char* utf8) const {
    if (!header_read_) Fail(record_, std::string(utf8) + " vor dem Kopfsatz");
  }
  // The zero-terminated text at offset of the data, bounded by max bytes.
  std::string Text(std::size_t offset, std::size_t max) const;

  void ReadHeader();
  void ReadNames(int context_number);
  void ReadKeys();
  void ReadFields();
  void ReadFileType();
  void TakeTexts();

  Descriptor& out_;
  std::string_view bytes_;
  const std::string& source_;
  std::size_t record_ = 0;
  std::size_t data_ = 0;
  // Length of the record without its head and without the padding byte.
  std::size_t data_size_ = 0;
  bool header_read_ = false;
  int flags_ = 0;
  // 0 means the header gives no size, and the comparison at the end of Read is left out.
  int header_record_size_ = 0;
  // 0 or 1 from the header flag; ReadNames may replace it with 2.
  int decision_ = 0;
  // Indexed by text area. An area whose record did not occur stays unset and TakeTexts passes over
  // it.
  std::array<std::optional<std::string_view>, kTextAreas> areas_;
  // Record positions of the areas, kept because record_ has moved on by the time TakeTexts reports
  // an error.
  std::array<std::size_t, kTextAreas> area_records_{};
};

// Takes the text up to the zero byte, or all max bytes when there is none. The offset must lie
// within the data, which the size check in ReadHeader ensures for its callers.
std::string DbdReader::Text(std::size_t offset, std::size_t max) const {
  const std::string_view data = bytes_.substr(data_ + offset, max);
  return std::string(data.substr(0, data.find('\0')));
}

int DbdReader::Read(int context_number) {
  for (std::size_t at = 0;;) {
    // The first test must come before the subtraction: an odd-length record that closes the data
    // leaves at one past the end, and the unsigned difference would wrap to a huge value.
    if (at > bytes_.size() || bytes_.size() - at < dbdf::kHeadSize)
      Fail(at, "Satzkette ohne Endesatz");
    const int type = Value(at + dbdf::kHeadType);
    const std::size_t length = static_cast<std::size_t>(Value(at + dbdf::kHeadLength));
    // The end record is recognised before its length is looked at, so its length may hold
    // anything.
    if (type == dbdf::kTypeEnd) break;
    // A shorter length would make data_size_ wrap below zero, and a length of 0 would keep the
    // walk on the same record for ever.
    if (length < dbdf::kHeadSize) Fail(at, "Satzlänge " + std::to_string(length));
    if (length > bytes_.size() - at)
      Fail(at, "Satzlänge " + std::to_string(length) + " reicht über das Dateiende");
    record_ = at;
    data_ = at + dbdf::kHeadSize;
    data_size_ = length - dbdf::kHeadSize;
    switch (type) {
      case dbdf::kTypeHeader:
        ReadHeader();
        break;
      case dbdf::kTypeNames:
        ReadNames(context_number);
        break;
      case dbdf::kTypeKeys:
        ReadKeys();
        break;
      case dbdf::kTypeFields:
        ReadFields();
        break;
      case dbdf::kTypeFileType:
        ReadFileType();
        break;
      case dbdf::kTypeSymbols:
      case dbdf::kTypeTexts1:
      case dbdf::kTypeTexts1 + 1:
      case dbdf::kTypeTexts3: {
        // For the further texts, type - 6 must give 1 to 3, since TakeTexts uses area - 1 as the
        // index into field.texts.
        const std::size_t area =
            type == dbdf::kTypeSymbols ? 0 : static_cast<std::size_t>(type - 6);
        // Only the view is kept, as the header may still follow. A second record of the same type
        // replaces the first.
        areas_[area] = bytes_.substr(data_, data_size_);
        area_records_[area] = at;
        break;
      }
      default:
        break;  // pairs and the types this engine does not use
    }
    // Records start at even distances: a length of 7 moves on by 8, a length of 8 by 8.
    at += length + (length & 1);
  }
  if (!header_read_) Fail(0, "Kopfsatz fehlt");
  TakeTexts();
  // Fields of lengths 10 and 4 give 1 + 11 + 5 = 17; a stored size of 0, 17 or 21 is then
  // accepted.
  out_.record_size = record_size_of(out_.fields);
  out_.buffer_length = out_.record_size;
  // The stored record size counts the record-number area when there is one.
  if (header_record_size_ != 0 && header_record_size_ != out_.record_size &&
      header_record_size_ != out_.record_size + 4)
    Fail(0, "Satzgröße " + std::to_string(header_record_size_) + " passt nicht zu den Feldern (" +
                std::to_string(out_.record_size) + ")");
  out_.record_number_decision = decision_;
  // Runs last because it needs the final keys and fields. It throws on a bad descriptor, so a
  // returned decision means that the checks passed.
  check_descriptor(out_, source_);
  return decision_;
}

void DbdReader::ReadHeader() {
  RequireData(dbdf::kHeaderSize, "Kopfsatz");
  // A second header would resize lists that other records may already have filled.
  if (header_read_) Fail(record_, "Kopfsatz doppelt");
  header_read_ = true;
  flags_ = DataValue(dbdf::kHeaderFlags);
  out_.access_type = flags_ & kAccessTypeBits;
  out_.storage_kind = DataValue(dbdf::kHeaderStorageKind);
  out_.descriptor_name = Text(dbdf::kHeaderDescriptorName, dbdf::kHeaderDescriptorNameSize);
  if ((flags_ & kFlagFileName) != 0)
    out_.file_name = Text(dbdf::kHeaderFileName, dbdf::kHeaderFileNameSize);
  const int names = DataValue(dbdf::kHeaderNames);
  if (names > kMaxNames) Fail(record_, "Anzahl Namen " + std::to_string(names));
  // No names counts as one, so ReadNames still expects one text in the names record.
  out_.name_count = names == 0 ? 1 : names;
  const int keys = DataValue(dbdf::kHeaderKeys);
  const int fields = DataValue(dbdf::kHeaderFields);
  // report_message throws, so the resize below never sees more than kMaxFields. Unlike the other
  // errors here, this message does not name the descriptor.
  if (fields > kMaxFields) report_message(engine_text("Zu viele Felder"));
  if (keys > kMaxFields) Fail(record_, "Anzahl Schlüssel " + std::to_string(keys));
  // The sizes set here drive ReadKeys, ReadFields and TakeTexts, which fill the existing entries
  // and add none.
  out_.keys.resize(static_cast<std::size_t>(keys));
  out_.fields.resize(static_cast<std::size_t>(fields));
  header_record_size_ = DataValue(dbdf::kHeaderRecordSize);
  decision_ = (flags_ & kFlagRecordNumberArea) != 0 ? 1 : 0;
}

// The names lie one after another, each with its zero byte: "AB", 0, "CD", 0 puts the second name
// at offset 3. The decision from the header is final unless a second name changes it here.
void DbdReader::ReadNames(int context_number) {
  RequireHeader("Namenssatz");
  NameList& names = descriptor_name_list();
  std::size_t offset = 0;
  for (int i = 0; i < out_.name_count; ++i) {
    // Catches a name count larger than the record holds, also when the last name ended exactly at
    // the record's end.
    if (offset >= data_size_) Fail(record_, "Namen fehlen ab Name " + std::to_string(i + 1));
    const std::string_view rest = bytes_.substr(data_ + offset, data_size_ - offset);
    const std::size_t end = rest.find('\0');
    if (end == std::string_view::npos) Fail(record_, "Name ohne Ende");
    std::string name(rest.substr(0, end));
    offset += end + 1;
    // A blank name keeps its place in the count but leaves its list entry empty. A blank second
    // name therefore does not change the decision either.
    if (name.find_first_not_of(' ') == std::string::npos) continue;
    if (name.size() > kNameListWidth) name.resize(kNameListWidth);
    names[static_cast<std::size_t>(i)] = name;
    // Index 1 is the second name; its mere presence decides for contexts 1 and 2, whatever it
    // says.
    if (i == 1 && (context_number == 1 || context_number == 2)) decision_ = 2;
  }
}

void DbdReader::ReadKeys() {
  RequireHeader("Schlüsselsatz");
  // One check covers the whole loop; data beyond the last key is ignored.
  RequireData(out_.keys.size() * dbdf::kKeySize, "Schlüsselsatz");
  std::size_t offset = 0;
  for (DescriptorKey& key : out_.keys) {
    key.first_field = DataValue(offset);
    key.length = DataValue(offset + 2);
    key.flags = DataValue(offset + 4);
    offset += dbdf::kKeySize;
  }
}

void DbdReader::ReadFields() {
  RequireHeader("Feldsatz");
  RequireData(out_.fields.size() * dbdf::kFieldSize, "Feldsatz");
  std::size_t offset = 0;
  for (DescriptorField& field : out_.fields) {
    // The word holds type code and length together: 1290 is 5 * 256 + 10, so type code 5 and
    // length 10.
    field.type_word = DataValue(offset);
    field.further = DataValue(offset + 2);
    field.linked_file = DataValue(offset + 4);
    field.link_value = DataValue(offset + 6);
    field.flags = DataValue(offset + 8);
    const int mark = DataValue(offset + 10);
    // Other marks are dropped, so users of the field meet only the two known marks or 0.
    field.mark = mark == kMarkRecordType || mark == kMarkLongText ? static_cast<char>(mark) : 0;
    offset += dbdf::kFieldSize;
  }
}

// Needs no header, since nothing here depends on its counts. When the record is absent, the
// defaults of Descriptor stay in force.
void DbdReader::ReadFileType() {
  RequireData(dbdf::kFileTypeValues * 2, "Dateitypsatz");
  out_.file_type = DataValue(dbdf::kFileTypeNumber * 2);
  out_.exclusive = (DataValue(dbdf::kFileTypeExclusive * 2) & 1) != 0;
  const int slot = DataValue(dbdf::kFileTypePageSlot * 2);
  // A slot other than 0 must leave more than 8 after the head is taken off, so the page size below
  // is at least 9 and cannot turn negative.
  if (slot != 0 && slot <= dbdf::kPageSlotHead + 8)
    Fail(record_, "Seitengröße " + std::to_string(slot));
  out_.page_size = slot == 0 ? kDefaultPageSize : slot - dbdf::kPageSlotHead;
  out_.inverted_texts = DataValue(dbdf::kFileTypeInverted * 2) != 0;
}

// Hands out each area's texts to the fields in order. With three fields, an area of "A", 0, "B", 0
// fails at field 3, while bytes after the last field's text are ignored.
void DbdReader::TakeTexts() {
  for (std::size_t area = 0; area < areas_.size(); ++area) {
    if (!areas_[area]) continue;
    std::string_view rest = *areas_[area];
    for (std::size_t i = 0; i < out_.fields.size(); ++i) {
      const std::size_t end = rest.find('\0');
      if (end == std::string_view::npos) {
        // An area that ends early (or is empty) gives the remaining fields no text only
        // when it holds no text at all.
        if (rest.empty() && i == 0) break;
        Fail(area_records_[area], "Texte fehlen ab Feld " + std::to_string(i + 1));
      }
      std::string text(rest.substr(0, end));
      rest.remove_prefix(end + 1);
      DescriptorField& field = out_.fields[i];
      if (area == 0)
        field.symbol = std::move(text);
      else
        field.texts[area - 1] = std::move(text);
    }
  }
}

}  // namespace

// Both the descriptor and the process-wide name list are emptied first, so nothing from an earlier
// read shows through. When an error is thrown, both may be left partly filled.
int read_dbd(Descriptor* out, std::string_view bytes, int context_number,
             const std::string& source) {
  *out = Descriptor{};
  descriptor_name_list().fill(std::string());
  return DbdReader(out, bytes, source).Read(context_number);
}

}  // namespace dvdb51
