// Helpers of the preview and spool print tests: the offscreen application, page files
// made as a form makes them, poppler's tools, a form whose groups print one page per
// record, and waiting for an event while the GUI thread serves its queue.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "Qvt/print/form_layout.h"

namespace preview_test {

void EnsureApp();
std::string Shell(const std::string& command);
bool HavePoppler();
int PdfPages(const std::filesystem::path& pdf);
std::string PdfText(const std::filesystem::path& pdf);
// The page numbers "Seite <n>" found in a PDF, in page order.
std::vector<int> PdfPageNumbers(const std::filesystem::path& pdf);

// A finished page file in the temporary folder ("XMF..."), each page showing "Seite <n>";
// the path.
std::string MakePageFile(int pages, const std::string& title, const std::string& outputFile);

// Serves the GUI thread's events until done() holds; false after 20 seconds.
bool WaitUntil(const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(20));

// A group printing "Seite <n>" that fills most of a page, so each record is a page.
class PageGroup : public qvtprint::LayoutGroup {
 public:
  PageGroup(int id, std::uint32_t groupFlags, int order, int height, int kind)
      : id_(id), flags_(groupFlags), order_(order), height_(height), kind_(kind) {}
  int Id() const override { return id_; }
  std::uint32_t Flags() const override { return flags_; }
  int Order() const override { return order_; }
  std::string Symbol() const override { return "G" + std::to_string(order_); }
  std::string GroupName() const override { return "Gruppe " + std::to_string(id_); }
  int Width() const override { return 3000; }
  int Height() const override { return height_; }
  int Kind() const override { return kind_; }
  void Draw(qvtprint::FormPageDevice& device, int x, int y) override;
  int drawn = 0;

 private:
  int id_;
  std::uint32_t flags_;
  int order_, height_, kind_;
};

}  // namespace preview_test
