// The demo's "Belege" opened without a window, and the lines of a stored document read
// back from its tables, for program tests that check what a person's keying stored.
#pragma once

#include <memory>
#include <string>
#include <vector>

class QVTApp;

namespace programtest {

struct LinesAppReleaser {
  void operator()(QVTApp* app) const;
};
using LinesAppPtr = std::unique_ptr<QVTApp, LinesAppReleaser>;

// "Belege" for its document function, its tables open; null when it cannot open.
LinesAppPtr OpenBelegeApp();

struct StoredPosLine {
  std::string key;
  std::string name;  // the text of a text line
  bool text = false;
  std::string centre;      // "bpks" where the lines have it
  std::string secondText;  // "bptext2", the second line of a text line's text
  std::string quantity;    // "bpmenge" of an item line
};

// The stored stock of the article, trimmed; "?" when the article is not stored.
std::string StoredStock(const char* article);

// The stored lines of document number, trimmed; none when it is not stored.
std::vector<StoredPosLine> StoredDemoLines(const char* number);

}  // namespace programtest
