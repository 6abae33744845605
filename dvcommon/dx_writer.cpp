// Encoding of DxProgram records. Each record is appended with a zeroed payload of its
// rounded length, then filled field by field through the byte-order helpers.
#include "dvcommon/dx_writer.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>

#include "Qvtcom/base/byte_order.h"

namespace dvcommon {
namespace {

class ImageBuilder {
 public:
  explicit ImageBuilder(std::vector<std::uint8_t>* image) : image_(image) {}

  // Appends a record header and a zeroed payload; returns the payload's position.
  std::size_t BeginRecord(DxRecordType type, std::int32_t index, std::int32_t count,
                          std::size_t payload_size) {
    std::size_t start = image_->size();
    auto length = static_cast<std::size_t>(kRecordHeaderSize + RoundUp4(static_cast<std::int64_t>(payload_size)));
    image_->resize(start + length, 0);
    std::uint8_t* p = image_->data() + start;
    qvtcom::PutI32(p + kRecordTypeOffset, static_cast<std::int32_t>(type));
    qvtcom::PutI32(p + kRecordIndexOffset, index);
    qvtcom::PutI32(p + kRecordLengthOffset, static_cast<std::int32_t>(length));
    qvtcom::PutI32(p + kRecordCountOffset, count);
    return start + kRecordHeaderSize;
  }

  std::uint8_t* at(std::size_t position) { return image_->data() + position; }

 private:
  std::vector<std::uint8_t>* image_;
};

bool NameFits(std::string_view name) {
  return name.size() <= static_cast<std::size_t>(kMaxNameLength) &&
         name.find('\0') == std::string_view::npos;
}

std::int32_t Word(std::size_t n) { return static_cast<std::int32_t>(n); }

// Checks every name before any byte is written.
DxStatus CheckNames(const DxProgram& program) {
  auto check = [](std::string_view what, std::string_view name) -> DxStatus {
    if (NameFits(name)) return DxStatus();
    return DxStatus::InvalidProgram(MessageText() << what << " name \"" << name
                                                  << "\" does not fit a 64-byte name field");
  };
  for (const auto& name : program.modules) {
    if (auto s = check("module", name); !s.ok()) return s;
  }
  for (const auto& name : program.libraries) {
    if (auto s = check("library", name); !s.ok()) return s;
  }
  for (const auto& entry : program.entries) {
    if (auto s = check("entry", entry.name); !s.ok()) return s;
  }
  for (const auto& import : program.imports) {
    if (auto s = check("imported symbol", import.name); !s.ok()) return s;
  }
  for (const auto& debug : program.debug_records) {
    if (auto s = check("debug record", debug.qualified_name); !s.ok()) return s;
    if (auto s = check("debug record", debug.name); !s.ok()) return s;
  }
  return DxStatus();
}

void PutName(std::uint8_t* field, std::string_view name) { qvtcom::PutFixedText(field, kNameSize, name); }

void WriteNameRecord(ImageBuilder& out, DxRecordType type, std::string_view name) {
  std::size_t p = out.BeginRecord(type, 1, 1, kNamePayloadSize);
  PutName(out.at(p), name);
}

void WriteHeader(ImageBuilder& out, const DxHeader& header) {
  std::size_t p = out.BeginRecord(DxRecordType::kHeader, 0, 1, kHeaderPayloadSize);
  std::string_view name = header.name;
  name = name.substr(0, std::min(name.find('\0'), static_cast<std::size_t>(kMaxNameLength)));
  PutName(out.at(p + kHeaderNameOffset), name);
  qvtcom::PutI32(out.at(p + kHeaderMajorOffset), header.major);
  qvtcom::PutI32(out.at(p + kHeaderMinorOffset), header.minor);
  qvtcom::PutI32(out.at(p + kHeaderReservedOffset), header.reserved);
}

void WriteSegment(ImageBuilder& out, std::int32_t number, const DxSegment& segment) {
  std::size_t p = out.BeginRecord(DxRecordType::kSegment, number, 1, segment.bytes.size());
  if (!segment.bytes.empty()) std::memcpy(out.at(p), segment.bytes.data(), segment.bytes.size());
}

void WriteRelocations(ImageBuilder& out, std::int32_t number, const DxSegment& segment) {
  const auto& entries = segment.relocations;
  std::size_t p = out.BeginRecord(DxRecordType::kRelocations, number, Word(entries.size()),
                                  entries.size() * kRelocationSize);
  for (const DxRelocation& r : entries) {
    qvtcom::PutI32(out.at(p + kRelocationSiteOffset), r.site);
    qvtcom::PutI32(out.at(p + kRelocationTargetSegmentOffset), static_cast<std::int32_t>(r.target_segment));
    qvtcom::PutI32(out.at(p + kRelocationTargetOffsetOffset), r.target_offset);
    p += kRelocationSize;
  }
}

void WriteVariables(ImageBuilder& out, std::int32_t number, const DxSegment& segment) {
  const auto& entries = segment.variables;
  std::size_t p = out.BeginRecord(DxRecordType::kVariables, number, Word(entries.size()),
                                  entries.size() * kVariableSize);
  for (const DxVariable& v : entries) {
    qvtcom::PutI32(out.at(p + kVariableModeOffset), static_cast<std::int32_t>(v.mode));
    qvtcom::PutI32(out.at(p + kVariableOffsetOffset), v.offset);
    qvtcom::PutI32(out.at(p + kVariableTypeOffset), static_cast<std::int32_t>(v.type));
    qvtcom::PutI32(out.at(p + kVariableCountOffset), v.count);
    qvtcom::PutI32(out.at(p + kVariableSourceSegmentOffset), static_cast<std::int32_t>(v.source_segment));
    qvtcom::PutI32(out.at(p + kVariableSourceOffsetOffset), v.source_offset);
    qvtcom::PutI32(out.at(p + kVariableDescriptorOffset), v.descriptor_offset);
    p += kVariableSize;
  }
}

void WriteEntry(ImageBuilder& out, const DxEntry& entry) {
  const auto& params = entry.parameters;
  std::size_t p = out.BeginRecord(DxRecordType::kEntry, static_cast<std::int32_t>(Segment::kCode),
                                  Word(params.size()),
                                  kEntryParametersOffset + params.size() * kParameterSize);
  PutName(out.at(p + kEntryNameOffset), entry.name);
  qvtcom::PutI32(out.at(p + kEntryResultTypeOffset), static_cast<std::int32_t>(entry.result_type));
  qvtcom::PutI32(out.at(p + kEntrySegmentOffset), static_cast<std::int32_t>(Segment::kCode));
  qvtcom::PutI32(out.at(p + kEntryCodeOffset), entry.code_offset);
  p += kEntryParametersOffset;
  for (const DxParameter& param : params) {
    qvtcom::PutI32(out.at(p + kParameterTypeOffset), static_cast<std::int32_t>(param.type));
    qvtcom::PutI32(out.at(p + kParameterPassingOffset), static_cast<std::int32_t>(param.passing));
    p += kParameterSize;
  }
}

void WriteImport(ImageBuilder& out, const DxImport& import) {
  const auto& places = import.places;
  auto kind = static_cast<std::int32_t>(import.kind);
  std::size_t p = out.BeginRecord(DxRecordType::kImport, kind, Word(places.size()),
                                  kImportPlacesOffset + places.size() * kPlaceSize);
  PutName(out.at(p + kImportNameOffset), import.name);
  qvtcom::PutI32(out.at(p + kImportTypeOffset), static_cast<std::int32_t>(import.type));
  qvtcom::PutI32(out.at(p + kImportKindOffset), kind);
  qvtcom::PutI32(out.at(p + kImportSizeOffset), import.size);
  qvtcom::PutI32(out.at(p + kImportCountOffset), import.count);
  p += kImportPlacesOffset;
  for (const DxPatchPlace& place : places) {
    qvtcom::PutI32(out.at(p + kPlaceSegmentOffset), static_cast<std::int32_t>(place.segment));
    qvtcom::PutI32(out.at(p + kPlaceOffsetOffset), place.offset);
    p += kPlaceSize;
  }
}

void WriteDebug(ImageBuilder& out, const PAKDebug& d) {
  std::size_t p = out.BeginRecord(DxRecordType::kDebug, static_cast<std::int32_t>(d.segment), 1,
                                  kDebugPayloadSize);
  PutName(out.at(p + kDebugQualifiedNameOffset), d.qualified_name);
  PutName(out.at(p + kDebugNameOffset), d.name);
  qvtcom::PutI32(out.at(p + kDebugKindOffset), static_cast<std::int32_t>(d.kind));
  qvtcom::PutI32(out.at(p + kDebugTypeOffset), static_cast<std::int32_t>(d.type));
  qvtcom::PutI32(out.at(p + kDebugModeOffset), static_cast<std::int32_t>(d.mode));
  qvtcom::PutI32(out.at(p + kDebugSegmentOffset), static_cast<std::int32_t>(d.segment));
  qvtcom::PutI32(out.at(p + kDebugOffsetOffset), d.offset);
  qvtcom::PutI32(out.at(p + kDebugFrameIndexOffset), d.frame_index);
  qvtcom::PutI32(out.at(p + kDebugSizeOffset), d.size);
  qvtcom::PutI32(out.at(p + kDebugCountOffset), d.count);
  qvtcom::PutU32(out.at(p + kDebugAddressOffset), d.address);
  qvtcom::PutI32(out.at(p + kDebugLineOffset), d.line);
}

}  // namespace

DxStatus EncodeDxImage(const DxProgram& program, std::vector<std::uint8_t>* image) {
  image->clear();
  if (auto s = CheckNames(program); !s.ok()) return s;

  std::vector<std::uint8_t> out_bytes;
  ImageBuilder out(&out_bytes);
  WriteHeader(out, program.header);
  for (const auto& name : program.modules) WriteNameRecord(out, DxRecordType::kModule, name);
  for (const auto& name : program.libraries) WriteNameRecord(out, DxRecordType::kLibrary, name);
  for (int n = kFirstSegment; n <= kLastSegment; ++n) {
    WriteSegment(out, n, program.segment(static_cast<Segment>(n)));
  }
  for (int n = kFirstSegment; n <= kLastSegment; ++n) {
    const DxSegment& segment = program.segment(static_cast<Segment>(n));
    if (!segment.relocations.empty()) WriteRelocations(out, n, segment);
  }
  for (int n = kFirstSegment; n <= kLastSegment; ++n) {
    const DxSegment& segment = program.segment(static_cast<Segment>(n));
    if (!segment.variables.empty()) WriteVariables(out, n, segment);
  }
  for (const DxEntry& entry : program.entries) WriteEntry(out, entry);
  for (const DxImport& import : program.imports) WriteImport(out, import);
  for (const PAKDebug& debug : program.debug_records) WriteDebug(out, debug);
  out.BeginRecord(DxRecordType::kEnd, 0, 0, 0);

  if (out_bytes.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    return DxStatus::InvalidProgram(MessageText() << "image of " << out_bytes.size()
                                                  << " bytes exceeds the 32-bit offsets of the format");
  }
  *image = std::move(out_bytes);
  return DxStatus();
}

}  // namespace dvcommon
