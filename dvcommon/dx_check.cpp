// The load-safety check of dx_check.h. One pass per kind of reference; CODE first, because
// its map of instruction and operand words decides what a CODE relocation may touch.
#include "dvcommon/dx_check.h"

#include <map>
#include <set>
#include <vector>

#include "Qvtcom/base/byte_order.h"
#include "dvcommon/code_walk.h"
#include "dvcommon/dx_const.h"

namespace dvcommon {
namespace {

class ProgramChecker {
 public:
  explicit ProgramChecker(const DxProgram& program) : program_(program) {}

  DxStatus Run() {
    if (auto s = CodeMap::Build(Bytes(Segment::kCode), &code_); !s.ok()) {
      return Fault(MessageText() << "CODE: " << s.message());
    }
    code_named_.assign(static_cast<std::size_t>(code_.size_in_bytes() / 4), false);
    for (int n = kFirstSegment; n <= kLastSegment; ++n) {
      if (auto s = CheckRelocations(static_cast<Segment>(n)); !s.ok()) return s;
    }
    if (auto s = CheckImports(); !s.ok()) return s;
    if (auto s = CheckAddressOperandsNamed(); !s.ok()) return s;
    if (auto s = CheckCodeTargets(); !s.ok()) return s;
    for (int n = kFirstSegment; n <= kLastSegment; ++n) {
      if (auto s = CheckVariables(static_cast<Segment>(n)); !s.ok()) return s;
    }
    if (auto s = CheckEntries(); !s.ok()) return s;
    return CheckDebugRecords();
  }

 private:
  struct Target {
    Segment segment;
    std::int32_t offset;
  };

  static DxStatus Fault(std::string message) { return DxStatus::Corrupt(-1, std::move(message)); }

  std::span<const std::uint8_t> Bytes(Segment s) const { return program_.segment(s).bytes; }
  std::int64_t SizeOf(Segment s) const { return static_cast<std::int64_t>(Bytes(s).size()); }

  // A 32-bit word at `offset` of segment `s`, which must have an image.
  bool IsWordSite(Segment s, std::int64_t offset) const {
    return SegmentHasImage(s) && offset >= 0 && offset % 4 == 0 && offset + 4 <= SizeOf(s);
  }

  // Where an address may point: inside a segment with an image (its end included: the
  // address of an empty tail), and at an instruction when the segment is CODE.
  bool IsAddressTarget(Segment s, std::int64_t offset) const {
    if (!SegmentHasImage(s) || offset < 0 || offset > SizeOf(s)) return false;
    return s != Segment::kCode || code_.IsInstruction(offset);
  }

  void MarkCodeWordNamed(std::int64_t offset) { code_named_[static_cast<std::size_t>(offset / 4)] = true; }

  DxStatus CheckRelocations(Segment s) {
    const auto& relocations = program_.segment(s).relocations;
    if (!relocations.empty() && !SegmentHasImage(s)) {
      return Fault(MessageText() << SegmentName(s) << " has relocations but no image at load time");
    }
    for (std::size_t i = 0; i < relocations.size(); ++i) {
      const DxRelocation& r = relocations[i];
      auto where = [&] {
        return MessageText() << "relocation " << i << " of " << SegmentName(s) << " (site " << r.site << "): ";
      };
      if (!IsWordSite(s, r.site)) return Fault(where() << "site is no word inside the segment");
      if (!IsValidSegment(static_cast<std::int32_t>(r.target_segment)) ||
          !IsAddressTarget(r.target_segment, r.target_offset)) {
        return Fault(where() << "target " << static_cast<std::int32_t>(r.target_segment) << ":"
                             << r.target_offset << " is no place in a loaded segment or no instruction");
      }
      if (s == Segment::kCode) {
        auto kind = code_.OperandKindAt(r.site);
        if (!kind || !IsAddressOperand(*kind)) {
          return Fault(where() << "site is no address operand");
        }
        MarkCodeWordNamed(r.site);
        code_targets_.insert_or_assign(r.site, Target{r.target_segment, r.target_offset});
      } else if (s == Segment::kConst) {
        const_targets_.insert_or_assign(r.site, Target{r.target_segment, r.target_offset});
      }
    }
    return DxStatus();
  }

  static bool PlaceFitsImport(ImportKind kind, OperandKind operand) {
    switch (kind) {
      case ImportKind::kFunction:
        return operand == OperandKind::kCodeAddress;
      case ImportKind::kGlobal:
      case ImportKind::kExtern:
        return operand == OperandKind::kDataAddress || operand == OperandKind::kTableAddress;
    }
    return IsAddressOperand(operand);  // kinds the loader refuses by name
  }

  DxStatus CheckImports() {
    for (const DxImport& import : program_.imports) {
      auto where = [&] { return MessageText() << "imported symbol " << import.name << ": "; };
      bool variable = import.kind == ImportKind::kGlobal || import.kind == ImportKind::kExtern;
      if (variable && (import.size < 0 || import.count < 0)) return Fault(where() << "negative size or count");
      for (const DxPatchPlace& place : import.places) {
        if (!IsValidSegment(static_cast<std::int32_t>(place.segment)) || !IsWordSite(place.segment, place.offset)) {
          return Fault(where() << "patch place " << static_cast<std::int32_t>(place.segment) << ":"
                               << place.offset << " is no word inside a loaded segment");
        }
        if (place.segment != Segment::kCode) continue;
        auto kind = code_.OperandKindAt(place.offset);
        if (!kind || !PlaceFitsImport(import.kind, *kind)) {
          return Fault(where() << "patch place CODE:" << place.offset << " is no operand for this kind of symbol");
        }
        MarkCodeWordNamed(place.offset);
      }
    }
    return DxStatus();
  }

  DxStatus CheckAddressOperandsNamed() {
    DxStatus status;
    code_.ForEachAddressOperand([&](std::int64_t offset, OperandKind) {
      if (status.ok() && !code_named_[static_cast<std::size_t>(offset / 4)]) {
        status = Fault(MessageText() << "CODE offset " << offset << ": address operand of "
                                     << Mnemonic(code_.OpcodeAt(offset))
                                     << " has neither a relocation nor a patch place");
      }
    });
    return status;
  }

  // What a relocated CODE operand points at must be what its instruction reads there.
  DxStatus CheckCodeTargets() {
    for (const auto& [site, target] : code_targets_) {
      OperandKind kind = *code_.OperandKindAt(site);
      auto where = [&, site = site] {
        return MessageText() << "CODE offset " << site << " (" << Mnemonic(code_.OpcodeAt(site)) << "): ";
      };
      std::string_view text;
      switch (kind) {
        case OperandKind::kCodeAddress:
          if (target.segment != Segment::kCode) return Fault(where() << "jump or call target outside CODE");
          break;
        case OperandKind::kTextAddress:
          if (!ReadText(Bytes(target.segment), target.offset, &text)) {
            return Fault(where() << "text does not end inside its segment");
          }
          break;
        case OperandKind::kCallCell:
          if (auto s = CheckCallCell(target); !s.ok()) return Fault(where() << s.message());
          break;
        case OperandKind::kDescriptor:
          if (target.segment != Segment::kConst) return Fault(where() << "record descriptor outside CONST");
          if (auto s = CheckDescriptorTree(target.offset); !s.ok()) return Fault(where() << s.message());
          break;
        default:
          break;
      }
    }
    return DxStatus();
  }

  // A call cell is bound at run time when its word is 0: the image must hold 0 there and
  // nothing may relocate it, or the call would jump to whatever the word holds.
  DxStatus CheckCallCell(Target target) const {
    std::string_view name;
    if (target.segment != Segment::kConst || !IsWordSite(Segment::kConst, target.offset)) {
      return DxStatus::Corrupt(-1, "call cell is no word in CONST");
    }
    if (qvtcom::GetU32(Bytes(Segment::kConst).data() + target.offset) != 0 || const_targets_.count(target.offset) != 0) {
      return DxStatus::Corrupt(-1, "call cell is not unbound (its word is not 0)");
    }
    if (!ReadText(Bytes(Segment::kConst), std::int64_t{target.offset} + kCallCellNameOffset, &name)) {
      return DxStatus::Corrupt(-1, "call cell name does not end inside CONST");
    }
    return DxStatus();
  }

  // The descriptor at `offset` and every descriptor its RECORD members reach through
  // their relocated words. Each is read once, so nesting cycles end the walk.
  DxStatus CheckDescriptorTree(std::int64_t offset) {
    std::vector<std::int64_t> pending{offset};
    while (!pending.empty()) {
      std::int64_t at = pending.back();
      pending.pop_back();
      if (!descriptors_read_.insert(at).second) continue;
      RecordDescriptor descriptor;
      if (auto s = ReadRecordDescriptor(Bytes(Segment::kConst), at, &descriptor); !s.ok()) return s;
      for (std::size_t i = 0; i < descriptor.members.size(); ++i) {
        if (descriptor.members[i].type != TypeCode::kRecord) continue;
        std::int64_t site = NestedDescriptorSite(at, static_cast<std::int64_t>(i));
        auto nested = const_targets_.find(site);
        if (nested == const_targets_.end() || nested->second.segment != Segment::kConst) {
          return DxStatus::Corrupt(site, MessageText() << "record descriptor at CONST offset " << at << ": member "
                                                       << descriptor.members[i].name
                                                       << " has no relocated nested descriptor");
        }
        pending.push_back(nested->second.offset);
      }
    }
    return DxStatus();
  }

  DxStatus CheckVariables(Segment s) {
    const auto& variables = program_.segment(s).variables;
    if (!variables.empty() && !SegmentHasImage(s)) {
      return Fault(MessageText() << SegmentName(s) << " has variable entries but no image at load time");
    }
    for (std::size_t i = 0; i < variables.size(); ++i) {
      const DxVariable& v = variables[i];
      auto where = [&] { return MessageText() << "variable entry " << i << " of " << SegmentName(s) << ": "; };
      bool constructible = v.type == TypeCode::kString || v.type == TypeCode::kRecord ||
                           v.type == TypeCode::kArray || v.type == TypeCode::kDbField;
      if (!constructible) return Fault(where() << "type " << static_cast<std::int32_t>(v.type) << " needs no construction");
      if (v.mode == VariableMode::kStringFromText) {
        std::string_view text;
        if (v.type != TypeCode::kString) return Fault(where() << "only strings are set from a text");
        if (v.offset < 0 || std::int64_t{v.offset} + TypeSize(v.type) > SizeOf(s)) {
          return Fault(where() << "string at " << v.offset << " lies outside the segment");
        }
        if (!IsValidSegment(static_cast<std::int32_t>(v.source_segment)) || !SegmentHasImage(v.source_segment) ||
            !ReadText(Bytes(v.source_segment), v.source_offset, &text)) {
          return Fault(where() << "initial text does not end inside a loaded segment");
        }
      } else if (v.mode == VariableMode::kConstructEmpty) {
        if (v.offset < 0 || v.count < 0 ||
            std::int64_t{v.offset} + std::int64_t{v.count} * TypeSize(v.type) > SizeOf(s)) {
          return Fault(where() << v.count << " values at " << v.offset << " lie outside the segment");
        }
        if (v.type == TypeCode::kRecord) {
          if (auto st = CheckDescriptorTree(v.descriptor_offset); !st.ok()) return Fault(where() << st.message());
        }
      } else {
        return Fault(where() << "mode " << static_cast<std::int32_t>(v.mode) << " is unknown");
      }
    }
    return DxStatus();
  }

  DxStatus CheckEntries() const {
    for (const DxEntry& entry : program_.entries) {
      if (!code_.IsInstruction(entry.code_offset)) {
        return Fault(MessageText() << "entry " << entry.name << ": CODE offset " << entry.code_offset
                                   << " is no instruction");
      }
    }
    return DxStatus();
  }

  DxStatus CheckDebugRecords() const {
    for (const PAKDebug& d : program_.debug_records) {
      if (d.segment != Segment::kCode && d.segment != Segment::kData) continue;
      if (d.offset < 0 || d.offset > SizeOf(d.segment)) {
        return Fault(MessageText() << "debug record " << d.qualified_name << ": offset " << d.offset
                                   << " lies outside " << SegmentName(d.segment));
      }
    }
    return DxStatus();
  }

  const DxProgram& program_;
  CodeMap code_;
  std::vector<bool> code_named_;              // per CODE word: a relocation or patch place names it
  std::map<std::int64_t, Target> code_targets_;   // CODE relocation site -> target
  std::map<std::int64_t, Target> const_targets_;  // CONST relocation site -> target
  std::set<std::int64_t> descriptors_read_;
};

}  // namespace

DxStatus CheckDxProgram(const DxProgram& program) { return ProgramChecker(program).Run(); }

}  // namespace dvcommon
