// QVTDataDoc: the base of every design document (application definitions, screen masks,
// forms, info lists, booking, output and update rules). It carries the short name that
// prefixes the document's script symbols, the title, the designer's compiler switches, the
// hooks (registered script functions run when events happen to the document's records or
// runs), the compiled script image the designer stored in the document, and the script
// program made from it when the runtime binds the document (Initialize). The designer
// generates and edits the hook source through it (PrepareHookString, ProcessHookString).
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
#include <span>
#include <vector>

#include "Qvtappl/docs/doc_application.h"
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
  // The hook source as the designer edits it: with an event table and a short name, one
  // declaration line "FUNCTION INT <short><event>();" with CR LF per event, then the
  // stored source; otherwise the stored source alone.
  CString PrepareHookString() const;
  // Takes the edited source back: drops the generated declaration lines, stores the rest
  // (each line with CR LF) and registers a hook for every event a line mentions.
  void ProcessHookString(const CString& source);
  // Runs the hook function of that id and answers its INT result; -1 when the slot is
  // empty, the document has no program, or the id is outside 0 to 71. window is unused.
  int RunHook(std::int32_t hookId, void* window = nullptr);
  bool HookExists(std::int32_t hookId) const;
  const std::vector<DurvoHook>& GetHooks() const { return hooks_; }
  void AddHook(const DurvoHook& hook) { hooks_.push_back(hook); }
  // The events this kind of document offers; never stored. The table stays the caller's.
  void SetEventTable(std::span<const DocEvent> events) { events_ = events; }
  const CString& GetHookSource() const { return hookSource_; }
  void SetHookSource(const CString& source) { hookSource_ = source; }

  // ---- names, switches, image ----
  dvrun::MacMacro* GetMac() const { return program_.get(); }
  const CString& GetShortName() const { return shortName_; }
  // The first two characters of text (all of it when shorter), lower-cased.
  void SetShortName(const CString& text);
  const CString& GetTitle() const { return title_; }
  void SetTitle(const CString& title) { title_ = title; }
  bool IsCompiled() const { return compiled_; }
  void SetCompiled(bool compiled) { compiled_ = compiled; }
  bool HasDebugInfo() const;
  void SetDebugInfo(std::int32_t on) { debugInfo_ = on; }
  void SetOpCodeList(std::int32_t on, const CString& file) { opCodeList_ = on; opCodeListFile_ = file; }
  void SetSourceList(std::int32_t on, const CString& file) { sourceList_ = on; sourceListFile_ = file; }
  // The debug-information setting alone (HasDebugInfo also counts the listings).
  std::int32_t GetDebugInfo() const { return debugInfo_; }
  bool HasOpCodeList() const { return opCodeList_ != 0; }
  const CString& GetOpCodeListFile() const { return opCodeListFile_; }
  bool HasSourceList() const { return sourceList_ != 0; }
  const CString& GetSourceListFile() const { return sourceListFile_; }
  std::int32_t GetLineNumbers() const { return lineNumbers_; }
  void SetLineNumbers(std::int32_t on) { lineNumbers_ = on; }
  // The compiled program image the designer stores in the document.
  void SetImage(std::span<const std::uint8_t> image);
  std::span<const std::uint8_t> GetImage() const { return image_; }
  // The stored image length (kept without image after a text-mode load).
  std::int32_t GetImageLength() const { return imageLength_; }
  const CString& GetGlobals() const { return globals_; }
  void SetGlobals(const CString& globals) { globals_ = globals; }
  const CString& GetRegistration() const { return registration_; }
  void SetRegistration(const CString& text) { registration_ = text; }
  std::int32_t GetReserved() const { return reserved_; }
  std::int32_t GetDocFlags() const { return docFlags_; }
  void SetDocFlags(std::int32_t flags) { docFlags_ = flags; }
  std::int32_t GetHelpId() const { return helpId_; }
  void SetHelpId(std::int32_t id) { helpId_ = id; }
  const CString& GetHtmlHelpId() const { return htmlHelpId_; }
  void SetHtmlHelpId(const CString& id) { htmlHelpId_ = id; }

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
  bool compiled_ = false;
  CString title_;
  std::int32_t debugInfo_ = 0;
  CString opCodeListFile_;
  CString sourceListFile_;
  std::int32_t opCodeList_ = 0;
  std::int32_t sourceList_ = 0;
  std::int32_t lineNumbers_ = 1;
  std::vector<std::uint8_t> image_;
  std::int32_t imageLength_ = 0;
  CString globals_;
  DocApplication* application_ = nullptr;
  std::unique_ptr<DocApplication> ownedApplication_;  // the one GetApplication opened
  std::unique_ptr<dvrun::MacMacro> program_;
  std::vector<DurvoHook> hooks_;
  CString hookSource_;
  std::span<const DocEvent> events_;
  std::array<SAddr, DurvoHook::kSlotCount> hookSlots_{};  // entries in program_, 0 = none
  CString registration_;
  std::int32_t reserved_ = 100;
  std::int32_t docFlags_ = 0;
  std::int32_t helpId_ = 0;
  CString htmlHelpId_;
  CString lastError_;
};
