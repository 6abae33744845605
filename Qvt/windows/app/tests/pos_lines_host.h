// A document's line items for the window tests: an editor over a buffer of lines with a
// host that knows two articles and records messages.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Qvt/app/lines/pos_line_editor.h"

class PosTestHost : public PosLineHost {
 public:
  PosTestHost() {
    PosLine screw;
    screw.fields = {"", "Schraube M4 verzinkt", "100"};
    articles["4711"] = screw;
    PosLine nut;
    nut.fields = {"", "Mutter M4", "100"};
    articles["0815"] = nut;
  }
  int RunHook(int) override { return -1; }
  void Beep() override { ++beeps; }
  void Message(int number, const std::string&) override { messages.push_back(number); }
  std::optional<PosLine> LookUpArticle(const std::string& key, int) override {
    auto it = articles.find(key);
    return it == articles.end() ? std::nullopt : std::optional<PosLine>(it->second);
  }
  bool IsFreeKey(const std::string& key) const override { return key == "FREI"; }
  std::vector<PosLineHeadItem> HeadItems() override { return head; }
  PosGroupLook RowLook(std::int32_t, const PosLine& row) override { return looks ? looks(row) : PosGroupLook{}; }

  std::map<std::string, PosLine> articles;
  std::vector<PosLineHeadItem> head;  // the header groups' texts the editor publishes
  std::function<PosGroupLook(const PosLine&)> looks;  // how a row's group shows its line
  std::vector<int> messages;
  int beeps = 0;
};
