#include "update_copier/copy_pairs.h"

#include "platform/processes/program_file.h"
#include "platform/text/case_map.h"

namespace qvtcp {

std::vector<CopyPair> ReadCopyPairs(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  std::vector<CopyPair> pairs;
  for (std::size_t i = 0; i + 1 < lines.size(); i += 2) pairs.push_back({lines[i], lines[i + 1]});
  return pairs;
}

std::string CopierTarget(const std::string& target) {
  std::string upper = target;
  platform::UpperInPlace1252(upper.data(), upper.size());
  const std::size_t at = upper.find("QVT.EXE");
  if (at == std::string::npos) return platform::ProgramFileFor(target);
  return target.substr(0, at) + "QVT.X" + target.substr(at + 7);
}

}  // namespace qvtcp
