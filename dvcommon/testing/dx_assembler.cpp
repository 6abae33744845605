// The test assembler of dx_assembler.h: one pass over the lines collects bytes, labels and
// symbol references; a second step turns each reference into a relocation or patch place.
#include "dvcommon/testing/dx_assembler.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <map>
#include <optional>
#include <string>

#include "Qvtcom/base/byte_order.h"
#include "dvcommon/dx_const.h"
#include "dvcommon/dx_writer.h"
#include "dvcommon/opcodes.h"

namespace dvcommon {
namespace {

struct Label {
  Segment segment;
  std::int32_t offset;
};

// A word that must receive a symbol's address.
struct Reference {
  Segment segment;
  std::int32_t site;
  std::string symbol;
  std::int32_t addend;
  int line;
};

class Assembler {
 public:
  DxStatus Run(std::string_view source, DxProgram* program) {
    int line_number = 0;
    while (!source.empty()) {
      std::size_t end = source.find('\n');
      std::string_view line = source.substr(0, end);
      source = end == std::string_view::npos ? std::string_view() : source.substr(end + 1);
      line_ = ++line_number;
      if (auto s = Line(line); !s.ok()) return s;
    }
    if (auto s = FinishDescriptor(); !s.ok()) return s;
    if (auto s = ResolveReferences(); !s.ok()) return s;
    if (auto s = ResolvePending(); !s.ok()) return s;
    *program = std::move(program_);
    return DxStatus();
  }

 private:
  DxStatus Error(std::string message) const {
    return DxStatus::InvalidProgram(MessageText() << "line " << line_ << ": " << message);
  }

  std::vector<std::uint8_t>& Bytes() { return program_.segment(segment_).bytes; }
  std::int32_t Here() { return static_cast<std::int32_t>(Bytes().size()); }

  // Splits a line into tokens: words, numbers and quoted texts (kept with their quotes);
  // commas separate like blanks.
  DxStatus Tokenize(std::string_view line, std::vector<std::string>* tokens) const {
    std::size_t i = 0;
    while (i < line.size()) {
      char c = line[i];
      if (c == ';') break;
      if (c == ' ' || c == '\t' || c == '\r' || c == ',') {
        ++i;
        continue;
      }
      std::size_t start = i;
      if (c == '"') {
        ++i;
        while (i < line.size() && line[i] != '"') i += line[i] == '\\' ? 2 : 1;
        if (i >= line.size()) return Error("text without closing quote");
        ++i;
      } else {
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != ',' && line[i] != ';' &&
               line[i] != '\r') {
          ++i;
        }
      }
      tokens->emplace_back(line.substr(start, i - start));
    }
    return DxStatus();
  }

  static std::optional<std::int64_t> Number(std::string_view token) {
    bool negative = !token.empty() && token[0] == '-';
    if (negative) token.remove_prefix(1);
    int base = 10;
    if (token.size() > 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X')) {
      token.remove_prefix(2);
      base = 16;
    }
    std::int64_t value = 0;
    auto result = std::from_chars(token.data(), token.data() + token.size(), value, base);
    if (token.empty() || result.ec != std::errc() || result.ptr != token.data() + token.size()) return std::nullopt;
    return negative ? -value : value;
  }

  DxStatus Int32(std::string_view token, std::int32_t* value) const {
    auto n = Number(token);
    if (!n || *n < std::numeric_limits<std::int32_t>::min() || *n > std::numeric_limits<std::uint32_t>::max()) return Error(MessageText() << "bad number " << token);
    *value = static_cast<std::int32_t>(static_cast<std::uint32_t>(*n));
    return DxStatus();
  }

  DxStatus Type(std::string_view token, TypeCode* type) const {
    auto code = TypeCodeFromName(token);
    if (!code) return Error(MessageText() << "unknown type " << token);
    *type = *code;
    return DxStatus();
  }

  DxStatus Text(std::string_view token, std::string* text) const {
    if (token.size() < 2 || token.front() != '"') return Error("expected a quoted text");
    token = token.substr(1, token.size() - 2);
    for (std::size_t i = 0; i < token.size(); ++i) {
      if (token[i] != '\\') {
        text->push_back(token[i]);
        continue;
      }
      char e = ++i < token.size() ? token[i] : '\0';
      switch (e) {
        case 'n': text->push_back('\n'); break;
        case 'r': text->push_back('\r'); break;
        case 't': text->push_back('\t'); break;
        case '\\': text->push_back('\\'); break;
        case '"': text->push_back('"'); break;
        case 'x': {
          unsigned value = 0;
          auto r = std::from_chars(token.data() + i + 1, token.data() + std::min(i + 3, token.size()), value, 16);
          if (r.ptr != token.data() + i + 3 || value == 0) return Error("\\x needs two hex digits, not 00");
          text->push_back(static_cast<char>(value));
          i += 2;
          break;
        }
        default: return Error("unknown escape in text");
      }
    }
    return DxStatus();
  }

  // Appends a word that holds a number or a symbol's address.
  DxStatus Word(std::string_view token, bool address_allowed) {
    std::int32_t site = Here();
    Bytes().resize(Bytes().size() + 4, 0);
    if (Number(token)) {
      std::int32_t value;
      if (auto s = Int32(token, &value); !s.ok()) return s;
      qvtcom::PutI32(Bytes().data() + site, value);
      return DxStatus();
    }
    if (!address_allowed) return Error(MessageText() << "operand " << token << " must be a number");
    std::string symbol(token);
    std::int32_t addend = 0;
    if (std::size_t plus = token.find('+'); plus != std::string_view::npos) {
      symbol = std::string(token.substr(0, plus));
      if (auto s = Int32(token.substr(plus + 1), &addend); !s.ok()) return s;
    }
    references_.push_back(Reference{segment_, site, std::move(symbol), addend, line_});
    return DxStatus();
  }

  DxStatus Instruction(const std::vector<std::string>& t) {
    auto op = OpcodeFromMnemonic(t[0]);
    if (!op) return Error(MessageText() << "unknown mnemonic " << t[0]);
    const OperandForm& form = InfoOf(*op).operands;
    if (static_cast<int>(t.size()) - 1 != form.count) {
      return Error(MessageText() << t[0] << " takes " << form.count << " operands");
    }
    if (segment_ != Segment::kCode) return Error("instructions belong in CODE");
    std::int32_t at = Here();
    Bytes().resize(Bytes().size() + 4, 0);
    qvtcom::PutU32(Bytes().data() + at, EncodeInstructionWord(*op));
    for (int i = 0; i < form.count; ++i) {
      OperandKind kind = i == 0 ? form.first : form.second;
      if (IsAddressOperand(kind) && Number(t[1 + i])) return Error("an address operand needs a symbol");
      if (auto s = Word(t[1 + i], IsAddressOperand(kind)); !s.ok()) return s;
    }
    return DxStatus();
  }

  DxStatus Need(const std::vector<std::string>& t, std::size_t at_least) const {
    if (t.size() < at_least + 1) return Error(MessageText() << t[0] << " needs " << at_least << " arguments");
    return DxStatus();
  }

  DxStatus Import(const std::vector<std::string>& t, ImportKind kind) {
    if (auto s = Need(t, kind == ImportKind::kFunction ? 2 : 4); !s.ok()) return s;
    DxImport import;
    import.name = t[1];
    import.kind = kind;
    if (auto s = Type(t[2], &import.type); !s.ok()) return s;
    if (kind != ImportKind::kFunction) {
      if (auto s = Int32(t[3], &import.size); !s.ok()) return s;
      if (auto s = Int32(t[4], &import.count); !s.ok()) return s;
    }
    if (labels_.count(import.name) || imports_.count(import.name)) return Error("symbol defined twice: " + import.name);
    imports_[import.name] = program_.imports.size();
    program_.imports.push_back(std::move(import));
    return DxStatus();
  }

  DxStatus Entry(const std::vector<std::string>& t) {
    if (auto s = Need(t, 3); !s.ok()) return s;
    DxEntry entry;
    entry.name = t[1];
    if (auto s = Type(t[2], &entry.result_type); !s.ok()) return s;
    for (std::size_t i = 4; i < t.size(); ++i) {
      std::string_view name = t[i];
      DxParameter param;
      if (name.ends_with('&')) {
        param.passing = PassingKind::kByReference;
        name.remove_suffix(1);
      }
      if (auto s = Type(name, &param.type); !s.ok()) return s;
      entry.parameters.push_back(param);
    }
    pending_entries_.push_back({program_.entries.size(), t[3], line_});
    program_.entries.push_back(std::move(entry));
    return DxStatus();
  }

  DxStatus Debug(const std::vector<std::string>& t) {
    if (auto s = Need(t, 11); !s.ok()) return s;
    PAKDebug d;
    d.qualified_name = t[1];
    d.name = t[2];
    std::int32_t kind, mode;
    if (auto s = Int32(t[3], &kind); !s.ok()) return s;
    if (auto s = Type(t[4], &d.type); !s.ok()) return s;
    if (auto s = Int32(t[5], &mode); !s.ok()) return s;
    auto segment = SegmentFromName(t[6]);
    if (!segment) return Error("unknown segment " + t[6]);
    d.kind = static_cast<ObjectKind>(kind);
    d.mode = static_cast<AddressingMode>(mode);
    d.segment = *segment;
    if (Number(t[7])) {
      if (auto s = Int32(t[7], &d.offset); !s.ok()) return s;
    } else {
      pending_debug_.push_back({program_.debug_records.size(), t[7], line_});
    }
    if (auto s = Int32(t[8], &d.frame_index); !s.ok()) return s;
    if (auto s = Int32(t[9], &d.size); !s.ok()) return s;
    if (auto s = Int32(t[10], &d.count); !s.ok()) return s;
    if (auto s = Int32(t[11], &d.line); !s.ok()) return s;
    program_.debug_records.push_back(std::move(d));
    return DxStatus();
  }

  DxStatus Variables(const std::vector<std::string>& t, TypeCode type) {
    if (auto s = Need(t, type == TypeCode::kRecord || type == TypeCode::kArray ? 2 : 1); !s.ok()) return s;
    DxVariable v;
    v.type = type;
    v.offset = Here();
    if (auto s = Int32(t[1], &v.count); !s.ok()) return s;
    if (v.count < 0) return Error("negative count");
    if (t.size() > 2) pending_descriptors_.push_back({segment_, program_.segment(segment_).variables.size(), t[2], line_});
    program_.segment(segment_).variables.push_back(v);
    Bytes().resize(Bytes().size() + static_cast<std::size_t>(RoundUp4(std::int64_t{v.count} * TypeSize(type))), 0);
    return DxStatus();
  }

  DxStatus StringFromText(const std::vector<std::string>& t) {
    if (auto s = Need(t, 1); !s.ok()) return s;
    DxVariable v;
    v.mode = VariableMode::kStringFromText;
    v.offset = Here();
    pending_texts_.push_back({segment_, program_.segment(segment_).variables.size(), t[1], line_});
    program_.segment(segment_).variables.push_back(v);
    Bytes().resize(Bytes().size() + static_cast<std::size_t>(TypeSize(TypeCode::kString)), 0);
    return DxStatus();
  }

  DxStatus Member(const std::vector<std::string>& t) {
    if (!descriptor_) return Error(".member outside a .descriptor");
    if (auto s = Need(t, 4); !s.ok()) return s;
    RecordMember m;
    if (auto s = Type(t[1], &m.type); !s.ok()) return s;
    if (auto s = Int32(t[2], &m.total_size); !s.ok()) return s;
    if (auto s = Int32(t[3], &m.count); !s.ok()) return s;
    m.name = t[4];
    if (t.size() > 5) nested_.push_back({descriptor_->members.size(), t[5], line_});
    descriptor_->members.push_back(std::move(m));
    return DxStatus();
  }

  // Writes the descriptor that .descriptor and its .member lines described.
  DxStatus FinishDescriptor() {
    if (!descriptor_) return DxStatus();
    std::int32_t at = AppendRecordDescriptor(&Bytes(), *descriptor_);
    for (const auto& n : nested_) {
      auto site = static_cast<std::int32_t>(NestedDescriptorSite(at, static_cast<std::int64_t>(n.index)));
      references_.push_back(Reference{segment_, site, n.label, 0, n.line});
    }
    descriptor_.reset();
    nested_.clear();
    return DxStatus();
  }

  DxStatus Directive(const std::vector<std::string>& t) {
    const std::string& d = t[0];
    if (d == ".member") return Member(t);
    if (auto s = FinishDescriptor(); !s.ok()) return s;
    if (d == ".program") {
      if (auto s = Need(t, 1); !s.ok()) return s;
      program_.header.name = t[1];
      return DxStatus();
    }
    if (d == ".version") {
      if (auto s = Need(t, 2); !s.ok()) return s;
      if (auto s = Int32(t[1], &program_.header.major); !s.ok()) return s;
      return Int32(t[2], &program_.header.minor);
    }
    if (d == ".module" || d == ".library") {
      if (auto s = Need(t, 1); !s.ok()) return s;
      (d == ".module" ? program_.modules : program_.libraries).push_back(t[1]);
      return DxStatus();
    }
    if (d == ".global") return Import(t, ImportKind::kGlobal);
    if (d == ".extern") return Import(t, ImportKind::kExtern);
    if (d == ".import") return Import(t, ImportKind::kFunction);
    if (d == ".segment") {
      if (auto s = Need(t, 1); !s.ok()) return s;
      auto segment = SegmentFromName(t[1]);
      if (!segment) return Error("unknown segment " + t[1]);
      segment_ = *segment;
      return DxStatus();
    }
    if (d == ".entry") return Entry(t);
    if (d == ".debug") return Debug(t);
    if (d == ".word") {
      for (std::size_t i = 1; i < t.size(); ++i) {
        if (auto s = Word(t[i], true); !s.ok()) return s;
      }
      return DxStatus();
    }
    if (d == ".long" || d == ".real") {
      if (auto s = Need(t, 1); !s.ok()) return s;
      std::int32_t at = Here();
      Bytes().resize(Bytes().size() + 8, 0);
      if (d == ".long") {
        auto n = Number(t[1]);
        if (!n) return Error("bad number " + t[1]);
        qvtcom::PutI64(Bytes().data() + at, *n);
      } else {
        double x = 0;
        auto r = std::from_chars(t[1].data(), t[1].data() + t[1].size(), x);
        if (r.ec != std::errc() || r.ptr != t[1].data() + t[1].size()) return Error("bad real " + t[1]);
        qvtcom::PutF64(Bytes().data() + at, x);
      }
      return DxStatus();
    }
    if (d == ".text") {
      std::string text;
      if (auto s = Need(t, 1); !s.ok()) return s;
      if (auto s = Text(t[1], &text); !s.ok()) return s;
      AppendText(&Bytes(), text);
      return DxStatus();
    }
    if (d == ".space") {
      std::int32_t n;
      if (auto s = Need(t, 1); !s.ok()) return s;
      if (auto s = Int32(t[1], &n); !s.ok()) return s;
      if (n < 0) return Error("negative size");
      Bytes().resize(Bytes().size() + static_cast<std::size_t>(RoundUp4(n)), 0);
      return DxStatus();
    }
    if (d == ".callcell") {
      if (auto s = Need(t, 1); !s.ok()) return s;
      AppendCallCell(&Bytes(), t[1]);
      return DxStatus();
    }
    if (d == ".descriptor") {
      if (auto s = Need(t, 1); !s.ok()) return s;
      descriptor_.emplace();
      return Int32(t[1], &descriptor_->record_size);
    }
    if (d == ".strings") return Variables(t, TypeCode::kString);
    if (d == ".fields") return Variables(t, TypeCode::kDbField);
    if (d == ".records") return Variables(t, TypeCode::kRecord);
    if (d == ".arrays") return Variables(t, TypeCode::kArray);
    if (d == ".string") return StringFromText(t);
    return Error("unknown directive " + d);
  }

  DxStatus Line(std::string_view line) {
    std::vector<std::string> t;
    if (auto s = Tokenize(line, &t); !s.ok()) return s;
    while (!t.empty() && t[0].size() > 1 && t[0].back() == ':' && t[0][0] != '"') {
      if (t.size() == 1 || t[1] != ".member") {
        if (auto s = FinishDescriptor(); !s.ok()) return s;
      }
      std::string name = t[0].substr(0, t[0].size() - 1);
      if (labels_.count(name) || imports_.count(name)) return Error("symbol defined twice: " + name);
      labels_[name] = Label{segment_, Here()};
      t.erase(t.begin());
    }
    if (t.empty()) return DxStatus();
    if (t[0][0] == '.') return Directive(t);
    if (auto s = FinishDescriptor(); !s.ok()) return s;
    return Instruction(t);
  }

  std::optional<Label> FindLabel(const std::string& name, int line, DxStatus* status) {
    auto it = labels_.find(name);
    if (it != labels_.end()) return it->second;
    *status = DxStatus::InvalidProgram(MessageText() << "line " << line << ": unknown label " << name);
    return std::nullopt;
  }

  // Newest first: the reference made last comes first in its list.
  DxStatus ResolveReferences() {
    for (auto r = references_.rbegin(); r != references_.rend(); ++r) {
      std::vector<std::uint8_t>& bytes = program_.segment(r->segment).bytes;
      if (auto import = imports_.find(r->symbol); import != imports_.end()) {
        if (r->addend != 0) return DxStatus::InvalidProgram(MessageText() << "line " << r->line << ": offset on an imported symbol");
        qvtcom::PutI32(bytes.data() + r->site, -1);
        program_.imports[import->second].places.push_back(DxPatchPlace{r->segment, r->site});
        continue;
      }
      DxStatus status;
      auto label = FindLabel(r->symbol, r->line, &status);
      if (!label) return status;
      std::int32_t target = label->offset + r->addend;
      qvtcom::PutI32(bytes.data() + r->site, target);
      program_.segment(r->segment).relocations.push_back(DxRelocation{r->site, label->segment, target});
    }
    return DxStatus();
  }

  DxStatus ResolvePending() {
    DxStatus status;
    for (const auto& p : pending_entries_) {
      auto label = FindLabel(p.label, p.line, &status);
      if (!label) return status;
      program_.entries[p.index].code_offset = label->offset;
    }
    for (const auto& p : pending_debug_) {
      auto label = FindLabel(p.label, p.line, &status);
      if (!label) return status;
      program_.debug_records[p.index].offset = label->offset;
    }
    for (const auto& p : pending_descriptors_) {
      auto label = FindLabel(p.label, p.line, &status);
      if (!label) return status;
      program_.segment(p.segment).variables[p.index].descriptor_offset = label->offset;
    }
    for (const auto& p : pending_texts_) {
      auto label = FindLabel(p.label, p.line, &status);
      if (!label) return status;
      DxVariable& v = program_.segment(p.segment).variables[p.index];
      v.source_segment = label->segment;
      v.source_offset = label->offset;
    }
    return DxStatus();
  }

  struct PendingLabel {
    std::size_t index;
    std::string label;
    int line;
  };
  struct PendingVariable {
    Segment segment;
    std::size_t index;
    std::string label;
    int line;
  };

  DxProgram program_;
  Segment segment_ = Segment::kCode;
  int line_ = 0;
  std::map<std::string, Label> labels_;
  std::map<std::string, std::size_t> imports_;  // name -> index in program_.imports
  std::vector<Reference> references_;
  std::optional<RecordDescriptor> descriptor_;
  std::vector<PendingLabel> nested_;  // member index -> nested descriptor label
  std::vector<PendingLabel> pending_entries_;
  std::vector<PendingLabel> pending_debug_;
  std::vector<PendingVariable> pending_descriptors_;
  std::vector<PendingVariable> pending_texts_;
};

}  // namespace

DxStatus AssembleDx(std::string_view source, DxProgram* program) { return Assembler().Run(source, program); }

DxStatus AssembleDxImage(std::string_view source, std::vector<std::uint8_t>* image) {
  DxProgram program;
  if (auto s = AssembleDx(source, &program); !s.ok()) return s;
  return EncodeDxImage(program, image);
}

}  // namespace dvcommon
