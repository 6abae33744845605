// The parameter records of the application base: the masks of "DP" and "PA" and the
// program variables bound to their fields, one per binding in binding order.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "Qvtappl/mask/app_parms.h"
#include "Qvtappl/app/base_app.h"
#include "Qvtappl/mask/qvt_mask.h"

struct QVTBaseApp::Parameters {
  static constexpr std::size_t kDocumentBindings = 83;
  static constexpr std::size_t kFileBindings = 12;

  // "DP": values by binding; dpbelegnr a long, dpname and dplevel texts, others int.
  std::unique_ptr<QVTMask> fileMask;
  ParmsList fileList;
  long fileCounter = 0;
  SString fileName, fileLevelText;
  std::array<int, kFileBindings> fileInts{};

  // "PA": ints, the one double and the texts, each by binding index.
  std::unique_ptr<QVTMask> documentMask;
  ParmsList documentList;
  std::array<int, kDocumentBindings> documentInts{};
  std::array<SString, kDocumentBindings> documentTexts;
  double positionCount = 0;

  // The int of a "DP" or "PA" binding by symbol; 0 for an unknown symbol.
  int FileInt(const char* symbol) const;
  int DocumentInt(const char* symbol) const;
  const SString& DocumentText(const char* symbol) const;
};
