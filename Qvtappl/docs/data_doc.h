// QVTDataDoc: the base of every design document (application definitions, screen masks,
// forms, info lists, booking, output and update rules). It carries the short name that
// prefixes the document's script symbols, the title and global declarations, and owns its
// parts: the compilation with the designer's compiler switches and the compiled script
// image (doc_compilation.h), the hooks (doc_hook_set.h: registered script functions run
// when events happen to the document's records or runs; the designer edits their source
// there), the properties (doc_properties.h: registration, flags, help ids), and the script
// program made from the image when the runtime binds the document (Initialize).
//
// A document is used by one thread at a time; RunHook blocks that thread until the hook
// function has run on the script run time's thread. The script run time calls the
// document's Call while it loads and runs the document's program.
//
// Stored layout (serialize; strings as in tools_store.h, a truth value one byte or a line
// "Y"/"N", integers 4 bytes or a decimal line):
//   1 text mode only: a line "QVTDataDoc"     11 line numbers
//   2 compiled flag                           12 hook count n, then n DurvoHook records
//   3 short name (lower-cased when loaded)    13 image length m, in binary mode then the
//   4 title                                      m image bytes (text mode: none, and a
//   5 global declarations                        document loaded so has no image)
//   6 debug information                       14 hook source
//   7 op-code list file                       15 registration
//   8 source list file                        16 reserved number
//   9 op-code list                            17 document flags
//  10 source list                             18 online help id
//                                             19 HTML help id
//                                             20 text mode only: a line "QVTDataDoc"
// Loading refuses counts and lengths that the rest of the store cannot hold.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "Qvtappl/docs/doc_application.h"
#include "Qvtappl/docs/doc_compilation.h"
#include "Qvtappl/docs/doc_hook_set.h"
#include "Qvtappl/docs/doc_properties.h"
#include "Qvtappl/docs/durvo_hook.h"
#include "Qvtappl/export.h"
#include "Qvtappl/tools/tools_string.h"
#include "Qvtcom/base/callmeback.h"
#include "Qvtcom/base/script_arena.h"
#include "Qvtcom/store/persistent.h"

namespace dvrun {
class MacMacro;
}
union StackVal;

// Document flag bits.
inline constexpr std::int32_t kDocNoApplication = 0x01;   // "Anwendung zuordnen" cleared
inline constexpr std::int32_t kDocAutoSort = 0x02;
inline constexpr std::int32_t kDocSuppressOutput = 0x04;
inline constexpr std::int32_t kDocTraceLog = 0x08;
inline constexpr std::int32_t kDocPreviousGeneration = 0x10;  // a previous-generation table

// What GetApplication asks of the designer's surroundings: the choosers and opening an
// application for design. The designer installs one; tests install their own.
class QVTAPPL_API DocApplicationSource {
 public:
  virtual ~DocApplicationSource();
  // The file chosen in the application-definition chooser; empty when none.
  virtual CString ChooseDefinitionFile() = 0;
  // The short name of the application chosen in the application chooser; empty when none.
  virtual CString ChooseApplication() = 0;
  // A new application, created and opened for design with the set of that short name.
  // Throws QVTError when it cannot be opened.
  virtual std::unique_ptr<DocApplication> OpenForDesign(const CString& shortName) = 0;
};

// Installs source (null: none) and answers the one it replaces. Without a source both
// choosers choose nothing. The source stays the caller's and must outlive its installation.
QVTAPPL_API DocApplicationSource* SetDocApplicationSource(DocApplicationSource* source);

class QVTAPPL_API QVTDataDoc : public persistent, public CallMeBack {
 public:
  // An empty document: as after ClearDocument, no hooks, no event table.
  QVTDataDoc();
  ~QVTDataDoc() override;
  QVTDataDoc(const QVTDataDoc&) = delete;
  QVTDataDoc& operator=(const QVTDataDoc&) = delete;

  // Returns the document to the unbound empty state: program deleted, image freed, hook
  // slots emptied, switches and short name reset. Hooks, title, texts and help ids stay.
  virtual void ClearDocument();
  // Binds the document: keeps the application, makes the program from the image (named
  // name, answering its call-backs) when there is an image, binds the hook slots of the
  // registered hooks. Throws QVTError (the title, or name when there is none, followed by
  // " ist ungültig !") when the compiled flag is false, after binding; QVTMacError when
  // the image does not load.
  virtual void Initialize(DocApplication* application, const CString& name);
  virtual void CalculateAll();
  // The type name of a program global of that name, null when there is none.
  virtual const char* FindVarType(const char* name);

  void serialize(persistent_store& store, direction dir) override;
  std::int16_t version() const override;  // 1

  // 4113 and 4125 (dvcommon/host_codes.h); every other code answers 0.
  intptr_t Call(int code, void* first, void* second) override;

  // ---- hooks ----
  // Runs the hook function of that id and answers its INT result; -1 when the slot is
  // empty, the document has no program, or the id is outside 0 to 71. window is unused.
  int RunHook(std::int32_t hookId, void* window = nullptr);
  bool HookExists(std::int32_t hookId) const;
  // The registered hooks, their source and the events offered (doc_hook_set.h).
  DocHookSet& Hooks() { return hooks_; }
  const DocHookSet& Hooks() const { return hooks_; }

  // ---- names, switches, image, properties ----
  dvrun::MacMacro* GetMac() const { return program_.get(); }
  const CString& GetShortName() const { return shortName_; }
  // The first two characters of text (all of it when shorter), lower-cased.
  void SetShortName(const CString& text);
  const CString& GetTitle() const { return title_; }
  void SetTitle(const CString& title) { title_ = title; }
  const CString& GetGlobals() const { return globals_; }
  void SetGlobals(const CString& globals) { globals_ = globals; }
  // The compiled flag, compiler switches and program image (doc_compilation.h).
  DocCompilation& Compilation() { return compilation_; }
  const DocCompilation& Compilation() const { return compilation_; }
  // Registration text, flags and help ids (doc_properties.h).
  DocProperties& Properties() { return properties_; }
  const DocProperties& Properties() const { return properties_; }

  // ---- designer or run-time document ----
  // The document's own mode, taken from the designer flag (designer_flag.h) when it was
  // constructed: a designer document keeps every field in growable designer arrays and
  // the designer's table object. Set before the document is loaded or filled.
  bool IsDesignerDocument() const { return designer_; }
  void SetDesignerDocument(bool designer) { designer_ = designer; }

  // ---- application ----
  DocApplication* GetBoundApplication() const { return application_; }
  // The value cell of a program global of that name, null when there is none.
  virtual StackVal* FindVariable(const char* name);
  // Designer only: the application to resolve the document's symbols against, opened
  // through the installed DocApplicationSource when the document has none (a designer
  // document asks for a definition file, another for an application; the application is
  // opened with the calling thread's designer flag cleared, so its masks are run-time
  // documents, and the thread's flag is as before afterwards). Never throws; a failure
  // leaves its text for GetLastErrorText and answers null.
  DocApplication* GetApplication();
  // Forgets the application; deletes it when GetApplication opened it.
  void ClearApplication();
  // A blank followed by the last error text of GetApplication.
  CString GetLastErrorText() const { return " " + lastError_; }

 protected:
  // Stops and deletes the program; empties the hook slots.
  void ReleaseProgram();

 private:
  bool designer_;
  CString shortName_;
  CString title_;
  DocCompilation compilation_;
  CString globals_;
  DocApplication* application_ = nullptr;
  std::unique_ptr<DocApplication> ownedApplication_;  // the one GetApplication opened
  std::unique_ptr<dvrun::MacMacro> program_;
  DocHookSet hooks_{shortName_};
  std::array<SAddr, DurvoHook::kSlotCount> hookSlots_{};  // entries in program_, 0 = none
  DocProperties properties_;
  CString lastError_;
};
