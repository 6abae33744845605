// read_dsc, line by line with read_genline. Every count is checked before it sizes
// anything: a count beyond the lines that follow ends in read_genline's end-of-text error.
#include "Dvdb51/descriptor/dsc_reader.h"

#include <vector>

#include "Dvdb51/descriptor/descriptor_text.h"
#include "Dvdb51/engine/engine.h"

namespace dvdb51 {
namespace {

constexpr int kDscFieldValues = 9;
constexpr int kDscFlagValue = 5;  // the sixth
// Lets kFieldKeyContinues (0x10) through but not 0x40, which comes only from a negative length.
constexpr int kDscFlagBits = 0x3F;
constexpr int kEightCharacterName = 8;

// Reads strictly in line order: text_ shrinks with each Line call, so every line must be consumed
// even when its values are not used.
class DscReader {
 public:
  DscReader(Descriptor* out, std::string_view text, const std::string& source)
      : out_(*out), text_(text), source_(source) {}

  int Read(const std::string& context_file_name);

 private:
  // The reference is to values_, which the next call overwrites. Copy what is needed before
  // reading another line.
  const std::vector<GenValue>& Line(int n) {
    read_genline(&text_, &values_, n);
    return values_;
  }
  // Hands the value back when it lies in 0 to limit and throws otherwise, so the result may size a
  // list or bound a loop.
  int Count(int value, int limit, std::string_view utf8) {
    if (value < 0 || value > limit)
      descriptor_error(source_, std::string(utf8) + " " + std::to_string(value));
    return value;
  }
  int ReadNames(const std::string& context_file_name);

  Descriptor& out_;
  std::string_view text_;
  const std::string& source_;
  std::vector<GenValue> values_;
};

int DscReader::Read(const std::string& context_file_name) {
  const int flags = Line(2)[0].number;
  // Must be taken before the next Line call, which would replace this first line's values.
  out_.storage_kind = values_[1].number;
  out_.access_type = flags & kAccessTypeBits;
  int decision = (flags & kFlagRecordNumberArea) != 0 ? 1 : 0;
  if ((flags & kFlagFileName) != 0) out_.file_name = normalise_file_name(Line(1)[0].text);

  // A 2 from the name list overrides the header's flag; a 0 leaves the decision as it was.
  if (ReadNames(context_file_name) == 2) decision = 2;

  const int key_count = Count(Line(1)[0].number, kMaxFields, "Anzahl Schlüssel");
  for (int k = 0; k < key_count; ++k) {
    Line(2);
    // The text form gives no key flags, so they are 0.
    out_.keys.push_back({values_[0].number, values_[1].number, 0});
  }

  // The second value of this line is not used; the record size is worked out from the fields
  // below.
  const int field_count = Line(2)[0].number;
  if (field_count > kMaxFields) report_message(engine_text("Zu viele Felder"));
  // Too many fields have already thrown, so this catches a negative count before it is turned into
  // an unsigned size.
  Count(field_count, kMaxFields, "Anzahl Felder");
  out_.fields.resize(static_cast<std::size_t>(field_count));
  for (DescriptorField& field : out_.fields) {
    Line(2);
    int length = values_[0].number;
    int type = values_[1].number;
    // A length of -10 with type 5 gives length 10, the flag 0x40 and the type word 5 * 256 + 10 =
    // 1290.
    if (length < 0) {
      length = -length;
      field.flags |= kFieldNegativeLength;
    }
    if (type < 0) type = -type;
    // Each part must fit one byte, or the length would spill into the type code.
    if (length > 0xFF || type > 0xFF)
      descriptor_error(source_, "Feldlänge " + std::to_string(length) + " oder Typ " +
                                    std::to_string(type) + " zu groß");
    field.type_word = type * 256 + length;
  }
  // A loop of its own, because these lines follow only after the length lines of all fields. The
  // flags are added with |= so that the negative-length flag survives.
  for (DescriptorField& field : out_.fields)
    field.flags |= Line(kDscFieldValues)[kDscFlagValue].number & kDscFlagBits;

  const int pair_count = Count(Line(1)[0].number, 0x7FFF, "Anzahl Paare");
  // The pairs are not kept, but their lines must be read to reach the symbol names.
  for (int p = 0; p < pair_count; ++p) Line(2);

  // When the marker is missing, read_genline's error ends the loop at the end of the text.
  while (Line(1)[0].text != "SYMBOLE") {
  }
  for (DescriptorField& field : out_.fields) field.symbol = Line(1)[0].text;

  out_.record_size = record_size_of(out_.fields);
  out_.buffer_length = out_.record_size;
  out_.page_size = kDefaultPageSize;
  out_.exclusive = false;
  out_.inverted_texts = false;
  out_.record_number_decision = decision;
  check_descriptor(out_, source_);
  return decision;
}

// Returns 2 when the second name matches the context's file name, or when the first matches and
// the second is an eight-character name; otherwise 0. Names of other lengths are stored but take
// no part in the comparison.
int DscReader::ReadNames(const std::string& context_file_name) {
  NameList& names = descriptor_name_list();
  int count = Count(Line(1)[0].number, kMaxNames, "Anzahl Namen");
  if (count == 0) count = 1;
  out_.name_count = count;
  bool first_matches = false;
  bool second_is_name = false;
  bool second_matches = false;
  for (int i = 0; i < count; ++i) {
    std::string name = Line(1)[0].text;
    if (name.find_first_not_of(' ') == std::string::npos) continue;
    const bool eight = name.size() == kEightCharacterName;
    // "KUN-1234" becomes "KUN11200", in the list as well as for the comparison.
    if (eight) {
      name[3] = '1';
      name[6] = '0';
      name[7] = '0';
    }
    if (name.size() > kNameListWidth) name.resize(kNameListWidth);
    names[static_cast<std::size_t>(i)] = name;
    if (!eight) continue;
    if (i == 0) first_matches = name == context_file_name;
    if (i == 1) {
      second_is_name = true;
      second_matches = name == context_file_name;
    }
  }
  return (first_matches && second_is_name) || second_matches ? 2 : 0;
}

}  // namespace

// "AB-1234" becomes "AB112300": the resize lengthens a seven-character name to eight, and the two
// assignments then fill its end.
std::string normalise_file_name(std::string name) {
  if (const std::size_t dash = name.find('-'); dash != std::string::npos) name[dash] = '1';
  if (name.size() >= 7) {
    name.resize(kEightCharacterName);
    name[6] = '0';
    name[7] = '0';
  }
  return name;
}

// Starts from an empty descriptor and an empty name list, so blank or absent names cannot show an
// earlier descriptor's entries.
int read_dsc(Descriptor* out, std::string_view text, const std::string& context_file_name,
             const std::string& source) {
  *out = Descriptor{};
  descriptor_name_list().fill(std::string());
  return DscReader(out, text, source).Read(context_file_name);
}

}  // namespace dvdb51
