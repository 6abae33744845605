#include "Morv/ui/format/format_bar.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <cstring>
#include <map>

#include "Morv/ui/format/size_text.h"
#include "platform/text/codepage.h"

namespace morvui {

namespace {

QString FromText(const std::string& text) {
  return QString::fromStdString(platform::ToUtf8(platform::CodePage::k1252, text));
}
std::string ToText(const QString& text) {
  return platform::FromUtf8(platform::CodePage::k1252, text.toStdString());
}

// The writing systems the printer path lists, with the character set and script name a
// format carries for them.
struct ScriptOf {
  QFontDatabase::WritingSystem system;
  int charset;
  const char* script;
};
constexpr ScriptOf kScripts[] = {
    {QFontDatabase::Latin, 0, "Western"},       {QFontDatabase::Greek, 161, "Greek"},
    {QFontDatabase::Cyrillic, 204, "Cyrillic"}, {QFontDatabase::Hebrew, 177, "Hebrew"},
    {QFontDatabase::Arabic, 178, "Arabic"},     {QFontDatabase::Thai, 222, "Thai"},
    {QFontDatabase::Vietnamese, 163, "Vietnamese"}, {QFontDatabase::Japanese, 128, "Japanese"},
    {QFontDatabase::Korean, 129, "Hangul"},     {QFontDatabase::SimplifiedChinese, 134, "CHINESE_GB2312"},
    {QFontDatabase::TraditionalChinese, 136, "CHINESE_BIG5"}, {QFontDatabase::Symbol, 2, "Symbol"},
};

// The marks before a TrueType (cell 1) and a device font (cell 0), 16 by 15 pixels.
QIcon DrawFontMark(int kind) {
  QPixmap cell(16, 15);
  cell.fill(Qt::transparent);
  QPainter painter(&cell);
  QFont font = painter.font();
  font.setPixelSize(11);
  font.setBold(true);
  painter.setFont(font);
  if ((kind & kFontTrueType) != 0) {
    painter.setPen(QColor(0, 0, 128));
    painter.drawText(QRect(0, 0, 11, 13), Qt::AlignCenter, "T");
    painter.setPen(QColor(128, 128, 128));
    painter.drawText(QRect(5, 2, 11, 13), Qt::AlignCenter, "T");
  } else {
    painter.setPen(QColor(0, 0, 0));
    painter.drawRect(2, 5, 11, 6);
    painter.drawRect(5, 1, 5, 4);
  }
  return QIcon(cell);
}

// Each mark is drawn once and shared by every entry of its kind: drawing a bold letter
// per entry made a long font list slow to fill. GUI thread only.
QIcon FontMark(int kind) {
  if ((kind & (kFontTrueType | kFontDevice)) == 0) return {};
  static const QIcon trueType = DrawFontMark(kFontTrueType);
  static const QIcon device = DrawFontMark(kFontDevice);
  return (kind & kFontTrueType) != 0 ? trueType : device;
}

constexpr int kStandardSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

}  // namespace

std::vector<FontEntry> EnumerateFonts(bool printerPath, int charset) {
  std::vector<FontEntry> fonts;
  for (const QString& family : QFontDatabase::families()) {
    if (family.startsWith('@')) continue;  // vertical faces
    const bool scalable = QFontDatabase::isSmoothlyScalable(family);
    const int pitch = QFontDatabase::isFixedPitch(family) ? 1 : 2;
    const auto systems = QFontDatabase::writingSystems(family);
    for (const ScriptOf& script : kScripts) {
      if (!systems.contains(script.system)) continue;
      if (charset != kDefaultCharset && script.charset != charset) continue;
      FontEntry entry;
      entry.face = ToText(family).substr(0, kFaceNameSize - 1);
      entry.script = script.script;
      entry.charset = script.charset;
      entry.pitchAndFamily = pitch;
      entry.kind = (printerPath ? kFontPrinterPath : 0) | (scalable ? kFontTrueType : kFontDevice);
      fonts.push_back(entry);
    }
  }
  return fonts;
}

// ---- CLocalComboBox ----

CLocalComboBox::CLocalComboBox(QWidget* parent, int limit) : QComboBox(parent) {
  // Editable through its own line edit, as setEditable would make it, but without the
  // drop-down list, which setEditable makes at once (a list view with its container and
  // item delegate, for a list most sessions never open); the box makes it when it first
  // drops down or is asked for its view.
  auto* edit = new QLineEdit(this);
  edit->setPalette(palette());
  // A completer without items keeps setLineEdit from making the box's completer over its
  // items, which is made when the box first takes the focus, before anything is typed.
  edit->setCompleter(new QCompleter(edit));
  setLineEdit(edit);
  setInsertPolicy(QComboBox::NoInsert);
  // The system's font, set only where the box does not have it from its parent already: a
  // box whose font is set makes its drop-down list at once.
  const QFont general = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  if (font() != general) setFont(general);
  lineEdit()->setMaxLength(limit);
}

void CLocalComboBox::focusInEvent(QFocusEvent* event) {
  if (!completing_) {
    // The completer setLineEdit makes: the items as typed, in any letter case, completed
    // in the line.
    completing_ = true;
    auto* completer = new QCompleter(model(), lineEdit());
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setCompletionMode(QCompleter::InlineCompletion);
    completer->setCompletionColumn(modelColumn());
    // The line edit deletes the completer without items it had.
    setCompleter(completer);
  }
  QComboBox::focusInEvent(event);
}

void CLocalComboBox::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
    if (onKey) onKey(key);
    event->accept();
    return;
  }
  if ((key == Qt::Key_Up || key == Qt::Key_Down) &&
      (event->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) == 0 && !view()->isVisible()) {
    showPopup();
    event->accept();
    return;
  }
  QComboBox::keyPressEvent(event);
}

// ---- CFontComboBox ----

CFontComboBox::CFontComboBox(QWidget* parent) : CLocalComboBox(parent, 32) { setObjectName("font"); }

void CFontComboBox::FillFontList(const std::vector<FontEntry>& fonts) {
  filled_ = true;
  const QString kept = currentText();
  clear();
  entries_.clear();
  std::map<std::string, int> faces;
  for (const FontEntry& font : fonts) {
    if (font.charset == kMacCharset) continue;
    entries_.push_back(font);
    ++faces[font.face];
  }
  std::vector<std::pair<QString, int>> items;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const FontEntry& entry = entries_[i];
    std::string text = entry.face;
    if (faces[entry.face] > 1 && !entry.script.empty()) text += " (" + entry.script + ")";
    items.emplace_back(FromText(text), static_cast<int>(i));
  }
  // The box is sorted by the user's collation.
  std::stable_sort(items.begin(), items.end(),
                   [](const auto& a, const auto& b) { return QString::localeAwareCompare(a.first, b.first) < 0; });
  for (const auto& [text, index] : items) addItem(FontMark(entries_[static_cast<std::size_t>(index)].kind), text, index);
  SelectByPrefix(kept);
}

void CFontComboBox::SelectByPrefix(const QString& text) {
  const int found = text.isEmpty() ? -1 : findText(text, Qt::MatchStartsWith);
  if (found >= 0) {
    setCurrentIndex(found);
  } else {
    setCurrentIndex(-1);
    setEditText(text);
  }
}

void CFontComboBox::SelectFont(const std::string& face, int charset) {
  for (int i = 0; i < count(); ++i) {
    const FontEntry& entry = entries_[static_cast<std::size_t>(itemData(i).toInt())];
    if (entry.face == face && (charset == kDefaultCharset || entry.charset == charset)) {
      setCurrentIndex(i);
      return;
    }
  }
  const int exact = findText(FromText(face), Qt::MatchExactly);
  if (exact >= 0) {
    setCurrentIndex(exact);
    return;
  }
  setCurrentIndex(-1);
  setEditText(FromText(face));
}

const FontEntry* CFontComboBox::MatchingEntry() const {
  const int exact = findText(currentText(), Qt::MatchExactly);
  if (exact < 0) return nullptr;
  return &entries_[static_cast<std::size_t>(itemData(exact).toInt())];
}

// ---- CSizeComboBox ----

CSizeComboBox::CSizeComboBox(QWidget* parent) : CLocalComboBox(parent, 4) { setObjectName("size"); }

void CSizeComboBox::FillSizes(const std::string& face) {
  const QString kept = currentText();
  clear();
  if (!face.empty()) {
    for (int points : kStandardSizes) addItem(QString::number(points));
  }
  setEditText(kept);
}

void CLocalComboBox::showPopup() {
  if (beforePopup) beforePopup();
  QComboBox::showPopup();
}

int CSizeComboBox::GetTwips() const { return TextToTwips(currentText().toStdString()); }

void CSizeComboBox::SetTwips(int twips) {
  if (twips != GetTwips()) {
    const QString text = QString::fromStdString(TwipsToText(twips));
    const int exact = findText(text, Qt::MatchExactly);
    if (exact >= 0) {
      setCurrentIndex(exact);
    } else {
      setCurrentIndex(-1);
      setEditText(text);
    }
  }
  lastValid_ = twips;
}

// ---- CFormatBar ----

CFormatBar::CFormatBar(QWidget* parent, std::function<bool()> printerFonts)
    : QToolBar(parent), printerFonts_(std::move(printerFonts)) {
  setObjectName("formatBar");
  setWindowTitle(QString::fromUtf8("Formatleiste"));
  font_ = new CFontComboBox(this);
  size_ = new CSizeComboBox(this);
  const int average = fontMetrics().averageCharWidth();
  font_->setMinimumWidth(48 * average);
  size_->setMinimumWidth(10 * average);
  addWidget(font_);
  addWidget(size_);
  for (CLocalComboBox* box : {static_cast<CLocalComboBox*>(font_), static_cast<CLocalComboBox*>(size_)}) {
    box->installEventFilter(this);
    box->lineEdit()->installEventFilter(this);
    box->onKey = [this](int key) { OnKey(key); };
  }
  size_->beforePopup = [this] { DropSizeList(); };
  font_->beforePopup = [this] { EnsureFontList(); };
  // Closing a list ends the user's work with the box.
  connect(font_, qOverload<int>(&QComboBox::activated), this, [this](int) { SendNotify(kNotifyReturn); });
  connect(size_, qOverload<int>(&QComboBox::activated), this, [this](int) { SendNotify(kNotifyReturn); });
  // The font list is made when it is first needed (EnsureFontList), not here: a window
  // that shows the bar need not wait for it.
}

void CFormatBar::EnsureFontList() {
  if (!font_->Filled()) OnPrinterChanged();
}

void CFormatBar::OnPrinterChanged() {
  const bool printer = printerFonts_ && printerFonts_();
  font_->FillFontList(EnumerateFonts(printer, printer ? kDefaultCharset : kAnsiCharset));
}

bool CFormatBar::eventFilter(QObject* watched, QEvent* event) {
  QWidget* box = watched == font_ || watched == font_->lineEdit()   ? static_cast<QWidget*>(font_)
                 : watched == size_ || watched == size_->lineEdit() ? static_cast<QWidget*>(size_)
                                                                     : nullptr;
  if (box != nullptr && event->type() == QEvent::FocusIn && watched == box) {
    if (box == font_) EnsureFontList();  // the user is about to type a face
    SendNotify(kNotifySetFocus);
  } else if (box != nullptr && event->type() == QEvent::FocusOut && watched == box) {
    // A popup of the box itself takes the focus without leaving the box.
    if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
      if (box == font_) {
        ApplyFace();
      } else {
        ApplySize();
      }
    }
  }
  return QToolBar::eventFilter(watched, event);
}

void CFormatBar::DropSizeList() {
  EnsureFontList();
  const FontEntry* entry = font_->MatchingEntry();
  if (entry == nullptr) {
    size_->clear();
    return;
  }
  int twips = size_->GetTwips();
  if (twips == kSizeNotNumber || (twips >= 0 && !IsValidSize(twips))) {
    Info(twips == kSizeNotNumber ? QString::fromUtf8("Ungültige Zahl") : QString::fromUtf8("Ungültige Fontgrösse"));
    twips = size_->LastValid();
  }
  size_->FillSizes(entry->face);
  size_->setEditText(QString());
  size_->SetTwips(twips);
}

void CFormatBar::ApplyFace() {
  EnsureFontList();
  SendNotify(kNotifyKillFocus);
  const QString typed = font_->currentText();
  if (font_->findText(typed, Qt::MatchExactly) < 0 && !typed.isEmpty()) {
    const int found = font_->findText(typed, Qt::MatchStartsWith);
    if (found >= 0) font_->setCurrentIndex(found);
  }
  const QString text = font_->currentText();
  if (text.isEmpty()) return;
  CCharFormat format;
  format.dwMask = CFM_FACE | CFM_CHARSET;
  std::string face;
  if (const FontEntry* entry = font_->MatchingEntry(); entry != nullptr) {
    face = entry->face;
    format.bCharSet = static_cast<std::uint8_t>(entry->charset);
    format.bPitchAndFamily = static_cast<std::uint8_t>(entry->pitchAndFamily);
  } else {
    face = ToText(text);
    format.bCharSet = kDefaultCharset;
    format.bPitchAndFamily = 0;
  }
  std::strncpy(format.szFaceName, face.c_str(), kFaceNameSize - 1);
  SendFormat(kFormatSet, format);
}

void CFormatBar::ApplySize() {
  SendNotify(kNotifyKillFocus);
  const int twips = size_->GetTwips();
  if (twips == kSizeNotNumber) {
    Info(QString::fromUtf8("Ungültige Zahl"));
    return;
  }
  if (twips == kSizeEmpty) return;
  if (!IsValidSize(twips)) {
    Info(QString::fromUtf8("Ungültige Fontgrösse"));
    return;
  }
  CCharFormat format;
  format.dwMask = CFM_SIZE;
  format.yHeight = twips;
  SendFormat(kFormatSet, format);
}

void CFormatBar::IdleUpdate() {
  QWidget* focus = QApplication::focusWidget();
  if (focus != nullptr && (focus == font_ || focus == size_ || font_->isAncestorOf(focus) || size_->isAncestorOf(focus)))
    return;
  SyncFromView();
}

void CFormatBar::SyncFromView() {
  CCharFormat format;
  SendFormat(kFormatGet, format);
  if ((format.dwMask & (CFM_FACE | CFM_CHARSET)) == (CFM_FACE | CFM_CHARSET)) {
    EnsureFontList();
    font_->SelectFont(std::string(format.szFaceName, strnlen(format.szFaceName, kFaceNameSize)), format.bCharSet);
  } else {
    font_->setCurrentIndex(-1);
    font_->setEditText(QString());
  }
  size_->SetTwips((format.dwMask & CFM_SIZE) != 0 ? format.yHeight : -1);
}

void CFormatBar::OnKey(int key) {
  if (key == Qt::Key_Escape) SyncFromView();
  SendNotify(kNotifyReturn);
}

std::intptr_t CFormatBar::SendFormat(int code, CCharFormat& format) { return notify ? notify(code, &format) : 0; }

std::intptr_t CFormatBar::SendNotify(int code) { return notify ? notify(code, nullptr) : 0; }

void CFormatBar::Info(const QString& text) {
  if (showInfo) {
    showInfo(text);
  } else {
    QMessageBox::information(this, QString(), text);
  }
}

}  // namespace morvui
