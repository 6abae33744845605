// ChainSelection: the selection data a running application takes over from the
// application that chained to it (the record filters of its files) and hands on when it
// chains further itself.
//
// Threads: set while the application opens, taken by a chain on its worker.
#pragma once

#include <memory>

#include "Qvt/app/export.h"
#include "Qvtappl/tools/tools_memfile.h"

class QVTBaseApp;

class QVT_APP_API ChainSelection {
 public:
  void Set(std::unique_ptr<CQVTMemFile> data) { data_ = std::move(data); }
  CQVTMemFile* Data() const { return data_.get(); }
  // The data, for the chain that takes them on; none are left.
  std::unique_ptr<CQVTMemFile> Take() { return std::move(data_); }
  // Adds the stored filters to every open file of app; the data stay.
  void ApplyFilters(QVTBaseApp& app);

 private:
  std::unique_ptr<CQVTMemFile> data_;
};
