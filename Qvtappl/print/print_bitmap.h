// CPrintBitmap: a picture on a form. Its file name may come from a script function at run
// time; the picture is loaded lazily when the item is first drawn and again after the name
// changed. Pictures are decoded through the picture seam (picture_decoder.h) and shared
// between copies of an item.
//
// The designer may hand an item a device-independent bitmap of its own (ReplaceHDIB), from
// which InitDIBData takes the picture size and builds a palette; copies of the item get
// copies of both.
//
// Stored part after the item part (print_item.h), framed in text mode by "CPrintBitmap":
// file name, first and second switch (yes/no), picture size, dynamic assignment, fit
// flags, reserved 0, "", "".
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "Qvtappl/print/picture_decoder.h"
#include "Qvtappl/print/print_item.h"

namespace qvtdraw {
class Dc;
}

// A logical palette as the designer's bitmaps build it: version 0x300 and one entry per
// colour of the bitmap's colour table.
struct PaletteEntry {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t flags = 0;
  friend bool operator==(const PaletteEntry&, const PaletteEntry&) = default;
};
struct LogicalPalette {
  std::uint16_t version = 0x300;
  std::vector<PaletteEntry> entries;
};

// Fit flags of picture items.
inline constexpr std::int32_t kBitmapKeepProportions = 1;
inline constexpr std::int32_t kBitmapKeepOriginalSize = 2;

class QVTAPPL_API CPrintBitmap : public CPrintItem {
 public:
  QVT_STORED_CLASS(CPrintBitmap)

  CPrintBitmap();
  // The item part, file name, both switches and the loaded mark, picture size, dynamic
  // assignment, name function, fit flags and the loaded picture (shared).
  CPrintBitmap(const CPrintBitmap& other);
  CPrintBitmap& operator=(const CPrintBitmap& other);
  ~CPrintBitmap() override;

  void serialize(persistent_store& store, direction dir) override;
  const char* StandardSymbol() const override;  // "zzbitmap"
  const char* ItemName() const override;        // "Bitmap"
  // The item's texts, then the dynamic assignment (8).
  bool SearchData(const CSearchDoc& search) override;

  // Runs the bound name function; a name other than the current one releases the
  // picture, clears the loaded mark and becomes the file name.
  void Calculate(dvrun::MacMacro* program) override;
  void CalcFormat(dvrun::MacMacro* program) override;

  // The drawing's first step while nothing was loaded: sets the second switch, loads the
  // named file, marks it loaded (not with an empty name) and takes the picture's size; a
  // failed load without a name function tells the user ("Kann Bitmapdatei <name> nicht
  // laden", or "Bitmap zu gross" beyond the size limit). Answers 0.
  int LoadBitmapFile();
  // Loads a picture file (opened deny-write) or picture bytes; false when the file cannot
  // be opened or the picture not decoded. Any previous picture is released first.
  bool Load(const CString& fileName);
  bool Load(std::span<const std::uint8_t> bytes);
  // Releases the picture and clears the loaded mark.
  void UnloadBitmap();
  // The picture's size in device units of the context (96 dots per inch without one);
  // (0, 0) without a picture.
  CSize GetImageSize(const qvtdraw::Dc* dc = nullptr) const;

  // Loads on first use, then the picture (fitted by the fit flags), the designer's
  // bitmap, or an empty sunken frame.
  int Draw(GDICache& cache) override;
  int IsSizeable(const CPoint& point) override;
  // The picture over the rectangle (all zero: its own size in device units); answers 1.
  int Render(qvtdraw::Dc& dc, const CRect& rect);
  // The designer's bitmap (dib_info.h): ReplaceHDIB keeps the new one in place of the old;
  // GetHDIB is empty without one.
  void ReplaceHDIB(std::vector<std::uint8_t> dib);
  std::span<const std::uint8_t> GetHDIB() const { return dib_; }
  // Drops the palette, then: a bitmap with a negative width or height is dropped and
  // "Bitmap zu gross" shown; a damaged one (header or colour table beyond its bytes) is
  // dropped; otherwise its width and height become the picture size and its colour table
  // the palette (none for a bitmap without colour table). True when the bitmap stays.
  bool InitDIBData();
  // The palette of the designer's bitmap; null without one.
  const LogicalPalette* GetDocPalette() const { return palette_.get(); }

  // The outcome of the last load.
  PictureStatus LastLoadStatus() const { return lastStatus_; }
  const DecodedPicture* GetPicture() const { return picture_.get(); }
  const CString& GetFileName() const { return fileName_; }
  void SetFileName(const CString& name) { fileName_ = name; }
  bool GetFirstSwitch() const { return firstSwitch_; }
  void SetFirstSwitch(bool on) { firstSwitch_ = on; }
  bool GetSecondSwitch() const { return secondSwitch_; }
  void SetSecondSwitch(bool on) { secondSwitch_ = on; }
  bool IsLoaded() const { return loaded_; }
  const CSize& BitmapSize() const { return pictureSize_; }
  const CSize& GetDocSize() const { return pictureSize_; }
  void SetBitmapSize(const CSize& size) { pictureSize_ = size; }
  const CString& GetDynamicAssignment() const { return dynamicAssignment_; }
  void SetDynamicAssignment(const CString& text) { dynamicAssignment_ = text; }
  ItemFunction GetNameFunction() const { return nameFunction_; }
  void SetNameFunction(ItemFunction entry) { nameFunction_ = entry; }
  std::int32_t GetFitFlags() const { return fitFlags_; }
  void SetFitFlags(std::int32_t flags) { fitFlags_ = flags; }

 private:
  CString fileName_;
  bool firstSwitch_ = false;
  bool secondSwitch_ = false;
  bool loaded_ = false;
  CSize pictureSize_{1, 1};
  CString dynamicAssignment_;
  ItemFunction nameFunction_ = 0;
  std::int32_t fitFlags_ = 0;
  std::shared_ptr<const DecodedPicture> picture_;
  PictureStatus lastStatus_ = PictureStatus::kFailed;
  std::vector<std::uint8_t> dib_;           // the designer's bitmap, owned
  std::unique_ptr<LogicalPalette> palette_;  // built from dib_, owned
};
