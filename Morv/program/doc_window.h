// The designer's document windows, one per open document, each the content of an MDI
// child: a form or mask on the design canvas, an info list in its grid view, and the
// grid documents (application, booking, output and update rules) in their grid views
// (an application shows one grid per record type with fields). A window owns its
// document; opening or saving one document never touches another. GUI thread only.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "Morv/program/doc_templates.h"

class CMorvApp;
class CMorvDoc;
class CMorvTblDoc;
class persistent;
class QVBoxLayout;

namespace morvui {
class CMorvView;
class CMorvInfoView;
class CMorvTblView;
class StatusPanes;
}  // namespace morvui

namespace morvprog {

class DocWindow : public QWidget {
 public:
  DocTemplate Kind() const { return kind_; }
  virtual std::string Path() const = 0;
  virtual bool IsModified() const = 0;
  // The save command: generation, registration and store; false when refused or failed
  // (the reason shown by the document).
  virtual bool Save() = 0;
  virtual bool SaveAs(const std::string& path) = 0;
  // The stored document (its compile options).
  virtual persistent& Stored() = 0;
  // The caption: the file's name, or the kind's new-file name for a new document.
  QString Caption() const;
  // Calls listener whenever the document's changed flag changes.
  virtual void OnModifiedChange(std::function<void(bool)> listener) = 0;

  // A document of the kind read from path; null when it cannot be read (the error shown
  // through the designer's surface, nothing else touched). A null path gives a new one.
  static std::unique_ptr<DocWindow> Open(CMorvApp& app, DocTemplate kind, const std::string* path,
                                         morvui::StatusPanes* panes);

 protected:
  explicit DocWindow(DocTemplate kind) : kind_(kind) {}

 private:
  DocTemplate kind_;
};

// A form, mask or info list.
class LayoutWindow : public DocWindow {
 public:
  LayoutWindow(DocTemplate kind, std::unique_ptr<CMorvDoc> doc, morvui::StatusPanes* panes);
  ~LayoutWindow() override;
  CMorvDoc& Document() { return *doc_; }
  // The design canvas (forms and masks) or null.
  morvui::CMorvView* Canvas() const { return canvas_; }
  // The info list's grid view or null.
  morvui::CMorvInfoView* InfoView() const { return info_; }

  std::string Path() const override;
  bool IsModified() const override;
  bool Save() override;
  bool SaveAs(const std::string& path) override;
  persistent& Stored() override;
  void OnModifiedChange(std::function<void(bool)> listener) override;

 private:
  void TakeBack();

  std::unique_ptr<CMorvDoc> doc_;
  morvui::CMorvView* canvas_ = nullptr;
  morvui::CMorvInfoView* info_ = nullptr;
};

// An application, booking, output or update rule.
class GridWindow : public DocWindow {
 public:
  GridWindow(DocTemplate kind, std::unique_ptr<CMorvTblDoc> doc);
  ~GridWindow() override;
  CMorvTblDoc& Document() { return *doc_; }
  // The grid views, the main one first.
  const std::vector<morvui::CMorvTblView*>& Views() const { return views_; }
  // Takes an initialised view of the document into the window, below the others.
  void AddView(morvui::CMorvTblView* view);

  std::string Path() const override;
  bool IsModified() const override;
  bool Save() override;
  bool SaveAs(const std::string& path) override;
  persistent& Stored() override;
  void OnModifiedChange(std::function<void(bool)> listener) override;

 private:
  void EndEdits();

  std::unique_ptr<CMorvTblDoc> doc_;
  QVBoxLayout* layout_ = nullptr;
  std::vector<morvui::CMorvTblView*> views_;
};

}  // namespace morvprog
