// In-memory compiles and the DX program of a compile; see dx_output.h.
#include "Dvclib/entry/dx_output.h"

#include <string>

#include "Dvclib/base/compile_lock.h"
#include "Dvclib/base/compiler_messages.h"
#include "Dvclib/base/compiler_streams.h"
#include "Dvclib/base/compiler_switches.h"
#include "Dvclib/base/source_file.h"
#include "Dvclib/parser/parser.h"
#include "dvcommon/dx_writer.h"

namespace dvclib {

namespace {

// Builds one debug record from what the object holds once parsing is done. The qualifier is put in
// front before the cut, so CutName works on the joined text for the qualified name and on the bare
// name separately.
dvcommon::PAKDebug OutputDebugRecord(const MacObject& object, const std::string& qualifier) {
  dvcommon::PAKDebug record;
  record.qualified_name = CutName(qualifier + object.name);
  record.name = CutName(object.name);
  record.kind = object.kind;
  record.type = object.type_code;
  record.mode = object.value.addressing_mode;
  record.segment = static_cast<Segment>(object.segment_number);
  // A negative place is recorded as offset 0, so a place of -1 gives 0 and a place of 12 stays 12.
  record.offset = object.place >= 0 ? object.place : 0;
  record.frame_index = object.value.frame_index;
  record.size = object.total_size;
  // The element count comes from the sizes: 40 bytes in elements of 4 give 10. An element size of
  // 0 gives a count of 0 and avoids a division by zero.
  record.count = object.element_size > 0 ? object.total_size / object.element_size : 0;
  // The kind test must come first, since only a label may be cast to MacLabel.
  if (object.kind == ObjectKind::kLabel) record.line = static_cast<const MacLabel&>(object).line;
  return record;
}

// Per segment, in the order of its object list: variables, labels, and script functions
// each followed by their locals in name order; constants and built-in functions get none.
void OutputDebugRecords(CompileUnit& unit, dvcommon::DxProgram* program) {
  for (std::int32_t number = dvcommon::kFirstSegment; number < dvcommon::kFirstSegment + dvcommon::kSegmentCount;
       ++number) {
    const std::string segment_name(SegmentLabel(number));
    for (MacObject* object : unit.segments[static_cast<Segment>(number)].Objects()) {
      if (object->kind == ObjectKind::kVariable || object->kind == ObjectKind::kLabel) {
        program->debug_records.push_back(OutputDebugRecord(*object, segment_name + ":"));
        continue;
      }
      if (!object->IsFunction()) continue;
      auto& function = static_cast<MacFunction&>(*object);
      if (function.IsBuiltin() || !function.defined) continue;
      program->debug_records.push_back(OutputDebugRecord(function, segment_name + ":"));
      if (function.local_table == nullptr) continue;
      // The function name is part of the prefix, so locals of the same name in two functions get
      // different qualified names.
      const std::string qualifier =
          std::string(SegmentLabel(static_cast<std::int32_t>(Segment::kStack))) + ":" + function.name + ":";
      function.local_table->Walk(
          [&](MacObject* local) { program->debug_records.push_back(OutputDebugRecord(*local, qualifier)); });
    }
  }
}

}  // namespace

// Turns a parsed unit into the program that EncodeDxImage writes out. It must run after ParseFile,
// because places, segment bytes and pending lists are read as they stand.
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
    // The bytes are copied, so the program's code and data do not point into the unit's segments.
    out.bytes.assign(segment.Bytes(), segment.Bytes() + segment.Length());
    out.relocations = segment.Relocations();
    out.variables = segment.Variables();
  }
  for (MacObject* object : unit.segments[Segment::kCode].Objects()) {
    // Entries follow the order of the code segment's object list. Functions without a body here
    // are left for the import loop below.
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
    // The pending places are written last to first: places noted as 8, 20, 36 come out as 36, 20,
    // 8. A function with none still gets an import, with an empty list.
    for (auto place = function.pending.rbegin(); place != function.pending.rend(); ++place) {
      import.places.push_back({place->segment, place->offset});
    }
    program.imports.push_back(std::move(import));
  }
  // All globals go before all externs, after the function imports.
  for (Segment segment : {Segment::kGlobal, Segment::kExtern}) {
    for (MacObject* object : unit.segments[segment].Objects()) {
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
  // The switch is read after parsing, so its value at that point decides for the whole program.
  if (Compiler().debug_switch == kFlagOn) OutputDebugRecords(unit, &program);
  return program;
}

// Parses and encodes in one call and reports failure by its result: MacFatal and SkipError end
// here, whereas CompileMacroFile passes them on.
bool CompileSourceText(std::string_view name, std::string_view text, std::vector<std::uint8_t>* image) {
  const CompileLock one_compile;
  image->clear();
  // The total runs on across compiles, so success means no increase: 3 before and 3 after passes,
  // 4 after fails.
  const int errors_before = Compiler().total_errors;
  auto* source = new MemSourceFile();
  source->SetName(std::string(name));
  // A text "a\nb" becomes "a\nb\r\n". An empty text stays empty, and a lone CR at the end already
  // counts as a line end.
  std::string lines(text);
  // The last line counts only with its line end.
  if (!lines.empty() && lines.back() != '\n' && lines.back() != '\r') lines += "\r\n";
  source->SetLineBuffer(lines);
  source->SetCurrent();
  bool ok = false;
  // The unit and parser live inside the try block, so they are destroyed before ClearSourceFiles
  // frees the source they were given, even when parsing throws.
  try {
    CompileUnit unit(name, source, nullptr, nullptr);
    Parser parser(unit);
    parser.ParseFile();
    if (Compiler().total_errors == errors_before) {
      // An encoding failure makes the result false without adding to the message count.
      ok = dvcommon::EncodeDxImage(BuildDxProgram(unit), image).ok();
    }
  } catch (const MacFatal& fatal) {
    WriteCompilerText(ErrorFile, std::string(fatal.what()) + "\r\n");
  } catch (const SkipError&) {
    // A skip outside any statement (a message while the unit was set up) ends the compile.
  }
  ClearSourceFiles(nullptr);
  // A failed encoding may have left bytes behind, and callers are promised an empty image with
  // false.
  if (!ok) image->clear();
  return ok;
}

}  // namespace dvclib
