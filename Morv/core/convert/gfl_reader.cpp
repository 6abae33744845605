// GflReader::Load: the record walk over a list file's bytes, every length and text
// checked against its record before it is taken.
#include "Morv/core/convert/gfl_reader.h"

#include <cstdio>

#include "Morv/core/convert/companion_file.h"
#include "Qvtcom/base/byte_order.h"
#include "platform/text/codepage.h"

namespace {

constexpr std::size_t kHeaderSize = 16;
constexpr std::int32_t kCodeNames = 2;
constexpr std::int32_t kCodeLayout = 200;
constexpr std::int32_t kCodeFields = 201;
constexpr std::int32_t kCodeLabels = 202;
constexpr std::int32_t kCodeFormulas = 203;
constexpr std::int32_t kCodeSymbols = 219;
constexpr std::int32_t kCodeSources = 220;
constexpr std::int32_t kCodeTypeNames = 223;
constexpr std::int32_t kCodeDeclarations = 227;
constexpr std::int32_t kCodeDeclarations600 = 600;
constexpr std::int32_t kCodeEnd = 9999;
// The fixed part of the layout record; its two closing texts start right behind it.
constexpr std::size_t kLayoutSize = 92;
constexpr std::size_t kFieldEntrySize = 32;

// The gaps matter: 219, 220, 223 and 227 lie among these codes but carry texts, not ranges.
bool IsRangeCode(std::int32_t code) {
  return (code >= 204 && code <= 209) || (code >= 211 && code <= 217) || code == 221 || code == 225 ||
         code == 226 || code == 228;
}

bool IsAcceptedJob(std::int32_t job) {
  switch (job) {
    case 2: case 5: case 6: case 7: case 8: case 9: case 10: case 11: case 15: case 16: case 21: case 22:
      return true;
    default:
      return false;
  }
}

// Carries no data, because the handler in LoadBytes takes the offset from the walk's own position.
struct Damage {};

// One record's payload with checked reads.
class Payload {
 public:
  // Holds a view only, so the file's bytes must outlive it; Text hands out copies.
  explicit Payload(std::string_view bytes) : bytes_(bytes) {}
  std::int32_t Int(std::size_t at) const {
    if (at + 4 > bytes_.size()) throw Damage{};
    return qvtcom::GetI32(reinterpret_cast<const unsigned char*>(bytes_.data() + at));
  }
  // The zero-terminated text at at (inside limit); at moves past its zero.
  CString Text(std::size_t& at, std::size_t limit = std::string_view::npos) const {
    // limit counts from the start of the payload, not from at. The form name, read at 42 with
    // limit 68, has 26 bytes and so at most 25 characters before its zero.
    const std::string_view area = bytes_.substr(0, std::min(limit, bytes_.size()));
    if (at >= area.size()) throw Damage{};
    const std::size_t end = area.find('\0', at);
    if (end == std::string_view::npos) throw Damage{};
    CString text(area.substr(at, end - at));
    at = end + 1;
    return text;
  }
  std::size_t Size() const { return bytes_.size(); }

 private:
  std::string_view bytes_;
};

}  // namespace

// Assigning a fresh reader restores the default of each member, including path_ and error_, so
// callers set those two afterwards.
void GflReader::Reset() {
  *this = GflReader();
}

bool GflReader::Load(const std::string& path) {
  const std::optional<std::string> bytes = ReadWholeFile(path);
  if (!bytes) {
    Reset();
    path_ = path;
    error_ = "Fehler bei Laden der Datei " + path;
    return false;
  }
  const bool loaded = LoadBytes(*bytes, path);
  // Set after LoadBytes, whose Reset empties it; ReadTitleFile finds the companion file through
  // this path.
  path_ = path;
  return loaded;
}

// Walks the records until the end code. at stays on a record's start until that record is fully
// read, so it names the record at fault. The layout record must come before the ones that fill
// fields or ranges, since it sizes the field table.
bool GflReader::LoadBytes(std::string_view bytes, const CString& name) {
  Reset();
  std::size_t at = 0;
  bool ended = false;
  bool haveLayout = false;
  try {
    while (!ended) {
      // A file that stops without the end record fails here too.
      if (at + kHeaderSize > bytes.size()) throw Damage{};
      const Payload header(bytes.substr(at, kHeaderSize));
      const std::int32_t code = header.Int(0);
      const std::int32_t length = header.Int(8);
      const std::int32_t count = header.Int(12);
      // The length is compared as a signed number first, so a negative one is refused before the
      // cast could turn it into a huge size.
      if (length < static_cast<std::int32_t>(kHeaderSize) || static_cast<std::size_t>(length) > bytes.size() - at) {
        throw Damage{};
      }
      const Payload payload(bytes.substr(at + kHeaderSize, static_cast<std::size_t>(length) - kHeaderSize));
      // The number of real fields; the table has one element more because element 0 is unused.
      const auto n = static_cast<std::size_t>(haveLayout ? static_cast<std::int32_t>(fields_.size()) - 1 : 0);
      auto needLayout = [&] {
        if (!haveLayout) throw Damage{};
      };
      // Reads one text per field, in field order, into the given member. The header's count is not
      // used: too few texts are damage, surplus bytes are ignored.
      auto texts = [&](CString GflField::*member) {
        needLayout();
        std::size_t p = 0;
        for (std::size_t i = 1; i <= n; ++i) fields_[i].*member = payload.Text(p);
      };
      switch (code) {
        case kCodeNames: {
          if (count < 0 || static_cast<std::size_t>(count) > kGflMaxNames) throw Damage{};
          std::size_t p = 0;
          names_.clear();
          for (std::int32_t i = 0; i < count; ++i) names_.push_back(payload.Text(p));
          break;
        }
        case kCodeLayout: {
          // A second layout would resize the field table under ranges already checked against the
          // old count.
          if (haveLayout || payload.Size() < kLayoutSize) throw Damage{};
          const std::int32_t fieldCount = payload.Int(0);
          if (fieldCount < 0 || fieldCount > kGflMaxFields) throw Damage{};
          fields_.assign(static_cast<std::size_t>(fieldCount) + 1, GflField{});
          // The mask drops the flag bit 0x40, so 0x42 becomes kind 2, and also drops all bits from
          // 0x8000 up.
          kind_ = payload.Int(4) & 0x7fbf;
          std::size_t p = 42;
          formName_ = payload.Text(p, 68);
          for (std::size_t v = 0; v < 4; ++v) pageValues_[v] = payload.Int(68 + 4 * v);
          queryKind_ = payload.Int(84);
          sortField_ = payload.Int(88);
          if (sortField_ < 0 || sortField_ > fieldCount) throw Damage{};
          p = kLayoutSize;
          macroCondition_ = payload.Text(p);
          queryField_ = payload.Text(p);
          haveLayout = true;
          break;
        }
        case kCodeFields: {
          needLayout();
          // A count below n is accepted, and the remaining fields keep their zeros. As count is
          // bounded by n first, the product cannot overflow.
          if (count < 0 || static_cast<std::size_t>(count) > n ||
              static_cast<std::size_t>(count) * kFieldEntrySize > payload.Size()) {
            throw Damage{};
          }
          for (std::size_t i = 1; i <= static_cast<std::size_t>(count); ++i) {
            const std::size_t e = (i - 1) * kFieldEntrySize;
            GflField& field = fields_[i];
            field.type = payload.Int(e);
            field.length = payload.Int(e + 4);
            field.column = payload.Int(e + 8);
            field.line = payload.Int(e + 12);
            field.flags = static_cast<std::uint32_t>(payload.Int(e + 24));
            field.job = payload.Int(e + 28);
            if (field.length < 0 || field.length > 32767) throw Damage{};
            // With several such fields the last one wins.
            if (field.job == 6) pageResetField_ = static_cast<std::int32_t>(i);
            // An unknown job code only adds a warning; the load goes on.
            if (field.job != 0 && !IsAcceptedJob(field.job)) {
              char text[64];
              std::snprintf(text, sizeof text, "Undefined List-Jobcode %d", field.job);
              warnings_.emplace_back(text);
            }
          }
          break;
        }
        case kCodeLabels: texts(&GflField::label); break;
        case kCodeFormulas: texts(&GflField::formula); break;
        case kCodeSymbols: texts(&GflField::symbol); break;
        case kCodeSources: texts(&GflField::source); break;
        case kCodeTypeNames: texts(&GflField::typeName); break;
        case kCodeDeclarations: {
          std::size_t p = 0;
          declarations_ = payload.Text(p);
          break;
        }
        case kCodeDeclarations600: {
          values600_[0] = payload.Int(0);
          values600_[1] = payload.Int(4);
          std::size_t p = 8;
          declarations_ = payload.Text(p);
          break;
        }
        case kCodeEnd:
          ended = true;
          break;
        default:
          if (IsRangeCode(code)) {
            needLayout();
            GflRange range{payload.Int(0), payload.Int(4), payload.Int(8)};
            const auto fieldCount = static_cast<std::int32_t>(n);
            // last is checked only when first is set, so an empty range may keep any last value.
            if (range.first < 0 || range.first > fieldCount || range.lines < 0 || range.lines > 10000 ||
                (range.first > 0 && (range.last < range.first || range.last > fieldCount))) {
              throw Damage{};
            }
            ranges_[code] = range;
          }
          break;
      }
      // A record of length 21 moves the walk by 22. This can step one byte past the end of the
      // file, which the header check of the next round catches.
      if (!ended) at += static_cast<std::size_t>(length) + (static_cast<std::size_t>(length) & 1);
    }
    if (!haveLayout) throw Damage{};
  } catch (const Damage&) {
    // Drops everything read so far, so a damaged file leaves no half-filled tables; the error text
    // must be set after it.
    Reset();
    // The message is a text of the system (1252); the name stays as the caller gave it.
    error_ = platform::FromUtf8(platform::CodePage::k1252, "Beschädigte Datei ") + name + " bei Offset " +
             std::to_string(at);
    return false;
  }
  // For these kinds the tables stay filled and the error text stays empty, which tells them from
  // damage.
  return kind_ != 2 && kind_ != 5 && kind_ != 6;
}

GflRange GflReader::Range(std::int32_t code) const {
  const auto found = ranges_.find(code);
  // An absent record looks the same as an empty range, with first 0.
  return found == ranges_.end() ? GflRange{} : found->second;
}

CString GflReader::ShortName() const {
  const CString first = FirstName();
  // "LISTAB" gives "AB"; a name of exactly five characters gives a single one.
  return first.size() < 5 ? CString() : first.substr(4, 2);
}

extern "C" int testfafields(outfield*, int, int) { return 0; }
