// CMorvDoc: a form (".fr"), info list (".br") or screen mask (".ms") as the designer edits
// it. The layout itself is the document model's QVTPrintDoc; this class adds what only an
// editor needs: the kind with its hook table and defaults, unique symbols for new items,
// the grid, removing objects, the #ifdef conditions of groups and items, the search,
// help ids, text export and import, opening and saving, and the generation of the
// document's DURVO program (morv_doc_generate.cpp, morv_doc_steps.cpp).
//
// A document belongs to one designer (CMorvApp) and is used on its GUI thread only.
// Errors of a command are thrown as QVTError: the command ends, the document keeps what
// it had, and other documents are untouched.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Morv/core/forms/form_symbols.h"
#include "Qvtappl/forms/print_doc.h"

class CMorvApp;
class CSearchDoc;
class QVTError;

// The width of a new group's band in the designer.
inline constexpr std::int32_t kMorvGroupWidth = 25000;

enum class MorvDocKind : std::int32_t { kForm = 0, kInfoList = 1, kMask = 2 };

// The file extension of a kind: ".fr", ".br", ".ms".
const char* MorvDocExtension(MorvDocKind kind);

class CMorvDoc : public QVTPrintDoc {
 public:
  // A document of the kind with its defaults (InitDefaults); no groups yet.
  CMorvDoc(CMorvApp& app, MorvDocKind kind);
  ~CMorvDoc() override;

  MorvDocKind Kind() const { return kind_; }

  // ---- life cycle ----
  // The model's clearing, then map mode 5, the kind's grid, no application, no search
  // hits, the running symbol number back at 100.
  void ClearDocument() override;
  // ClearDocument, the kind's group table and default character format.
  void InitDefaults();
  // A new document: the end group "Ende"; an info list also a "Bildschirminfo" group
  // before it.
  void OnNewDocument();
  // Loads the file at path (a system path) into the cleared document. Throws QVTError
  // "Fehler beim Laden des Formulars ..." for a file that cannot be read or is damaged;
  // the document is then empty and not modified.
  void Open(const std::string& path);
  // The save command: the project check (a "No" ends it with false and nothing done),
  // generation in the form folder, then the store. False when the store failed: the old
  // file stays, the document stays modified and the reason is shown.
  bool Save();
  // Save as: generation and store under path, without the project check.
  bool SaveAs(const std::string& path);
  const std::string& GetPath() const { return path_; }
  void SetPath(const std::string& path) { path_ = path; }
  bool IsModified() const { return modified_; }
  void MarkModified() { SetModified(true); }
  // The listener hears each change of the flag (the window's title shows it).
  void SetModified(bool modified) {
    if (modified_ == modified) return;
    modified_ = modified;
    if (modifiedListener_) modifiedListener_(modified);
  }
  void SetModifiedListener(std::function<void(bool)> listener) { modifiedListener_ = std::move(listener); }

  // ---- symbols ----
  // The unique symbols of new groups and items (form_symbols.h).
  FormSymbols& Symbols() { return symbols_; }

  // ---- grid and geometry ----
  // The grid steps from the divisions per inch or the user values (map modes 4 and 5).
  void UpdateRaster();
  // The unit command: every group scales its items from the old map mode to the new one
  // and the document takes the new one; the same map mode changes nothing.
  void ChangeMapMode(std::int32_t mapMode);
  // While the grid is shown: groups fitted to the grid shift the groups after them;
  // true when any group was shifted.
  bool SnapGroupsToGrid();
  // Removes a group (the groups below move up by its height) or an item; the end group
  // stays. The object is deleted; the search hits forget it.
  void RemoveObject(const CPrintItem* object);

  // ---- group and item lists (the list pages and the canvas write back through these) ----
  // A new group of a kind of the document's group table (flags and order of its row,
  // the grid when shown, a unique symbol); not yet in the document. Throws QVTError
  // "Ungueltige GruppenID" for a kind the table does not offer.
  std::unique_ptr<CPrintGroup> MakeGroup(PrintGroupID kind);
  // The group's items in the order of the symbols; items not named are deleted. Throws
  // QVTError "PrintItemListe inkonsistent", with nothing changed, when a symbol names no
  // item of the group.
  void ReorderItems(CPrintGroup& group, const std::vector<CString>& symbols);
  // The groups in the order of the symbols, one below the other from 0; groups not named
  // are deleted but the end group, which stays last. Throws QVTError "PrintGruppenListe
  // inkonsistent", with nothing changed, when a symbol names no group.
  void ReorderGroups(const std::vector<CString>& symbols);

  // ---- conditions and search ----
  // Marks groups and items whose condition names an undefined symbol of the project's
  // defines as excluded (0x200), with 0x400 when they stay editable.
  void ApplyIfDefs(bool keepEditable);
  bool ShowExcluded() const { return showExcluded_; }
  void SetShowExcluded(bool show) { showExcluded_ = show; }
  // Fills the hit list with the matching groups and items; answers the hit count, which
  // also counts a match in the registration text (0x100) and in the global declarations
  // or hook source (0x200).
  std::int32_t Search(const CSearchDoc& search);
  const std::vector<CPrintItem*>& SearchHits() const { return hits_; }
  std::size_t CurrentHit() const { return currentHit_; }

  // ---- help ids ----
  // Runs the script program "HELPIDS.DX" of the main folder to fill the help ids of the
  // document and its data items. False (and nothing changed) when the program, one of
  // its functions or the help table cannot be opened; the reason is shown.
  bool GenerateHelpIDs(bool update);

  // ---- text form ----
  // Writes the document in the store's text mode. False (message 117 shown) on failure.
  bool ExportText(const std::string& path);
  // Replaces the document by the text form at path after the user confirms (message
  // 115). False when not confirmed (document unchanged) or on failure (message 116).
  bool ImportText(const std::string& path);

  // ---- registration ----
  // Forms and masks register themselves in the application list; an info list
  // registers its registration text only. True when the registration changed the
  // document.
  bool RegisterDocument();

  // ---- generation ----
  // Writes the document's DURVO program, compiles it into the document and registers
  // the registration text (morv_doc_generator.h). Problems go to the compiler's error
  // list and leave the document without program.
  void Generate();

  CMorvApp& App() { return app_; }

 private:
  bool RegisterInApplication(std::int32_t job, const CString& application, const CString& file,
                             std::int32_t subJob);
  // Stores the binary form into path through a temporary file beside it.
  bool Store(const std::string& path);
  bool GenerateAndStore(const std::string& path);

  CMorvApp& app_;
  MorvDocKind kind_;
  std::string path_;
  bool modified_ = false;
  std::function<void(bool)> modifiedListener_;
  bool showExcluded_ = false;
  FormSymbols symbols_{*this};
  std::vector<CPrintItem*> hits_;  // not owned
  std::size_t currentHit_ = 0;
};
