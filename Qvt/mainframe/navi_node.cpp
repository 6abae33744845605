/*
 * Builds the navigation tree's data in two stages: application nodes first, then the groups and
 * entries of one application when its list is supplied. Parents own their children through
 * unique_ptr, so a node keeps its address while the vectors around it grow, and callers may hold
 * plain pointers until the node is removed. The image and group tables here also serve the code
 * that displays the nodes.
 */
#include "Qvt/mainframe/navi_node.h"

#include <algorithm>

namespace {

constexpr int kDroppedSubJob = 33;

}  // namespace

int NaviImageForSubJob(int subJob) {
  switch (subJob) {
    case 8: case 22: case 30: return 1;
    case 49: return 3;
    case 32: case 34: return 5;
    case 21: case 23: return 7;
    case 24: return 8;
    case 20: return 9;
    case 26: case 27: return 10;
    case 31: return 11;
    case 0: return 12;
    default: return 2;
  }
}

// For a job without a group, text and image keep the values the caller gave them.
bool NaviGroupOfJob(int job, std::string& text, int& image) {
  switch (job) {
    case 2: text = "Listen"; image = 1; return true;
    case 4: text = "Extras"; image = 6; return true;
    case 6: text = "Aktionen"; image = 2; return true;
    case 8: text = "Druck"; image = 4; return true;
    default: return false;
  }
}

std::vector<std::unique_ptr<NaviNode>> MakeApplicationNodes(AppRecordList entries) {
  // Byte order of the names, as the list shows them to users of every locale.
  std::stable_sort(entries.begin(), entries.end(), [](const AppRecord& a, const AppRecord& b) {
    return a.name < b.name;
  });
  std::vector<std::unique_ptr<NaviNode>> nodes;
  for (AppRecord& entry : entries) {
    auto node = std::make_unique<NaviNode>();
    node->kind = kNaviApplicationJob;
    node->record = std::make_unique<AppRecord>(std::move(entry));
    auto placeholder = std::make_unique<NaviNode>();
    placeholder->kind = kNaviPlaceholderKind;
    node->children.push_back(std::move(placeholder));
    nodes.push_back(std::move(node));
  }
  return nodes;
}

void LoadApplicationNode(NaviNode& application, AppRecordList entries) {
  // A second call changes nothing, so pointers to nodes loaded earlier stay valid.
  if (application.loaded) return;
  // Destroys the placeholder; whatever still points at it must be gone by now.
  application.children.clear();
  for (AppRecord& entry : entries) {
    std::string groupText;
    int groupImage = 0;
    if (entry.subJob == kDroppedSubJob || !NaviGroupOfJob(entry.job, groupText, groupImage)) continue;
    // Searching the groups made so far keeps them in order of first appearance: jobs 4, 2, 4 give
    // "Extras" with two entries, then "Listen" with one.
    auto group = std::find_if(application.children.begin(), application.children.end(),
                              [&](const auto& node) { return node->kind == entry.job; });
    if (group == application.children.end()) {
      auto node = std::make_unique<NaviNode>();
      node->kind = entry.job;
      application.children.push_back(std::move(node));
      group = std::prev(application.children.end());
    }
    auto node = std::make_unique<NaviNode>();
    node->kind = entry.job;
    node->record = std::make_unique<AppRecord>(std::move(entry));
    (*group)->children.push_back(std::move(node));
  }
  application.loaded = true;
}
