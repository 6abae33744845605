// CPrintBitmap: stored part, the name function and loading of pictures.
#include "Qvtappl/print/print_bitmap.h"

#include <vector>

#include "Dvrun/host/mac_macro.h"
#include "Qvtappl/print/dib_info.h"
#include "Qvtappl/print/item_script.h"
#include "Qvtappl/program/main_wait_cursor.h"
#include "Qvtappl/program/message_box.h"
#include "Qvtappl/print/print_store_internal.h"
#include "Qvtappl/fields/search_doc.h"
#include "Qvtappl/tools/tools_store.h"
#include "Qvtcom/store/persistent_stream.h"
#include "platform/draw/dc.h"
#include "platform/files/file.h"

namespace {

// Turns a picture file into a decoded picture held by the item. Calculate lets a script function
// choose the file name and drops the old picture when the name changes; LoadBitmapFile reads the
// file and hands its bytes through Load to the installed decoder, with lastStatus_ keeping the
// outcome for the message. Copied items share the decoded pixels but get a palette of their own. A
// second path works on raw DIB bytes: ReplaceHDIB takes them over, and InitDIBData must follow to
// set size and palette.
constexpr int kScreenDotsPerInch = 96;
constexpr std::int64_t kHimetricPerInch = 2540;

// The whole file, or false when it cannot be opened or read or exceeds the limit.
bool ReadPictureFile(const CString& fileName, std::vector<std::uint8_t>& bytes) {
  platform::File file;
  platform::OpenOptions options;
  // Writers are kept out while the file is open, so the size taken below still fits the bytes read
  // after it.
  options.share = platform::ShareMode::kDenyWrite;
  options.plain_only = true;  // a fifo by the name would hold the open, a device read on
  if (!file.Open(fileName, options).ok()) return false;
  std::int64_t size = 0;
  // The size is checked before the buffer is made, and an empty file counts as a failure.
  if (!file.Size(&size).ok() || size <= 0 || size > kMaxPictureFileBytes) return false;
  bytes.resize(static_cast<std::size_t>(size));
  std::size_t read = 0;
  // A read that ends short of the full size fails too.
  return file.ReadAt(0, bytes.data(), bytes.size(), &read).ok() && read == bytes.size();
}

// The product is formed in 64 bits so that large sizes do not overflow, and the division cuts off:
// 1000 at 96 dots per inch gives 96000 / 2540 = 37.
std::int32_t HimetricToDevice(std::int32_t himetric, int dotsPerInch) {
  return static_cast<std::int32_t>(std::int64_t{himetric} * dotsPerInch / kHimetricPerInch);
}

}  // namespace

CPrintBitmap::CPrintBitmap() = default;

// Written out because the palette has a single owner and must be cloned. A new member has to be
// added here and in the assignment, or copies lose it.
CPrintBitmap::CPrintBitmap(const CPrintBitmap& other)
    : CPrintItem(other),
      fileName_(other.fileName_),
      firstSwitch_(other.firstSwitch_),
      secondSwitch_(other.secondSwitch_),
      loaded_(other.loaded_),
      pictureSize_(other.pictureSize_),
      dynamicAssignment_(other.dynamicAssignment_),
      nameFunction_(other.nameFunction_),
      fitFlags_(other.fitFlags_),
      picture_(other.picture_),
      lastStatus_(other.lastStatus_),
      dib_(other.dib_),
      palette_(other.palette_ != nullptr ? std::make_unique<LogicalPalette>(*other.palette_) : nullptr) {}

CPrintBitmap& CPrintBitmap::operator=(const CPrintBitmap& other) {
  if (this == &other) return *this;
  CPrintItem::operator=(other);
  fileName_ = other.fileName_;
  firstSwitch_ = other.firstSwitch_;
  secondSwitch_ = other.secondSwitch_;
  loaded_ = other.loaded_;
  pictureSize_ = other.pictureSize_;
  dynamicAssignment_ = other.dynamicAssignment_;
  nameFunction_ = other.nameFunction_;
  fitFlags_ = other.fitFlags_;
  picture_ = other.picture_;
  lastStatus_ = other.lastStatus_;
  dib_ = other.dib_;
  palette_ = other.palette_ != nullptr ? std::make_unique<LogicalPalette>(*other.palette_) : nullptr;
  return *this;
}

CPrintBitmap::~CPrintBitmap() = default;

const char* CPrintBitmap::StandardSymbol() const { return "zzbitmap"; }

const char* CPrintBitmap::ItemName() const { return "Bitmap"; }

// The name and size are stored, but neither the pixels nor the loaded mark, so an item read from a
// document has no picture until one is loaded.
void CPrintBitmap::serialize(persistent_store& store, direction dir) {
  CPrintItem::serialize(store, dir);
  if (dir == storing) {
    store << persistent_label{"CPrintBitmap"} << fileName_;
    qvtprint::StoreYesNo(store, firstSwitch_);
    qvtprint::StoreYesNo(store, secondSwitch_);
    store << pictureSize_ << dynamicAssignment_ << fitFlags_ << std::int32_t{0} << CString()
          << CString() << persistent_label{"End CPrintBitmap"};
    return;
  }
  std::int32_t reserved = 0;
  CString reservedText;
  store >> persistent_label{"CPrintBitmap"} >> fileName_;
  firstSwitch_ = qvtprint::LoadYesNo(store);
  secondSwitch_ = qvtprint::LoadYesNo(store);
  // The reserved number and both reserved texts are read and dropped, in the order in which
  // storing writes them.
  store >> pictureSize_ >> dynamicAssignment_ >> fitFlags_ >> reserved >> reservedText >>
      reservedText >> persistent_label{"End CPrintBitmap"};
}

bool CPrintBitmap::SearchData(const CSearchDoc& search) {
  return CPrintItem::SearchData(search) || SearchItemText(search, kSearchFormulas, dynamicAssignment_);
}

void CPrintBitmap::Calculate(dvrun::MacMacro* program) {
  if (program == nullptr || nameFunction_ == 0) return;
  const CString name = RunItemStringFunction(*this, *program, nameFunction_);
  // An unchanged name keeps the decoded picture, which spares reading the file again after each
  // calculation.
  if (name == fileName_) return;
  UnloadBitmap();
  fileName_ = name;
  Flags().Invalidate();
}

void CPrintBitmap::CalcFormat(dvrun::MacMacro* program) { Calculate(program); }

bool CPrintBitmap::Load(std::span<const std::uint8_t> bytes) {
  // The old picture goes first, so a failed decode leaves the item without one.
  picture_.reset();
  // Decoding fills a new object, so copies of this item that share the old pixels keep them
  // unchanged.
  auto picture = std::make_shared<DecodedPicture>();
  lastStatus_ = DecodePicture(bytes, *picture);
  // A decoder's success counts only if the size is within the limit and the pixels fill it
  // exactly: 100 by 50 needs 5000, and 4999 turns the status to kFailed. The limit is tested
  // first, so the casts see only positive sides.
  if (lastStatus_ == PictureStatus::kLoaded &&
      (!PictureSizeAllowed(picture->width, picture->height) ||
       picture->pixels.size() != static_cast<std::size_t>(picture->width) *
                                     static_cast<std::size_t>(picture->height))) {
    lastStatus_ = PictureStatus::kFailed;
  }
  if (lastStatus_ == PictureStatus::kLoaded) picture_ = std::move(picture);
  return picture_ != nullptr;
}

bool CPrintBitmap::Load(const CString& fileName) {
  std::vector<std::uint8_t> bytes;
  if (!ReadPictureFile(fileName, bytes)) {
    picture_.reset();
    lastStatus_ = PictureStatus::kFailed;
    return false;
  }
  return Load(std::span<const std::uint8_t>(bytes));
}

void CPrintBitmap::UnloadBitmap() {
  picture_.reset();
  loaded_ = false;
}

// The size depends on the context's resolution: a picture 2540 wide gives 600 on a 600 dpi printer
// and 96 without a context.
CSize CPrintBitmap::GetImageSize(const qvtdraw::Dc* dc) const {
  if (picture_ == nullptr) return {0, 0};
  const int dpiX = dc != nullptr ? dc->LogPixelsX() : kScreenDotsPerInch;
  const int dpiY = dc != nullptr ? dc->LogPixelsY() : kScreenDotsPerInch;
  return {HimetricToDevice(picture_->himetric.cx, dpiX),
          HimetricToDevice(picture_->himetric.cy, dpiY)};
}

void CPrintBitmap::ReplaceHDIB(std::vector<std::uint8_t> dib) { dib_ = std::move(dib); }

bool CPrintBitmap::InitDIBData() {
  // The old palette is dropped before any early return, so it cannot outlast the bytes it came
  // from.
  palette_.reset();
  if (dib_.empty()) return false;
  DibInfo info;
  if (!ReadDibInfo(dib_, info)) {
    // Unreadable bytes are discarded, so a repeated call ends at the empty test above.
    dib_.clear();
    return false;
  }
  if (info.width < 0 || info.height < 0) {
    dib_.clear();
    QVTMessageBox("Bitmap zu gross", kMbIconInformation);
    return false;
  }
  pictureSize_ = {info.width, info.height};
  // Without a colour table the size alone is set and the palette stays null, which still counts as
  // success.
  if (info.colors == 0) return true;
  auto palette = std::make_unique<LogicalPalette>();
  palette->entries.resize(static_cast<std::size_t>(info.colors));
  const std::uint8_t* table = dib_.data() + info.headerSize;
  for (PaletteEntry& entry : palette->entries) {
    entry.blue = table[0];
    entry.green = table[1];
    entry.red = table[2];
    // The step is the entry size from the header, not the three bytes read: with entries of 4
    // bytes the third one starts 8 bytes into the table.
    table += info.entrySize;
  }
  palette_ = std::move(palette);
  return true;
}

int CPrintBitmap::LoadBitmapFile() {
  MainWaitCursor waiting;
  secondSwitch_ = true;
  picture_.reset();
  // An empty name ends without a message and leaves loaded_ as it was.
  if (fileName_.empty()) return 0;
  const bool loaded = Load(fileName_);
  // Set after a failed load as well, so it tells that loading was tried; picture_ tells whether it
  // succeeded.
  loaded_ = true;
  // After a failed load the earlier size stays, as there is no picture to measure.
  if ((loaded || nameFunction_ != 0) && picture_ != nullptr) pictureSize_ = GetImageSize();
  // With a name function bound a failure shows no message; lastStatus_ still records it.
  if (!loaded && nameFunction_ == 0) {
    const CString text = lastStatus_ == PictureStatus::kTooLarge
                             ? CString("Bitmap zu gross")
                             : "Kann Bitmapdatei " + fileName_ + " nicht laden";
    QVTMessageBox(text.c_str(), kMbIconInformation);
  }
  return 0;
}
