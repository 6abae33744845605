/*
 * Gives the preview tests their input and their means of inspection. MakePageFile() records
 * numbered pages into a temporary page file, and the PDF helpers run poppler's programs through
 * Shell() and read the numbers back from the printed text. WaitUntil() ties this to the GUI by
 * serving its events until a condition holds.
 */
#include "Qvt/printview/tests/preview_test_support.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPicture>
#include <QThread>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <regex>

#include "Qvt/print/form_page_device.h"
#include "Qvt/print/paged_metafile.h"
#include "platform/window/testing/gui_app.h"

namespace preview_test {

void EnsureApp() { qvtwin::testing::EnsureGuiApplication(); }

std::string Shell(const std::string& command) {
  std::string out;
  // pclose as the deleter ends the pipe on each way out; a command that cannot be started gives an
  // empty text.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  if (!pipe) return out;
  std::array<char, 4096> buffer{};
  while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) out.append(buffer.data(), n);
  return out;
}

bool HavePoppler() { return !Shell("command -v pdfinfo && command -v pdftotext").empty(); }

int PdfPages(const std::filesystem::path& pdf) {
  const std::string info = Shell("pdfinfo '" + pdf.string() + "' 2>/dev/null");
  const auto at = info.find("Pages:");
  // Skips the six characters of "Pages:"; atoi() passes over the blanks that follow, so "Pages:
  // 4" gives 4.
  return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

std::string PdfText(const std::filesystem::path& pdf) {
  return Shell("pdftotext -layout '" + pdf.string() + "' - 2>/dev/null");
}

std::vector<int> PdfPageNumbers(const std::filesystem::path& pdf) {
  std::vector<int> numbers;
  const std::string text = PdfText(pdf);
  const std::regex page("Seite ([0-9]+)");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), page); it != std::sregex_iterator(); ++it)
    numbers.push_back(std::stoi((*it)[1]));
  return numbers;
}

std::string MakePageFile(int pages, const std::string& title, const std::string& outputFile) {
  qvtprint::PagedMetaFile file;
  std::string path;
  if (!file.CreateTemporary(&path)) return {};
  file.WriteHeader({0, title, outputFile});
  for (int n = 1; n <= pages; ++n) {
    QPicture picture;
    QPainter painter(&picture);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(300);
    painter.setFont(font);
    painter.drawText(QPointF(500, 1000), QStringLiteral("Seite %1").arg(n));
    painter.drawRect(0, 0, 8000, 11000);
    // The picture's data is read only after end(), when the recording is complete.
    painter.end();
    const auto* bytes = reinterpret_cast<const unsigned char*>(picture.data());
    file.AppendPage(std::vector<unsigned char>(bytes, bytes + picture.size()), 8000, 11000);
  }
  file.Finish(title, outputFile);
  return path;
}

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // processEvents() called outside a running event loop leaves deleteLater() requests pending.
    // Without this line a closed view would stay alive and a wait for its QPointer to become null
    // would run into the limit.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QThread::msleep(2);
  }
  return true;
}

void PageGroup::Draw(qvtprint::FormPageDevice& device, int x, int y) {
  // The counter is raised before it is printed, so the first record shows "Seite 1".
  device.DrawText(x, y, 300, QStringLiteral("Seite %1").arg(++drawn));
}

}  // namespace preview_test
