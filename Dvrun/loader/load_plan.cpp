// The checks of load_plan.h. Layouts are read from the decoded CONST bytes, with nested
// descriptors followed through CONST's relocations; the instance count of a layout is
// computed once, so a deep or wide tree of record types is refused up front instead of
// being built.
#include "Dvrun/loader/load_plan.h"

#include <string>
#include <vector>

#include "Dvrun/loader/shared_variables.h"
#include "Dvrun/machine/mac_error.h"
#include "dvcommon/code_walk.h"
#include "dvcommon/dx_const.h"
#include "dvcommon/dx_status.h"

namespace dvrun::internal {
namespace {

using dvcommon::DxProgram;
using dvcommon::MessageText;
using dvcommon::Segment;
using dvcommon::TypeCode;

// Record instances one value may need (the value and everything nested in it), and for
// all record variables of one program together.
constexpr std::uint64_t kMaxInstancesPerValue = 1 << 16;
constexpr std::uint64_t kMaxInstancesPerProgram = 1 << 20;
constexpr std::uint64_t kMaxBytesPerValue = std::uint64_t{16} << 20;
constexpr std::uint64_t kMaxBytesPerProgram = std::uint64_t{64} << 20;
constexpr int kMaxRecordNesting = 64;

[[noreturn]] void Refuse(const std::string& fault) {
  std::string text(kTextInvalidMacroFile);
  text.append(" : ").append(fault);
  throw QVTMacError(text.c_str(), kErrInvalidMacroFile);
}

std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b) { return a + b < a ? ~std::uint64_t{0} : a + b; }
std::uint64_t SaturatingMul(std::uint64_t a, std::uint64_t b) {
  return (b != 0 && a > ~std::uint64_t{0} / b) ? ~std::uint64_t{0} : a * b;
}

class Planner {
 public:
  explicit Planner(const DxProgram& program) : program_(program) {
    for (const auto& r : program_.segment(Segment::kConst).relocations) {
      const_targets_.insert_or_assign(r.site, r);
    }
  }

  LoadPlan Run() {
    CheckVersion();
    CheckImports();
    for (int n = dvcommon::kFirstSegment; n <= dvcommon::kLastSegment; ++n) CheckClaims(static_cast<Segment>(n));
    PlanLayouts();
    return std::move(plan_);
  }

 private:
  void CheckVersion() {
    const auto& h = program_.header;
    if (std::int64_t{h.major} * 100 + h.minor < 103) {
      throw QVTMacError(std::string(kTextInvalidMacroFile).c_str(), kErrInvalidMacroFile);
    }
  }

  void CheckImports() {
    for (const dvcommon::DxImport& import : program_.imports) {
      switch (import.kind) {
        case dvcommon::ImportKind::kGlobal:
          if (!SharedVariableImportFits(import.name, static_cast<std::int32_t>(import.type), import.size,
                                        import.count)) {
            ThrowMacError(kTextInvalidObjectType, kErrInvalidObjectType, import.name);
          }
          break;
        case dvcommon::ImportKind::kExtern:
        case dvcommon::ImportKind::kFunction:
          break;
        default:
          ThrowMacError(kTextInvalidObjectType, kErrInvalidObjectType, import.name);
      }
    }
  }

  // Bytes of a segment that hold typed values the loader builds and later releases; no
  // other value, relocation or patch place may touch them, or releasing them would follow
  // a rewritten word.
  void CheckClaims(Segment s) {
    const dvcommon::DxSegment& segment = program_.segment(s);
    if (segment.variables.empty()) return;
    std::vector<bool> claimed(segment.bytes.size(), false);
    // Where a STRING value built by an earlier entry starts.
    std::vector<bool> string_slot(segment.bytes.size(), false);
    for (std::size_t i = 0; i < segment.variables.size(); ++i) {
      const dvcommon::DxVariable& v = segment.variables[i];
      const bool text_entry = v.mode == dvcommon::VariableMode::kStringFromText;
      std::int64_t count = text_entry ? 1 : v.count;
      std::int64_t bytes = count * dvcommon::TypeSize(v.type);
      if (v.offset % 4 != 0) {
        Refuse(MessageText() << "variable entry " << i << " of " << dvcommon::SegmentName(s) << " is not aligned");
      }
      if (v.type == TypeCode::kString && text_entry && string_slot[static_cast<std::size_t>(v.offset)]) {
        // A text for an element built already: it is assigned, and released with it.
        plan_.text_reassignments.insert({static_cast<int>(s), i});
        continue;
      }
      if (v.type == TypeCode::kString) {
        for (std::int64_t b = v.offset; b < v.offset + bytes; b += dvcommon::TypeSize(TypeCode::kString)) {
          string_slot[static_cast<std::size_t>(b)] = true;
        }
      }
      // The image check has kept every value inside its segment.
      for (std::int64_t b = v.offset; b < v.offset + bytes; ++b) {
        if (claimed[static_cast<std::size_t>(b)]) {
          Refuse(MessageText() << "variable entry " << i << " of " << dvcommon::SegmentName(s)
                               << " overlaps another value");
        }
        claimed[static_cast<std::size_t>(b)] = true;
      }
    }
    auto touches = [&](std::int64_t site) {
      for (std::int64_t b = site; b < site + 4; ++b) {
        if (claimed[static_cast<std::size_t>(b)]) return true;
      }
      return false;
    };
    for (const dvcommon::DxRelocation& r : segment.relocations) {
      if (touches(r.site)) {
        Refuse(MessageText() << "relocation at " << dvcommon::SegmentName(s) << ":" << r.site
                             << " rewrites a typed value");
      }
    }
    for (const dvcommon::DxImport& import : program_.imports) {
      for (const dvcommon::DxPatchPlace& p : import.places) {
        if (p.segment == s && touches(p.offset)) {
          Refuse(MessageText() << "patch place of " << import.name << " rewrites a typed value");
        }
      }
    }
  }

  void PlanLayouts() {
    std::uint64_t program_instances = 0;
    std::uint64_t program_bytes = 0;
    for (int n = dvcommon::kFirstSegment; n <= dvcommon::kLastSegment; ++n) {
      for (const dvcommon::DxVariable& v : program_.segment(static_cast<Segment>(n)).variables) {
        if (v.type != TypeCode::kRecord || v.mode != dvcommon::VariableMode::kConstructEmpty) continue;
        const RecordLayout& layout = LayoutAt(v.descriptor_offset, 0);
        auto count = static_cast<std::uint64_t>(v.count);
        program_instances = SaturatingAdd(program_instances, SaturatingMul(layout.instances, count));
        program_bytes = SaturatingAdd(program_bytes, SaturatingMul(layout.bytes, count));
      }
    }
    if (program_instances > kMaxInstancesPerProgram || program_bytes > kMaxBytesPerProgram) {
      Refuse("the record variables need too much memory");
    }

    // Descriptors named by instructions (MAKERECORDBP and its kin).
    dvcommon::CodeMap code;
    if (!dvcommon::CodeMap::Build(program_.segment(Segment::kCode).bytes, &code).ok()) Refuse("CODE does not walk");
    for (const dvcommon::DxRelocation& r : program_.segment(Segment::kCode).relocations) {
      auto kind = code.OperandKindAt(r.site);
      if (kind && *kind == dvcommon::OperandKind::kDescriptor) LayoutAt(r.target_offset, 0);
    }
  }

  // The layout of the descriptor at CONST offset `offset`, built once.
  const RecordLayout& LayoutAt(std::int32_t offset, int depth) {
    if (depth > kMaxRecordNesting) Refuse("record types nest too deeply");
    if (auto it = plan_.layouts.find(offset); it != plan_.layouts.end()) {
      if (it->second == nullptr) {
        Refuse(MessageText() << "the record type at CONST offset " << offset << " holds itself");
      }
      return *it->second;
    }
    plan_.layouts[offset] = nullptr;  // on the way: meeting it again is a cycle
    dvcommon::RecordDescriptor descriptor;
    dvcommon::DxStatus status =
        dvcommon::ReadRecordDescriptor(program_.segment(Segment::kConst).bytes, offset, &descriptor);
    if (!status.ok()) Refuse(status.message());

    auto layout = std::make_unique<RecordLayout>();
    layout->size = descriptor.record_size;
    layout->bytes = static_cast<std::uint64_t>(descriptor.record_size);
    std::int32_t member_offset = 0;
    for (std::size_t i = 0; i < descriptor.members.size(); ++i) {
      const dvcommon::RecordMember& m = descriptor.members[i];
      // A member of a type without size holds nothing; a huge count of it would only make
      // every record creation walk elements that are not there.
      if (dvcommon::TypeSize(m.type) == 0 && m.count > 0) {
        Refuse(MessageText() << "member " << m.name << " has elements of a type without size");
      }
      RecordMemberLayout member{m.type, member_offset, m.count, nullptr};
      if (m.type == TypeCode::kRecord) {
        auto site = dvcommon::NestedDescriptorSite(offset, static_cast<std::int64_t>(i));
        auto nested = const_targets_.find(static_cast<std::int32_t>(site));
        if (nested == const_targets_.end() || nested->second.target_segment != Segment::kConst) {
          Refuse(MessageText() << "member " << m.name << " has no nested descriptor");
        }
        member.nested = &LayoutAt(nested->second.target_offset, depth + 1);
        auto count = static_cast<std::uint64_t>(m.count);
        layout->instances = SaturatingAdd(layout->instances, SaturatingMul(member.nested->instances, count));
        layout->bytes = SaturatingAdd(layout->bytes, SaturatingMul(member.nested->bytes, count));
      }
      layout->members.push_back(member);
      // Each member takes its size rounded up to a whole word, as the compiler places it.
      member_offset += static_cast<std::int32_t>(dvcommon::RoundUp4(m.total_size));
    }
    if (layout->instances > kMaxInstancesPerValue || layout->bytes > kMaxBytesPerValue) {
      Refuse(MessageText() << "the record type at CONST offset " << offset << " needs too much memory");
    }
    const RecordLayout& result = *layout;
    plan_.layouts[offset] = std::move(layout);
    return result;
  }

  const DxProgram& program_;
  std::map<std::int32_t, dvcommon::DxRelocation> const_targets_;
  LoadPlan plan_;
};

}  // namespace

LoadPlan PlanLoad(const DxProgram& program) { return Planner(program).Run(); }

}  // namespace dvrun::internal
