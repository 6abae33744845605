// MorvDocGenerator: one generation of the DURVO program of a form, info list or mask
// (CMorvDoc::Generate). It writes the program from the document's groups, items, texts
// and hooks (morv_doc_generate.cpp), with its preparing and checking steps
// (morv_doc_steps.cpp), and has the designer compile it into the document. Problems go
// to the compiler's error list and leave the document without program.
//
// A generator lives for one generation on the designer's GUI thread; the document stays
// the caller's.
#pragma once

#include "Qvtappl/tools/tools_string.h"

class CFormatMemFile;
class CMorvDoc;
class CPrintData;
class CPrintGroup;
class DBFieldBase;

class MorvDocGenerator {
 public:
  explicit MorvDocGenerator(CMorvDoc& doc) : doc_(doc) {}
  MorvDocGenerator(const MorvDocGenerator&) = delete;
  MorvDocGenerator& operator=(const MorvDocGenerator&) = delete;

  // Writes the document's program, compiles it into the document and registers the
  // registration text.
  void Run();

  // ---- the steps, one concern each (morv_doc_steps.cpp) ----
  // Normalises item rectangles and fits items into their group.
  void CheckItemPositions();
  // A program-wide field of that name with the field's length and type, unless the
  // document has one of that name (case-sensitive).
  void AddGlobalField(const CString& name, const DBFieldBase& field);
  void WriteGlobalExterns(CFormatMemFile& source);
  void WriteFlagDefines(CFormatMemFile& source);
  // An empty name passes; otherwise the bound application must know it.
  void CheckSymbol(const CString& name);
  // Every name of a list joined by "+".
  void CheckSymbolList(const CString& list);
  // Both symbols of each line "first,second" of the extra text must be the document's.
  void CheckSymbolPairs();
  // The change variables and automatic condition of a group with a change list.
  void PrepareGroupChange(CPrintGroup& group);
  void GenerateSumField(CPrintData& sum);

 private:
  void WriteSource(CFormatMemFile& source);
  void WritePrototypes(CFormatMemFile& source, CPrintGroup& group);
  void WriteBodies(CFormatMemFile& source, CPrintGroup& group);
  void OpenApplication();
  // The field of the bound application, null without application or field.
  DBFieldBase* ApplicationField(const CString& name);

  CMorvDoc& doc_;
};
