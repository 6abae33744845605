// Decoding of DX records. The walk checks each record's frame against the image before
// reading it; each decoder checks its payload size against its count before reading the
// rows; the program check runs last, over the decoded values.
#include "dvcommon/dx_reader.h"

#include <utility>

#include "Qvtcom/base/byte_order.h"
#include "dvcommon/dx_check.h"

namespace dvcommon {
namespace {

struct Record {
  std::int64_t start = 0;  // image offset of the record header
  std::int32_t type = 0;
  std::int32_t index = 0;
  std::int32_t count = 0;
  std::span<const std::uint8_t> payload;  // record length minus the header
};

class ImageDecoder {
 public:
  explicit ImageDecoder(std::span<const std::uint8_t> image) : image_(image) {}

  DxStatus Run(DxProgram* program) {
    if (image_.size() < static_cast<std::size_t>(kRecordHeaderSize) ||
        qvtcom::GetI32(image_.data() + kRecordTypeOffset) != static_cast<std::int32_t>(DxRecordType::kHeader)) {
      return DxStatus::NotDxImage("image does not start with a program header record");
    }
    std::int64_t position = 0;
    for (;;) {
      Record record;
      if (auto s = NextRecord(position, &record); !s.ok()) return s;
      if (record.type == static_cast<std::int32_t>(DxRecordType::kEnd)) break;
      if (auto s = Decode(record); !s.ok()) return s;
      position = record.start + RoundUp4(kRecordHeaderSize + static_cast<std::int64_t>(record.payload.size()));
    }
    if (auto s = CheckDxProgram(program_); !s.ok()) return s;
    *program = std::move(program_);
    return DxStatus();
  }

 private:
  std::int64_t ImageSize() const { return static_cast<std::int64_t>(image_.size()); }

  static DxStatus Fault(std::int64_t at, std::string message) { return DxStatus::Corrupt(at, std::move(message)); }
  static DxStatus Fault(const Record& r, std::string message) {
    return DxStatus::Corrupt(r.start, MessageText() << "record " << r.type << " at " << r.start << ": " << message);
  }

  DxStatus NextRecord(std::int64_t position, Record* record) const {
    if (position + kRecordHeaderSize > ImageSize()) {
      return Fault(position, MessageText() << "image ends at " << ImageSize() << " without an end record");
    }
    const std::uint8_t* p = image_.data() + position;
    std::int32_t length = qvtcom::GetI32(p + kRecordLengthOffset);
    if (length < kRecordHeaderSize) {
      return Fault(position, MessageText() << "record at " << position << ": length " << length
                                           << " is shorter than its header");
    }
    if (position + RoundUp4(length) > ImageSize()) {
      return Fault(position, MessageText() << "record at " << position << ": length " << length
                                           << " runs past the end of the image");
    }
    record->start = position;
    record->type = qvtcom::GetI32(p + kRecordTypeOffset);
    record->index = qvtcom::GetI32(p + kRecordIndexOffset);
    record->count = qvtcom::GetI32(p + kRecordCountOffset);
    record->payload = image_.subspan(static_cast<std::size_t>(position + kRecordHeaderSize),
                                     static_cast<std::size_t>(length - kRecordHeaderSize));
    return DxStatus();
  }

  // The payload must hold `fixed` bytes and `count` rows of `row` bytes.
  static DxStatus NeedRows(const Record& r, std::int64_t fixed, std::int64_t row) {
    if (r.count < 0) return Fault(r, MessageText() << "negative count " << r.count);
    if (fixed + std::int64_t{r.count} * row > static_cast<std::int64_t>(r.payload.size())) {
      return Fault(r, MessageText() << "payload of " << r.payload.size() << " bytes is too short for "
                                    << r.count << " rows");
    }
    return DxStatus();
  }
  static DxStatus NeedBytes(const Record& r, std::int64_t bytes) {
    if (bytes > static_cast<std::int64_t>(r.payload.size())) {
      return Fault(r, MessageText() << "payload of " << r.payload.size() << " bytes is shorter than " << bytes);
    }
    return DxStatus();
  }

  static DxStatus ReadName(const Record& r, std::int32_t offset, std::string* name) {
    std::string_view text;
    if (!qvtcom::GetFixedText(r.payload.data() + offset, kNameSize, &text)) {
      return Fault(r, MessageText() << "name at payload offset " << offset << " has no terminating zero");
    }
    *name = std::string(text);
    return DxStatus();
  }

  static DxStatus SegmentOf(const Record& r, Segment* segment) {
    if (!IsValidSegment(r.index)) return Fault(r, MessageText() << "segment number " << r.index << " is not 1-6");
    *segment = static_cast<Segment>(r.index);
    return DxStatus();
  }

  DxStatus Decode(const Record& r) {
    if (r.start != 0 && r.type == static_cast<std::int32_t>(DxRecordType::kHeader)) {
      return Fault(r, "second program header");
    }
    switch (static_cast<DxRecordType>(r.type)) {
      case DxRecordType::kHeader: return DecodeHeader(r);
      case DxRecordType::kModule: return DecodeName(r, &program_.modules);
      case DxRecordType::kLibrary: return DecodeName(r, &program_.libraries);
      case DxRecordType::kSegment: return DecodeSegment(r);
      case DxRecordType::kRelocations: return DecodeRelocations(r);
      case DxRecordType::kVariables: return DecodeVariables(r);
      case DxRecordType::kEntry: return DecodeEntry(r);
      case DxRecordType::kImport: return DecodeImport(r);
      case DxRecordType::kDebug: return DecodeDebug(r);
      case DxRecordType::kEnd: break;
    }
    return DxStatus();  // other record types are passed over
  }

  DxStatus DecodeHeader(const Record& r) {
    if (auto s = NeedBytes(r, kHeaderPayloadSize); !s.ok()) return s;
    const std::uint8_t* p = r.payload.data();
    DxHeader& h = program_.header;
    if (auto s = ReadName(r, kHeaderNameOffset, &h.name); !s.ok()) return s;
    h.major = qvtcom::GetI32(p + kHeaderMajorOffset);
    h.minor = qvtcom::GetI32(p + kHeaderMinorOffset);
    h.reserved = qvtcom::GetI32(p + kHeaderReservedOffset);
    return DxStatus();
  }

  static DxStatus DecodeName(const Record& r, std::vector<std::string>* names) {
    if (auto s = NeedBytes(r, kNamePayloadSize); !s.ok()) return s;
    std::string name;
    if (auto s = ReadName(r, 0, &name); !s.ok()) return s;
    names->push_back(std::move(name));
    return DxStatus();
  }

  DxStatus DecodeSegment(const Record& r) {
    Segment number = Segment::kCode;
    if (auto s = SegmentOf(r, &number); !s.ok()) return s;
    auto seen = static_cast<std::size_t>(r.index - kFirstSegment);
    if (segment_seen_[seen]) return Fault(r, MessageText() << "second image of segment " << r.index);
    segment_seen_[seen] = true;
    program_.segment(number).bytes.assign(r.payload.begin(), r.payload.end());
    return DxStatus();
  }

  DxStatus DecodeRelocations(const Record& r) {
    Segment number = Segment::kCode;
    if (auto s = SegmentOf(r, &number); !s.ok()) return s;
    if (auto s = NeedRows(r, 0, kRelocationSize); !s.ok()) return s;
    auto& out = program_.segment(number).relocations;
    for (std::int32_t i = 0; i < r.count; ++i) {
      const std::uint8_t* p = r.payload.data() + std::int64_t{i} * kRelocationSize;
      out.push_back(DxRelocation{qvtcom::GetI32(p + kRelocationSiteOffset),
                                 static_cast<Segment>(qvtcom::GetI32(p + kRelocationTargetSegmentOffset)),
                                 qvtcom::GetI32(p + kRelocationTargetOffsetOffset)});
    }
    return DxStatus();
  }

  DxStatus DecodeVariables(const Record& r) {
    Segment number = Segment::kCode;
    if (auto s = SegmentOf(r, &number); !s.ok()) return s;
    if (auto s = NeedRows(r, 0, kVariableSize); !s.ok()) return s;
    auto& out = program_.segment(number).variables;
    for (std::int32_t i = 0; i < r.count; ++i) {
      const std::uint8_t* p = r.payload.data() + std::int64_t{i} * kVariableSize;
      DxVariable v;
      v.mode = static_cast<VariableMode>(qvtcom::GetI32(p + kVariableModeOffset));
      v.offset = qvtcom::GetI32(p + kVariableOffsetOffset);
      v.type = static_cast<TypeCode>(qvtcom::GetI32(p + kVariableTypeOffset));
      v.count = qvtcom::GetI32(p + kVariableCountOffset);
      v.source_segment = static_cast<Segment>(qvtcom::GetI32(p + kVariableSourceSegmentOffset));
      v.source_offset = qvtcom::GetI32(p + kVariableSourceOffsetOffset);
      v.descriptor_offset = qvtcom::GetI32(p + kVariableDescriptorOffset);
      out.push_back(v);
    }
    return DxStatus();
  }

  DxStatus DecodeEntry(const Record& r) {
    if (auto s = NeedRows(r, kEntryParametersOffset, kParameterSize); !s.ok()) return s;
    const std::uint8_t* p = r.payload.data();
    DxEntry entry;
    if (auto s = ReadName(r, kEntryNameOffset, &entry.name); !s.ok()) return s;
    entry.result_type = static_cast<TypeCode>(qvtcom::GetI32(p + kEntryResultTypeOffset));
    if (qvtcom::GetI32(p + kEntrySegmentOffset) != static_cast<std::int32_t>(Segment::kCode)) {
      return Fault(r, MessageText() << "entry " << entry.name << " lies outside CODE");
    }
    entry.code_offset = qvtcom::GetI32(p + kEntryCodeOffset);
    for (std::int32_t i = 0; i < r.count; ++i) {
      const std::uint8_t* q = p + kEntryParametersOffset + std::int64_t{i} * kParameterSize;
      entry.parameters.push_back(DxParameter{static_cast<TypeCode>(qvtcom::GetI32(q + kParameterTypeOffset)),
                                             static_cast<PassingKind>(qvtcom::GetI32(q + kParameterPassingOffset))});
    }
    program_.entries.push_back(std::move(entry));
    return DxStatus();
  }

  DxStatus DecodeImport(const Record& r) {
    if (auto s = NeedRows(r, kImportPlacesOffset, kPlaceSize); !s.ok()) return s;
    const std::uint8_t* p = r.payload.data();
    DxImport import;
    if (auto s = ReadName(r, kImportNameOffset, &import.name); !s.ok()) return s;
    if (qvtcom::GetI32(p + kImportKindOffset) != r.index) {
      return Fault(r, MessageText() << "symbol " << import.name << ": kind " << qvtcom::GetI32(p + kImportKindOffset)
                                    << " differs from the record index " << r.index);
    }
    import.type = static_cast<TypeCode>(qvtcom::GetI32(p + kImportTypeOffset));
    import.kind = static_cast<ImportKind>(r.index);
    import.size = qvtcom::GetI32(p + kImportSizeOffset);
    import.count = qvtcom::GetI32(p + kImportCountOffset);
    for (std::int32_t i = 0; i < r.count; ++i) {
      const std::uint8_t* q = p + kImportPlacesOffset + std::int64_t{i} * kPlaceSize;
      import.places.push_back(DxPatchPlace{static_cast<Segment>(qvtcom::GetI32(q + kPlaceSegmentOffset)),
                                           qvtcom::GetI32(q + kPlaceOffsetOffset)});
    }
    program_.imports.push_back(std::move(import));
    return DxStatus();
  }

  DxStatus DecodeDebug(const Record& r) {
    if (auto s = NeedBytes(r, kDebugPayloadSize); !s.ok()) return s;
    const std::uint8_t* p = r.payload.data();
    PAKDebug d;
    if (auto s = ReadName(r, kDebugQualifiedNameOffset, &d.qualified_name); !s.ok()) return s;
    if (auto s = ReadName(r, kDebugNameOffset, &d.name); !s.ok()) return s;
    d.kind = static_cast<ObjectKind>(qvtcom::GetI32(p + kDebugKindOffset));
    d.type = static_cast<TypeCode>(qvtcom::GetI32(p + kDebugTypeOffset));
    d.mode = static_cast<AddressingMode>(qvtcom::GetI32(p + kDebugModeOffset));
    d.segment = static_cast<Segment>(qvtcom::GetI32(p + kDebugSegmentOffset));
    d.offset = qvtcom::GetI32(p + kDebugOffsetOffset);
    d.frame_index = qvtcom::GetI32(p + kDebugFrameIndexOffset);
    d.size = qvtcom::GetI32(p + kDebugSizeOffset);
    d.count = qvtcom::GetI32(p + kDebugCountOffset);
    d.address = qvtcom::GetU32(p + kDebugAddressOffset);
    d.line = qvtcom::GetI32(p + kDebugLineOffset);
    program_.debug_records.push_back(std::move(d));
    return DxStatus();
  }

  std::span<const std::uint8_t> image_;
  DxProgram program_;
  bool segment_seen_[kSegmentCount] = {};
};

}  // namespace

DxStatus DecodeDxImage(std::span<const std::uint8_t> image, DxProgram* program) {
  return ImageDecoder(image).Run(program);
}

}  // namespace dvcommon
