// In-memory compiles and the DX program of a compile; see dx_output.h.
#include "Dvclib/dx_output.h"

#include <string>

#include "Dvclib/compiler_messages.h"
#include "Dvclib/compiler_streams.h"
#include "Dvclib/compiler_switches.h"
#include "Dvclib/parser.h"
#include "Dvclib/source_file.h"
#include "dvcommon/dx_writer.h"

namespace dvclib {

// Turns source text held in memory into an encoded program image. CompileSourceText sets up the
// source, parses it within a compile unit and, when no error was counted, has BuildDxProgram copy
// the unit's segments, entries and imports into a program for the encoder. BuildDxProgram reads
// the finished unit, so it must run after parsing and while the unit is alive.
dvcommon::DxProgram BuildDxProgram(CompileUnit& unit) {
  dvcommon::DxProgram program;
  program.header.name = unit.ProgramName().substr(0, kMaxNameLength);
  program.modules = unit.modules;
  program.libraries = unit.libraries;
  for (std::int32_t number = dvcommon::kFirstSegment; number < dvcommon::kFirstSegment + dvcommon::kSegmentCount;
       ++number) {
    const auto segment_number = static_cast<Segment>(number);
    const MacSegment& segment = unit.segments[segment_number];
    dvcommon::DxSegment& out = program.segment(segment_number);
    // Copies the used length, not the full capacity of the buffer.
    out.bytes.assign(segment.Bytes(), segment.Bytes() + segment.Length());
    out.relocations = segment.Relocations();
    out.variables = segment.Variables();
  }
  for (MacObject* object : unit.segments[Segment::kCode].Objects()) {
    // The CODE list holds other objects besides functions, and a function has a valid place only
    // once it is defined.
    if (!object->IsFunction() || !object->defined) continue;
    auto& function = static_cast<MacFunction&>(*object);
    if (function.IsBuiltin()) continue;
    dvcommon::DxEntry entry{function.name, function.type_code, function.place, {}};
    for (const auto& parameter : function.parameters) entry.parameters.push_back({parameter.type, parameter.passing});
    program.entries.push_back(std::move(entry));
  }
  // Functions learned from used programs, then every GLOBAL and every EXTERN.
  for (MacObject* object : unit.segments[Segment::kCode].Objects()) {
    if (!object->IsFunction() || object->defined) continue;
    auto& function = static_cast<MacFunction&>(*object);
    if (function.IsBuiltin() || function.external) continue;
    dvcommon::DxImport import;
    import.name = function.name;
    import.type = function.type_code;
    import.kind = dvcommon::ImportKind::kFunction;
    // Placing would have emptied this list, so it holds the operand words still waiting for the
    // function's address, written newest first.
    for (auto place = function.pending.rbegin(); place != function.pending.rend(); ++place) {
      import.places.push_back({place->segment, place->offset});
    }
    program.imports.push_back(std::move(import));
  }
  for (Segment segment : {Segment::kGlobal, Segment::kExtern}) {
    for (MacObject* object : unit.segments[segment].Objects()) {
      // The count is whole elements: a total size of 40 with elements of 4 gives 10, and an
      // element size of 0 gives 0 instead of a division by zero.
      dvcommon::DxImport import;
      import.name = object->name;
      import.type = object->type_code;
      import.kind = segment == Segment::kGlobal ? dvcommon::ImportKind::kGlobal : dvcommon::ImportKind::kExtern;
      import.size = object->total_size;
      import.count = object->element_size > 0 ? object->total_size / object->element_size : 0;
      for (auto place = object->pending.rbegin(); place != object->pending.rend(); ++place) {
        import.places.push_back({place->segment, place->offset});
      }
      program.imports.push_back(std::move(import));
    }
  }
  return program;
}

bool CompileSourceText(std::string_view name, std::string_view text, std::vector<std::uint8_t>* image) {
  image->clear();
  // TotalErrors is not reset here, so success means that it did not rise during this compile.
  const int errors_before = TotalErrors;
  auto* source = new MemSourceFile();
  source->SetName(std::string(name));
  std::string lines(text);
  // The last line counts only with its line end.
  if (!lines.empty() && lines.back() != '\n' && lines.back() != '\r') lines += "\r\n";
  source->SetLineBuffer(lines);
  source->SetCurrent();
  bool ok = false;
  // The unit and the parser live inside the try block, so both are destroyed before
  // ClearSourceFiles runs, also after a fatal error or a skip.
  try {
    CompileUnit unit(name, source, nullptr, nullptr);
    Parser parser(unit);
    parser.ParseFile();
    if (TotalErrors == errors_before) {
      // Stays false when the encoder fails, even though the source compiled without errors.
      ok = dvcommon::EncodeDxImage(BuildDxProgram(unit), image).ok();
    }
  } catch (const MacFatal& fatal) {
    WriteCompilerText(ErrorFile, std::string(fatal.what()) + "\r\n");
  } catch (const SkipError&) {
    // A skip outside any statement (a message while the unit was set up) ends the compile.
  }
  ClearSourceFiles(nullptr);
  // A failed encoding may have left bytes behind; the caller gets an empty image with every false
  // result.
  if (!ok) image->clear();
  return ok;
}

}  // namespace dvclib
