/*
 * Builds the two search dialogs and runs the search over a set of files. Both dialogs fill their
 * text and boxes from the profile and read them back through the same helpers, which pair box i
 * with entry i of one flag table. The file search runs on the GUI thread inside the click that
 * started it and lets events through between files. A second click or closing the dialog can
 * therefore reach it while it runs, and does no more than clear searching_, which the loop checks
 * before it goes on.
 */
#include "Morv/ui/search/search_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "Morv/ui/search/search_settings.h"
#include "platform/files/profile.h"
#include "platform/text/codepage.h"

namespace morvui {

namespace {

constexpr char kProfileKey[] = "Q.V.T.-Software";

// Settings and paths are held as 1252 bytes while Qt works in Unicode, so shown text passes
// through here and typed text comes back through ToText.
QString FromText(const std::string& text) {
  return QString::fromStdString(platform::ToUtf8(platform::CodePage::k1252, text));
}
std::string ToText(const QString& text) { return platform::FromUtf8(platform::CodePage::k1252, text.toStdString()); }

// The boxes of the bits below count, two to a row.
std::vector<QCheckBox*> AddBoxes(QGridLayout* grid, QWidget* parent, std::size_t count) {
  std::vector<QCheckBox*> boxes;
  for (std::size_t i = 0; i < count; ++i) {
    // The position in the returned vector is the position in the flag table. The other helpers
    // rely on that, so count must not exceed the table's size.
    const SearchFlagBox& flag = SearchFlagBoxes()[i];
    auto* box = new QCheckBox(QString::fromUtf8(flag.text), parent);
    box->setObjectName(QString::number(flag.id));
    // Fills row by row: box 5 lands in row 2, column 1.
    grid->addWidget(box, static_cast<int>(i / 2), static_cast<int>(i % 2));
    boxes.push_back(box);
  }
  return boxes;
}

void ShowSettings(const CSearchDoc& settings, QLineEdit* text, const std::vector<QCheckBox*>& boxes) {
  text->setText(FromText(settings.GetText()));
  for (std::size_t i = 0; i < boxes.size(); ++i) boxes[i]->setChecked(settings.Is(SearchFlagBoxes()[i].bit));
  text->setFocus();
  text->selectAll();
}

// Starts from 0, so a flag without a box in the dialog comes back clear. Saving must therefore
// name the bits that were shown, or the stored values of the others would be lost.
CSearchDoc ReadSettings(const QLineEdit* text, const std::vector<QCheckBox*>& boxes) {
  std::uint32_t flags = 0;
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    if (boxes[i]->isChecked()) flags |= SearchFlagBoxes()[i].bit;
  }
  return CSearchDoc(flags, ToText(text->text()));
}

}  // namespace

// The order is binding: the document search takes the first eight entries and the file search all
// ten. An entry inserted further up would shift which flags the smaller dialog offers, away from
// the bits it saves. The ids become the boxes' object names and need not rise with the order.
const std::vector<SearchFlagBox>& SearchFlagBoxes() {
  static const std::vector<SearchFlagBox> utf8Boxes = {
      {kSearchCaseSensitive, 1218, "Gross-/Kleinschreibung"},
      {kSearchDefinedOnly, 1224, "nur definierte Felder"},
      {kSearchWholeWords, 1219, "Ganze Wörter"},
      {kSearchFormulas, 1221, "Formeln"},
      {kSearchSymbols, 1220, "Symbolen"},
      {kSearchTexts, 1223, "Texten"},
      {kSearchReferences, 1222, "Verweisen"},
      {kSearchConditions, 1225, "Bedingungen"},
      {kSearchRegistration, 1270, "Registrierung"},
      {kSearchGlobals, 1271, "Globale"},
  };
  return utf8Boxes;
}

// ---- CSearchDocDlg ----

CSearchDocDlg::CSearchDocDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("Suchen");
  setWindowTitle("Suchen");
  auto* layout = new QVBoxLayout(this);
  text_ = new QLineEdit(this);
  text_->setObjectName("1217");
  layout->addWidget(text_);
  auto* grid = new QGridLayout;
  // The eight boxes have to match kDocumentSearchBits, 0xFF, which GetSearchDoc passes when
  // saving.
  boxes_ = AddBoxes(grid, this, 8);
  layout->addLayout(grid);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Cancel)->setText("Abbrechen");
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

// A bit without a box in this dialog, such as kSearchGlobals, yields the first box rather than an
// error, so callers must ask only for bits shown here.
QCheckBox& CSearchDocDlg::Box(std::uint32_t bit) const {
  for (std::size_t i = 0; i < boxes_.size(); ++i) {
    if (SearchFlagBoxes()[i].bit == bit) return *boxes_[i];
  }
  return *boxes_.front();
}

void CSearchDocDlg::InitSearchDoc(CSearchDoc& settings) {
  settings = LoadSearchSettings(platform::Profile(kProfileKey), kSearchSection);
  ShowSettings(settings, text_, boxes_);
}

void CSearchDocDlg::GetSearchDoc(CSearchDoc& settings) {
  settings = ReadSettings(text_, boxes_);
  SaveSearchSettings(platform::Profile(kProfileKey), kSearchSection, settings, kDocumentSearchBits);
}

// ---- CGlobalSearchDlg ----

CGlobalSearchDlg::CGlobalSearchDlg(SearchHost& host, QWidget* parent) : QDialog(parent), host_(host) {
  setObjectName("Suchen in Dateien");
  setWindowTitle("Suchen in Dateien");
  auto* layout = new QVBoxLayout(this);
  text_ = new QLineEdit(this);
  text_->setObjectName("1217");
  layout->addWidget(text_);
  auto* grid = new QGridLayout;
  // Ten boxes go with the ten bits of kFileSearchBits, 0x3FF.
  boxes_ = AddBoxes(grid, this, 10);
  layout->addLayout(grid);

  auto* files = new QHBoxLayout;
  auto* choose = new QPushButton(QStringLiteral("Dateien &auswählen"), this);
  choose->setObjectName("1265");
  auto* clear = new QPushButton(QStringLiteral("Auswahl &löschen"), this);
  clear->setObjectName("1268");
  count_ = new QLabel(this);
  count_->setObjectName("1269");
  files->addWidget(choose);
  files->addWidget(clear);
  files->addWidget(count_, 1);
  layout->addLayout(files);

  start_ = new QPushButton("&Suche starten", this);
  start_->setObjectName("1266");
  layout->addWidget(start_);
  results_ = new QListWidget(this);
  results_->setObjectName("1042");
  layout->addWidget(results_, 1);
  auto* close = new QPushButton("Schli&essen", this);
  close->setObjectName("1");
  layout->addWidget(close);

  connect(choose, &QPushButton::clicked, this, [this] { OnChooseFiles(); });
  connect(clear, &QPushButton::clicked, this, [this] { OnClearSelection(); });
  connect(start_, &QPushButton::clicked, this, [this] { OnStartStop(); });
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  connect(results_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    OnResultActivated(item->data(Qt::UserRole).toString().toStdString());
  });
  // Comes last because it writes to the text, the boxes, the start button and the count label,
  // which must all exist by then.
  Prepare();
}

QCheckBox& CGlobalSearchDlg::Box(std::uint32_t bit) const {
  for (std::size_t i = 0; i < boxes_.size(); ++i) {
    if (SearchFlagBoxes()[i].bit == bit) return *boxes_[i];
  }
  return *boxes_.front();
}

// Results of an earlier search stay in the list; they are cleared when the next search begins.
void CGlobalSearchDlg::Prepare() {
  ShowSettings(LoadSearchSettings(platform::Profile(kProfileKey), kSearchSection), text_, boxes_);
  searching_ = false;
  start_->setText("&Suche starten");
  selection_.clear();
  ShowFileCount();
}

void CGlobalSearchDlg::ShowFileCount() {
  const std::size_t n = selection_.size();
  count_->setText(n == 0   ? QString::fromUtf8("Keine Dateien ausgewählt")
                  : n == 1 ? QString::fromUtf8("1 Datei ausgewählt")
                           : QString::fromUtf8("%1 Dateien ausgewählt").arg(n));
}

// A choice replaces the earlier selection instead of adding to it. An empty answer means Cancel
// and leaves the selection as it was.
void CGlobalSearchDlg::OnChooseFiles() {
  std::vector<std::string> chosen = host_.ChooseFiles();
  if (!chosen.empty()) selection_ = std::move(chosen);
  ShowFileCount();
}

void CGlobalSearchDlg::OnClearSelection() {
  selection_.clear();
  ShowFileCount();
}

// Appends to the selection, so calling it twice lists the project's files twice; OnStartStop calls
// it only when the selection is empty.
void CGlobalSearchDlg::SelectProjectFiles() {
  for (std::string& path : host_.ProjectFiles()) selection_.push_back(std::move(path));
  ShowFileCount();
}

void CGlobalSearchDlg::OnStartStop() {
  // Reached from within RunSearch, whose event handling delivers this click. Clearing the flag is
  // enough: the loop below on the stack ends at its next check.
  if (searching_.load()) {
    searching_ = false;
    start_->setText("Suche starten");
    return;
  }
  if (selection_.empty()) SelectProjectFiles();
  // The project may have no files either; then no search starts and the button keeps its text.
  if (selection_.empty()) return;
  // Must be set before RunSearch, whose loop ends at the first file if the flag is clear.
  searching_ = true;
  start_->setText("Suche anhalten");
  RunSearch();
}

CSearchDoc CGlobalSearchDlg::SettingsFromBoxes() const { return ReadSettings(text_, boxes_); }

void CGlobalSearchDlg::PumpMessages() { QApplication::processEvents(QEventLoop::AllEvents); }

// For each file the loop takes the open document or opens one, asks its first view for a hit,
// lists the path if there is one, and closes what it opened itself. Settings are read once at the
// start, so changes to the boxes during the search do not affect it.
void CGlobalSearchDlg::RunSearch() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  CSearchDoc settings = SettingsFromBoxes();
  SaveSearchSettings(platform::Profile(kProfileKey), kSearchSection, settings, kFileSearchBits);
  results_->clear();
  // The selection may change while events go through; the search keeps its own list.
  const std::vector<std::string> files = selection_;
  for (const std::string& path : files) {
    // Catches a stop that came in while the previous file was handled, such as during the events
    // let through after a hit.
    if (!searching_.load()) break;
    PumpMessages();
    if (betweenFiles) betweenFiles(path);
    // Asked again because the events or betweenFiles may have stopped the search just now; without
    // this one more file would be opened.
    if (!searching_.load()) break;
    QWidget* document = host_.FindOpenDocument(path);
    // Remembered so that a document the user already had open is not closed after the search.
    const bool openedHere = document == nullptr;
    if (openedHere) document = host_.OpenDocument(path);
    if (document == nullptr) {
      // A file that cannot be read is named, and the others are searched all the same.
      auto* item = new QListWidgetItem(FromText(path) + QString::fromUtf8(" (nicht durchsucht)"), results_);
      item->setData(Qt::UserRole, QString::fromStdString(path));
      continue;
    }
    // The user may close the document while events go through.
    const QPointer<QWidget> guard(document);
    if (host_.AskFirstView(document, settings)) {
      auto* item = new QListWidgetItem(FromText(path), results_);
      item->setData(Qt::UserRole, QString::fromStdString(path));
      PumpMessages();
    }
    // The pointer turns null when the window is destroyed, so a document the user has closed
    // meanwhile is not closed a second time.
    if (openedHere && guard != nullptr) host_.CloseDocument(guard.data());
  }
  // Reached after the last file as well as after a stop, so the state and the button are reset
  // here for both. The override cursor is a stack in Qt, and each one set needs its restore.
  searching_ = false;
  start_->setText("Suche starten");
  QApplication::restoreOverrideCursor();
}

// Searches with what the dialog shows now, which may differ from what the listed search used. A
// document opened here stays open for the user, and a file that cannot be opened is passed over
// silently.
void CGlobalSearchDlg::OnResultActivated(const std::string& path) {
  CSearchDoc settings = SettingsFromBoxes();
  QWidget* document = host_.FindOpenDocument(path);
  if (document == nullptr) document = host_.OpenDocument(path);
  if (document != nullptr) host_.AskFirstView(document, settings);
}

// Both accept and reject end up here, so a running search stops however the dialog is closed.
void CGlobalSearchDlg::done(int result) {
  searching_ = false;
  QDialog::done(result);
}

}  // namespace morvui
