// Splitting and path helpers of the tools layer. Paths are kept in the Windows form the
// documents carry; only the platform layer's NativePath makes them Linux paths.
#include "Qvtappl/tools/tools_string.h"

#include <cstring>

CString BreakString(CString& s, const char* separator) {
  CString head;
  if (separator == nullptr || *separator == '\0') {
    const std::size_t end = s.find_first_of("\r\n");
    if (end == CString::npos) {
      head.swap(s);
      return head;
    }
    head = s.substr(0, end);
    std::size_t rest = end + 1;
    if (s[end] == '\r' && rest < s.size() && s[rest] == '\n') ++rest;
    s.erase(0, rest);
    return head;
  }
  const std::size_t at = s.find(separator);
  if (at == CString::npos) {
    head.swap(s);
    return head;
  }
  head = s.substr(0, at);
  s.erase(0, at + std::strlen(separator));
  return head;
}

CString ExtractFileName(const CString& path) {
  const std::size_t slash = path.rfind('\\');
  return slash == CString::npos ? path : path.substr(slash + 1);
}

CString ExtractPathName(const CString& path) {
  const std::size_t slash = path.rfind('\\');
  return slash == CString::npos ? CString() : path.substr(0, slash + 1);
}

CString AddExtension(const CString& path, const CString& extension) {
  return path + "." + extension;
}

void AddExtension(CString& path, const CString& extension) {
  if (path.empty() || ExtractFileName(path).find('.') != CString::npos) return;
  path += "." + extension;
}
