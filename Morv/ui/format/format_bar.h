// CFormatBar: the designer's second tool bar, a font-name box and a font-size box that
// set the face and size of the active design view's selection. The bar knows no views: it
// hands its owner a character format with code kFormatSet or kFormatGet (format_codes.h;
// for get the owner fills it in), and reports Enter/Escape/list closed (-4) and focus
// changes (-7, -8). It lists the screen fonts, or with the printer-font switch the fonts
// the printer path offers, made when first needed, and is filled again on
// "MorvPrinterChanged". GUI thread only.
#pragma once

#include <QComboBox>
#include <QToolBar>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Morv/ui/format/format_codes.h"
#include "Qvtappl/print/char_format.h"

namespace morvui {

inline constexpr int kNotifyReturn = -4;
inline constexpr int kNotifySetFocus = -7;
inline constexpr int kNotifyKillFocus = -8;

inline constexpr int kFontBoxId = 32781;
inline constexpr int kSizeBoxId = 32779;

// Kind flags of a listed font.
inline constexpr int kFontPrinterPath = 256;
inline constexpr int kFontTrueType = 512;
inline constexpr int kFontDevice = 1024;

inline constexpr int kAnsiCharset = 0;
inline constexpr int kDefaultCharset = 1;
inline constexpr int kMacCharset = 77;

struct FontEntry {
  std::string face;    // 1252
  std::string script;  // may be empty
  int charset = 0;
  int pitchAndFamily = 0;
  int kind = 0;
};

// The fonts of the screen (charset 0: the Western faces) or of the printer path (charset
// 1: every face once per writing system, kind 256 plus 512 when scalable).
std::vector<FontEntry> EnumerateFonts(bool printerPath, int charset);

// Both boxes: Tab to the next box, Escape resynchronises from the view, Enter reports
// NM_RETURN, Up/Down without Alt or Ctrl open the list.
class CLocalComboBox : public QComboBox {
 public:
  CLocalComboBox(QWidget* parent, int limit);
  std::function<void(int key)> onKey;  // Escape and Enter, after the box saw them
  // Runs before the list drops down.
  std::function<void()> beforePopup;
  void showPopup() override;

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool completing_ = false;
};

class CFontComboBox : public CLocalComboBox {
 public:
  explicit CFontComboBox(QWidget* parent);
  // Refills from fonts (the Mac character set left out), keeping the current text. A face
  // in more than one script shows each as "face (script)".
  void FillFontList(const std::vector<FontEntry>& fonts);
  // The first entry of face with charset (any for 1), else an exact text, else the name
  // as edit text.
  void SelectFont(const std::string& face, int charset);
  // The entry whose text equals the box's text, or null.
  const FontEntry* MatchingEntry() const;
  const std::vector<FontEntry>& Entries() const { return entries_; }
  // Whether FillFontList has run.
  bool Filled() const { return filled_; }

 private:
  void SelectByPrefix(const QString& text);
  std::vector<FontEntry> entries_;  // item data is the index
  bool filled_ = false;
};

class CSizeComboBox : public CLocalComboBox {
 public:
  explicit CSizeComboBox(QWidget* parent);
  // The 16 standard sizes (every font Qt offers is scalable).
  void FillSizes(const std::string& face);
  // TextToTwips of the box's text.
  int GetTwips() const;
  // Shows twips unless the box already reads so (-1: empty); remembers it as valid.
  void SetTwips(int twips);
  int LastValid() const { return lastValid_; }

 private:
  int lastValid_ = -1;
};

class CFormatBar : public QToolBar {
 public:
  // printerFonts: the application's printer-font switch, read at every refill.
  CFormatBar(QWidget* parent, std::function<bool()> printerFonts);

  // The owner: a code and, for kFormatSet/kFormatGet, the format (the answer is the owner's).
  std::function<std::intptr_t(int code, CCharFormat* format)> notify;
  // Where "Ungültige Zahl" and "Ungültige Fontgrösse" go (default: an information box).
  std::function<void(const QString& text)> showInfo;

  CFontComboBox& FontBox() const { return *font_; }
  CSizeComboBox& SizeBox() const { return *size_; }

  // "MorvPrinterChanged": the list again from the screen or the printer path.
  void OnPrinterChanged();
  // The list from the screen or the printer path unless it has been filled. Every use of
  // the list asks for it first; the owner asks once its window is on the screen.
  void EnsureFontList();
  // The idle update: the view's format shown unless a box has the focus.
  void IdleUpdate();
  void SyncFromView();
  // The face or the size applied (as when the box loses the focus).
  void ApplyFace();
  void ApplySize();
  // The size box's drop-down: its list for the font box's face.
  void DropSizeList();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::intptr_t SendFormat(int code, CCharFormat& format);
  std::intptr_t SendNotify(int code);
  void OnKey(int key);
  void Info(const QString& text);

  std::function<bool()> printerFonts_;
  CFontComboBox* font_;
  CSizeComboBox* size_;
};

}  // namespace morvui
