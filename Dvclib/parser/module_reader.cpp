// Program-level LOAD and CLOAD: the names of used programs and libraries, and reading a
// used program's DX image, whose GLOBAL variables and functions become known to this
// compile (undefined here, so references to them become patch places of the program).
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "Dvclib/base/compiler_messages.h"
#include "Dvclib/base/message_table.h"
#include "Dvclib/parser/parser.h"
#include "Qvtcom/base/byte_order.h"
#include "Qvtcom/base/library_startup.h"
#include "dvcommon/dx_layout.h"
#include "dvcommon/dx_reader.h"
#include "platform/base/text_or_empty.h"
#include "platform/files/file.h"

namespace dvclib {

namespace {

// The file's bytes, or false when it cannot be opened or read.
bool ModuleReadFile(const std::string& path, std::vector<std::uint8_t>* bytes) {
  platform::File file;
  if (!file.Open(path, {}).ok()) return false;
  std::int64_t size = 0;
  if (!file.Size(&size).ok() || size < 0 || size > (std::int64_t{1} << 30)) return false;
  bytes->resize(static_cast<std::size_t>(size));
  std::size_t got = 0;
  if (!file.ReadAt(0, bytes->data(), bytes->size(), &got).ok() || got != bytes->size()) return false;
  return true;
}

std::string ModuleUpper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

}  // namespace

// load -> ( LOAD | CLOAD ) STRING ';'
void Parser::LoadDeclaration(bool library) {
  Next();
  if (!IsOperator(tok::kStringLiteral)) SyntaxError();
  const std::string name = ModuleUpper(std::string(unit_.scanner.Text()));
  Next();
  if (library) {
    unit_.libraries.insert(unit_.libraries.begin(), name);
  } else {
    unit_.modules.insert(unit_.modules.begin(), name);
    ReadUsedModule(name);
  }
  Expect(tok::kSemicolon, msg::kExpectedSemicolon);
}

void Parser::ReadUsedModule(const std::string& name) {
  std::vector<std::uint8_t> image;
  if (!ModuleReadFile(name, &image)) {
    const std::string in_include = std::string(platform::TextOrEmpty(IncludePath)) + name;
    if (!ModuleReadFile(in_include, &image)) {
      MacError(msg::kFileNotFound, name);
      throw SkipError{};
    }
  }
  // The header record first, then its version: the run time loads programs from 1.03 on,
  // so an older one is refused here already.
  using dvcommon::kRecordHeaderSize;
  constexpr auto kHeaderType = static_cast<std::int32_t>(dvcommon::DxRecordType::kHeader);
  if (image.size() < static_cast<std::size_t>(kRecordHeaderSize) ||
      qvtcom::GetI32(&image[dvcommon::kRecordTypeOffset]) != kHeaderType) {
    MacError(msg::kNotADxFile, name);
    throw SkipError{};
  }
  dvcommon::DxProgram program;
  // Both version words present: the header payload up to its reserved word.
  if (image.size() >= static_cast<std::size_t>(kRecordHeaderSize + dvcommon::kHeaderReservedOffset)) {
    const std::uint8_t* payload = &image[kRecordHeaderSize];
    // Any two words of a damaged file: the sum is formed in 64 bits.
    const std::int64_t version = std::int64_t{qvtcom::GetI32(payload + dvcommon::kHeaderMajorOffset)} * 100 +
                                 qvtcom::GetI32(payload + dvcommon::kHeaderMinorOffset);
    if (version < dvcommon::kCurrentMajorVersion * 100 + dvcommon::kCurrentMinorVersion) {
      MacError(msg::kWrongDxVersion, name);
      throw SkipError{};
    }
  }
  if (!dvcommon::DecodeDxImage(image, &program).ok()) {
    MacError(msg::kNotADxFile, name);
    throw SkipError{};
  }
  for (const dvcommon::DxImport& import : program.imports) {
    if (import.kind != dvcommon::ImportKind::kGlobal) continue;
    if (unit_.symbols.Table(Segment::kGlobal).Find(import.name) != nullptr) continue;
    MacType* type = dvcommon::IsValidTypeCode(static_cast<std::int32_t>(import.type)) ? unit_.types.Plain(import.type)
                                                                                      : unit_.types.Invalid();
    MacObject* variable = unit_.symbols.Create<MacVar>(import.name, Segment::kGlobal, type);
    variable->total_size = import.size;
  }
  for (const dvcommon::DxEntry& entry : program.entries) {
    if (unit_.symbols.Table(Segment::kCode).Find(entry.name) != nullptr) continue;
    MacType* result = dvcommon::IsValidTypeCode(static_cast<std::int32_t>(entry.result_type))
                          ? unit_.types.Plain(entry.result_type)
                          : unit_.types.Invalid();
    auto* function = unit_.symbols.Create<MacFunction>(entry.name, Segment::kCode, result);
    function->has_result = entry.result_type != TypeCode::kVoid;
    for (const dvcommon::DxParameter& parameter : entry.parameters) {
      MacType* type = dvcommon::IsValidTypeCode(static_cast<std::int32_t>(parameter.type))
                          ? (parameter.passing == PassingKind::kByReference ? unit_.types.Reference(parameter.type)
                                                                            : unit_.types.Plain(parameter.type))
                          : unit_.types.Invalid();
      function->AddParameter("X", type, parameter.passing);
    }
  }
}

}  // namespace dvclib
