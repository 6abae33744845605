// BinTree: the unbalanced binary search tree of the script compiler's symbol and type
// tables and of the run time's program, module, shared-variable and debug-name tables.
// It holds pointers to data it does not own, ordered by a compare function of (stored
// datum, key): negative when the datum sorts before the key, 0 when equal, positive after.
// An equal key goes to the right, so a search meets the datum inserted first, and a walk
// visits equal data in insertion order. Generated names arrive sorted and make the tree a
// list, so every operation is iterative: no depth can overflow the stack.
// Not thread-safe; the owner serialises access.
#pragma once

#include <utility>
#include <vector>

namespace dvcommon {

template <typename Datum, typename Key>
class BinTree {
 public:
  using Compare = int (*)(const Datum& datum, const Key& key);

  explicit BinTree(Compare compare) : compare_(compare) {}
  BinTree(const BinTree&) = delete;
  BinTree& operator=(const BinTree&) = delete;
  BinTree(BinTree&& other) noexcept
      : compare_(other.compare_), root_(std::exchange(other.root_, nullptr)),
        last_found_(std::exchange(other.last_found_, nullptr)) {}
  BinTree& operator=(BinTree&& other) noexcept {
    if (this != &other) {
      Destroy();
      compare_ = other.compare_;
      root_ = std::exchange(other.root_, nullptr);
      last_found_ = std::exchange(other.last_found_, nullptr);
    }
    return *this;
  }
  ~BinTree() { Destroy(); }

  bool empty() const { return root_ == nullptr; }

  // The first datum met on the way down that compares equal to `key`, or null. The node
  // found (or none) is remembered as the last found.
  Datum* Find(const Key& key) {
    Node* node = root_;
    while (node != nullptr) {
      int c = compare_(*node->datum, key);
      if (c == 0) break;
      node = c < 0 ? node->right : node->left;
    }
    last_found_ = node;
    return node != nullptr ? node->datum : nullptr;
  }

  // The datum of the last Find, or null when it found nothing or that node was removed.
  Datum* LastFound() const { return last_found_ != nullptr ? last_found_->datum : nullptr; }

  // Adds `datum` under `key` as a new leaf: right of every node that compares equal or
  // before the key, left of every node after it.
  void Insert(Datum* datum, const Key& key) {
    Node** link = &root_;
    while (*link != nullptr) {
      Node* node = *link;
      link = compare_(*node->datum, key) <= 0 ? &node->right : &node->left;
    }
    *link = new Node{datum, nullptr, nullptr};
  }

  // Calls f(datum) for every datum in ascending order. f may delete the datum (the tree
  // does not touch it again) but must not change the tree.
  template <typename F>
  void Walk(F&& f) const {
    std::vector<Node*> path;
    Node* node = root_;
    while (node != nullptr || !path.empty()) {
      while (node != nullptr) {
        path.push_back(node);
        node = node->left;
      }
      node = path.back();
      path.pop_back();
      Node* right = node->right;
      f(node->datum);
      node = right;
    }
  }

  // Unlinks and frees the first node on the search path whose datum equals `key`, not the
  // datum. Its left subtree takes its place, with its right subtree hung below the
  // rightmost node of that left subtree; without a left subtree the right one moves up.
  // Returns the removed datum, or null when no datum equals the key.
  Datum* Remove(const Key& key) {
    Node** link = &root_;
    while (*link != nullptr) {
      Node* node = *link;
      int c = compare_(*node->datum, key);
      if (c == 0) {
        Node* replacement = node->left;
        if (node->right != nullptr) {
          if (replacement == nullptr) {
            replacement = node->right;
          } else {
            Node* rightmost = replacement;
            while (rightmost->right != nullptr) rightmost = rightmost->right;
            rightmost->right = node->right;
          }
        }
        *link = replacement;
        if (last_found_ == node) last_found_ = nullptr;
        Datum* datum = node->datum;
        delete node;
        return datum;
      }
      link = c < 0 ? &node->right : &node->left;
    }
    return nullptr;
  }

  // Frees every node; the tree is empty afterwards. Owners of the data walk it first.
  void Destroy() {
    // Rotate each left child up until the node has none, then free it and go right: the
    // tree is taken apart in one pass without a stack.
    Node* node = root_;
    while (node != nullptr) {
      if (node->left != nullptr) {
        Node* left = node->left;
        node->left = left->right;
        left->right = node;
        node = left;
      } else {
        Node* right = node->right;
        delete node;
        node = right;
      }
    }
    root_ = nullptr;
    last_found_ = nullptr;
  }

 private:
  struct Node {
    Datum* datum;
    Node* left;
    Node* right;
  };

  Compare compare_;
  Node* root_ = nullptr;
  Node* last_found_ = nullptr;
};

}  // namespace dvcommon
