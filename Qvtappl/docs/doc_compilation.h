// DocCompilation: how the designer compiles a design document's script and what came of
// it: the compiled flag, the debug-information and listing switches with the listing
// files, line numbers, and the compiled program image the document stores. The run time
// makes the document's program from the image (data_doc.h). The document owns one and
// stores it inside its own layout.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "Qvtappl/export.h"
#include "Qvtappl/tools/tools_string.h"

class QVTAPPL_API DocCompilation {
 public:
  bool IsCompiled() const { return compiled_; }
  void SetCompiled(bool compiled) { compiled_ = compiled; }
  // True when debug information or either listing is switched on.
  bool HasDebugInfo() const { return debugInfo_ != 0 || opCodeList_ != 0 || sourceList_ != 0; }
  // The debug-information setting alone (HasDebugInfo also counts the listings).
  std::int32_t GetDebugInfo() const { return debugInfo_; }
  void SetDebugInfo(std::int32_t on) { debugInfo_ = on; }
  bool HasOpCodeList() const { return opCodeList_ != 0; }
  const CString& GetOpCodeListFile() const { return opCodeListFile_; }
  void SetOpCodeList(std::int32_t on, const CString& file) {
    opCodeList_ = on;
    opCodeListFile_ = file;
  }
  bool HasSourceList() const { return sourceList_ != 0; }
  const CString& GetSourceListFile() const { return sourceListFile_; }
  void SetSourceList(std::int32_t on, const CString& file) {
    sourceList_ = on;
    sourceListFile_ = file;
  }
  std::int32_t GetLineNumbers() const { return lineNumbers_; }
  void SetLineNumbers(std::int32_t on) { lineNumbers_ = on; }
  // The compiled program image the designer stores in the document.
  void SetImage(std::span<const std::uint8_t> image) {
    image_.assign(image.begin(), image.end());
    imageLength_ = static_cast<std::int32_t>(image_.size());
  }
  std::span<const std::uint8_t> GetImage() const { return image_; }
  // The stored image length (kept without image after a text-mode load).
  std::int32_t GetImageLength() const { return imageLength_; }

  // Not compiled, switches off, line numbers on, no image.
  void Clear() {
    compiled_ = false;
    debugInfo_ = 0;
    opCodeListFile_.clear();
    sourceListFile_.clear();
    opCodeList_ = 0;
    sourceList_ = 0;
    lineNumbers_ = 1;
    image_.clear();
    image_.shrink_to_fit();
    imageLength_ = 0;
  }

 private:
  // The document stores these members among its own, in the order of its layout.
  friend class QVTDataDoc;

  bool compiled_ = false;
  std::int32_t debugInfo_ = 0;
  CString opCodeListFile_;
  CString sourceListFile_;
  std::int32_t opCodeList_ = 0;
  std::int32_t sourceList_ = 0;
  std::int32_t lineNumbers_ = 1;
  std::vector<std::uint8_t> image_;
  std::int32_t imageLength_ = 0;
};
