// The designer's script sources and script list in its main frame: ".dv" and ".dvh" files
// open in the source editor (a frame per view, the caret shown in pane 109, a changed
// source asked about when its frame closes), the menu "Quelle" carries the active source's
// compile (F7), search and next hit, and "Makro ausführen" (Ctrl+M) runs a program of the
// script list with the main frame as its host, which reports the program's end (4155)
// back here. GUI thread only.
#pragma once

#include <memory>
#include <string>

#include "Morv/program/doc_templates.h"
#include "Morv/ui/script/designer_scripts.h"
#include "Morv/ui/script/script_run.h"
#include "script_editor/dv_doc.h"

class QMenu;
class QMenuBar;

namespace morvprog {

class CMorvProgram;

class ScriptWiring : public morvscript::ScriptRunHost, public morvui::DvEditorHost {
 public:
  explicit ScriptWiring(CMorvProgram& program);
  ~ScriptWiring() override;

  // The commands in the frame's menu bar and the frame's report of a program's end; after
  // the frame and its menus are made.
  void Attach();
  // Opens the source in its editor, or shows the open frame of that path; null when the
  // file cannot be read (the reason shown).
  morvui::CDVView* OpenSource(const std::string& path);
  // The source view of an open frame of that path, or null.
  morvui::CDVView* FindSource(const std::string& path) const;
  morvui::DesignerScripts& Scripts() { return scripts_; }
  QAction* RunScriptAction() const { return runScript_; }
  QMenu* SourceMenu() const { return sourceMenu_; }
  // "Speichern" of the menu "Quelle": the active frame's source (the program's own save
  // sees document windows only).
  QAction* SaveSourceAction() const { return saveSource_; }
  // The source view of the active frame, or null (an error window or another window is
  // active).
  morvui::CDVView* ActiveSource() const;
  // "Speichern", "Speichern unter" and "Schließen" of the menu "Datei" for the active
  // source; false when nothing was stored or the frame stayed open.
  bool SaveActiveSource();
  bool SaveActiveSourceAs();
  bool CloseActiveSource();

  // morvscript::ScriptRunHost.
  std::string ProgramFolder() override;
  CallMeBack* ProgramCallBack() override;
  void ShowError(const std::string& text) override;
  void CloseConfigurationTable() override;

  // morvui::DvEditorHost.
  morvui::CDVView* CreateFrame(morvui::CDVDoc& document) override;
  std::string ProjectDefines() override;
  // "Suchen" of a source: the designer's document search dialog.
  bool AskSearch(morvui::DvSearchSettings& settings) override;

 private:
  // The menu "Quelle" shows the active source view's commands, and only while one is active.
  void UpdateSourceMenu();
  morvui::CDVView* ActiveSourceFrameView() const;
  // Stores the source; a failed store is shown.
  bool SaveSource(morvui::CDVView& view);

  CMorvProgram& program_;
  morvui::DesignerScripts scripts_{*this};
  QAction* runScript_ = nullptr;
  QAction* saveSource_ = nullptr;
  QMenu* sourceMenu_ = nullptr;
};

// True for the templates whose files open in the source editor.
bool IsScriptSource(DocTemplate kind);

}  // namespace morvprog
