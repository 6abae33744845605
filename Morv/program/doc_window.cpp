// Opening a document by its template and wrapping its views. The views keep working
// layouts of their own (the info list's columns, a cell being edited): a save takes them
// back into the document first.
#include "Morv/program/doc_window.h"

#include <QFileInfo>
#include <QVBoxLayout>

#include "Morv/core/appdoc/morv_db_doc.h"
#include "Morv/core/forms/morv_doc.h"
#include "Morv/core/morv_app.h"
#include "Morv/core/rules/morv_bu_doc.h"
#include "Morv/core/rules/morv_up_doc.h"
#include "Morv/program/program_text.h"
#include "Morv/ui/grid/morv_bu_view.h"
#include "Morv/ui/grid/morv_db_view.h"
#include "Morv/ui/grid/morv_up_view.h"
#include "Morv/ui/info/morv_info_view.h"
#include "Morv/ui/morv_view.h"
#include "Morv/ui/pages/view_hook.h"
#include "Qvtcom/store/qvterror.h"
#include "platform/text/codepage.h"

namespace morvprog {
namespace {

// Open sends only forms, masks and info lists here, so the default branch stands for the form.
MorvDocKind LayoutKind(DocTemplate kind) {
  switch (kind) {
    case DocTemplate::kInfoList:
      return MorvDocKind::kInfoList;
    case DocTemplate::kMask:
      return MorvDocKind::kMask;
    default:
      return MorvDocKind::kForm;
  }
}

// The window is built only after the document has been read. When Open throws a QVTError, its text
// is shown and the unique_ptr frees the partly read document on return; other exceptions pass
// through to the caller.
std::unique_ptr<DocWindow> OpenLayout(CMorvApp& app, DocTemplate kind, const std::string* path,
                                      morvui::StatusPanes* panes) {
  auto doc = std::make_unique<CMorvDoc>(app, LayoutKind(kind));
  if (path == nullptr) {
    doc->OnNewDocument();
  } else {
    try {
      doc->Open(*path);
    } catch (const QVTError& error) {
      app.Ui().ShowError(error.ErrorText().GetData());
      return nullptr;
    }
  }
  return std::make_unique<LayoutWindow>(kind, std::move(doc), panes);
}

// Booking and output rules share one class and differ only in the kind given to the constructor.
// The script templates have no grid document and give null, which OpenGrid turns into a message.
std::unique_ptr<CMorvTblDoc> MakeGridDocument(CMorvApp& app, DocTemplate kind) {
  switch (kind) {
    case DocTemplate::kApplication:
      return std::make_unique<CMorvDBDoc>(app);
    case DocTemplate::kBooking:
      return std::make_unique<CMorvBUDoc>(app, QVTBUDoc::kBookingRule);
    case DocTemplate::kOutput:
      return std::make_unique<CMorvBUDoc>(app, QVTBUDoc::kOutputRule);
    case DocTemplate::kUpdate:
      return std::make_unique<CMorvUPDoc>(app);
    default:
      return nullptr;
  }
}

std::unique_ptr<DocWindow> OpenGrid(CMorvApp& app, DocTemplate kind, const std::string* path) {
  std::unique_ptr<CMorvTblDoc> doc = MakeGridDocument(app, kind);
  if (doc == nullptr) {
    // For kScriptSource this reads "Durvo Quelldateien (*.dv): kein Editor vorhanden".
    app.Ui().ShowError(std::string(TemplateOf(kind).FilterName()) + ": kein Editor vorhanden");
    return nullptr;
  }
  if (path != nullptr) {
    // A rule document takes its kind from the file's template.
    auto* rule = dynamic_cast<CMorvBUDoc*>(doc.get());
    // Failure arrives here as false, not as an exception as in OpenLayout. This function adds no
    // message of its own, and the document is freed on return.
    if (!(rule != nullptr ? rule->Open(*path) : doc->OpenDocument(*path))) return nullptr;
  }
  return std::make_unique<GridWindow>(kind, std::move(doc));
}

}  // namespace

// An empty path marks a document that has not been stored yet; a new form is then captioned
// "Formular".
QString DocWindow::Caption() const {
  const std::string path = Path();
  if (path.empty()) return FromText(TemplateOf(kind_).NewName());
  return QFileInfo(QString::fromStdString(path)).fileName();  // a native path
}

// The status panes reach only the layout windows. The script templates also fall to OpenGrid,
// where they end in its message and a null result.
std::unique_ptr<DocWindow> DocWindow::Open(CMorvApp& app, DocTemplate kind, const std::string* path,
                                           morvui::StatusPanes* panes) {
  switch (kind) {
    case DocTemplate::kForm:
    case DocTemplate::kMask:
    case DocTemplate::kInfoList:
      return OpenLayout(app, kind, path, panes);
    default:
      return OpenGrid(app, kind, path);
  }
}

// ---- forms, masks and info lists ----

LayoutWindow::LayoutWindow(DocTemplate kind, std::unique_ptr<CMorvDoc> doc, morvui::StatusPanes* panes)
    : DocWindow(kind), doc_(std::move(doc)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // Just one of info_ and canvas_ is created; the other stays null, and TakeBack and the callers
  // of Canvas and InfoView tell the two cases apart by that.
  if (kind == DocTemplate::kInfoList) {
    info_ = new morvui::CMorvInfoView(*doc_, this);
    info_->setObjectName("InfoView");
    layout->addWidget(info_);
    info_->InitialUpdate();
  } else {
    canvas_ = new morvui::CMorvView(*doc_, this);
    canvas_->setObjectName("DesignView");
    canvas_->SetStatusPanes(panes);
    morvpages::ConnectItemSheets(*canvas_);
    layout->addWidget(canvas_);
  }
}

// Left to Qt, the views would be deleted by the QWidget base, which runs after the member doc_ is
// already gone. Deleting them here also takes them off the parent's child list, so they are not
// deleted twice; the pointer that is null does no harm.
LayoutWindow::~LayoutWindow() {
  // The views hold the document: they go first.
  delete canvas_;
  delete info_;
}

std::string LayoutWindow::Path() const { return doc_->GetPath(); }
bool LayoutWindow::IsModified() const { return doc_->IsModified(); }
void LayoutWindow::OnModifiedChange(std::function<void(bool)> listener) { doc_->SetModifiedListener(std::move(listener)); }
persistent& LayoutWindow::Stored() { return *doc_; }

void LayoutWindow::TakeBack() {
  if (info_ != nullptr) info_->TakeBackColumns();
}

// A document without a path is refused with false and has to go through SaveAs first. The columns
// are taken back before that check, so they reach the document even when the save is refused.
bool LayoutWindow::Save() {
  TakeBack();
  return doc_->GetPath().empty() ? false : doc_->Save();
}

bool LayoutWindow::SaveAs(const std::string& path) {
  TakeBack();
  return doc_->SaveAs(path);
}

// ---- grid documents ----

GridWindow::GridWindow(DocTemplate kind, std::unique_ptr<CMorvTblDoc> doc) : DocWindow(kind), doc_(std::move(doc)) {
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  const auto add = [this](morvui::CMorvTblView* view) { AddView(view); };
  // The document's class, not the template kind, decides which views are made. The rule and update
  // views are initialised here before AddView, which expects views that are ready. A document of
  // another class would leave the window without a grid.
  if (auto* application = dynamic_cast<CMorvDBDoc*>(doc_.get()); application != nullptr) {
    // release() hands each view over to this window, which deletes it in its destructor.
    for (auto& view : morvui::OpenApplicationViews(*application, this)) add(view.release());
  } else if (auto* rule = dynamic_cast<CMorvBUDoc*>(doc_.get()); rule != nullptr) {
    auto* view = new morvui::CMorvBUView(*rule, this);
    view->InitialUpdate();
    add(view);
  } else if (auto* update = dynamic_cast<CMorvUPDoc*>(doc_.get()); update != nullptr) {
    auto* view = new morvui::CMorvUPView(*update, this);
    view->InitialUpdate();
    add(view);
  }
  // The document's "update all views" repaints every grid of this window.
  doc_->SetViewListener([this] {
    for (morvui::CMorvTblView* view : views_) view->Grid()->UpdateRow(-1);
  });
}

void GridWindow::AddView(morvui::CMorvTblView* view) {
  view->setParent(this);
  // The name uses the count before push_back, so the first view is "GridView0".
  view->setObjectName(QString("GridView%1").arg(views_.size()));
  layout_->addWidget(view);
  views_.push_back(view);
}

// The listener goes first so that the document cannot call into views that are being deleted. The
// views go next, while doc_ still exists, because members are destroyed only after this body.
GridWindow::~GridWindow() {
  doc_->SetViewListener({});
  for (morvui::CMorvTblView* view : views_) delete view;
}

std::string GridWindow::Path() const { return doc_->PathName(); }
bool GridWindow::IsModified() const { return doc_->IsModified(); }
void GridWindow::OnModifiedChange(std::function<void(bool)> listener) { doc_->SetModifiedListener(std::move(listener)); }
persistent& GridWindow::Stored() { return doc_->StoredContent(); }

// An application has several grids, so the edit is ended in each of them, not just in the main
// one.
void GridWindow::EndEdits() {
  for (morvui::CMorvTblView* view : views_) view->EndCellEdit();
}

// Edits are ended first, even if the missing path then makes the save fail.
bool GridWindow::Save() {
  EndEdits();
  return doc_->PathName().empty() ? false : doc_->Save();
}

bool GridWindow::SaveAs(const std::string& path) {
  EndEdits();
  return doc_->SaveAs(path);
}

}  // namespace morvprog
