/*
 * Changes a B-tree of fixed-size nodes in place on an open stream. Load must come first, as it
 * sets the sizes and limits by which the other calls find and check entries. Insert and Remove
 * note the way from the root as a path of steps, change the leaf, and go back up only as far as
 * nodes overflow or run empty. Root, node count and key count change in memory and reach the file
 * through WriteHeader as the last write, so after a failed call they can differ from the file
 * until Load runs again.
 */
#include "dbase_server/ndx_tree.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "Qvtcom/base/byte_order.h"
#include "dbase_server/dbf_format.h"

namespace dvxdb {

// One node as it lies in the file: node n starts at n times the node size, and node 0 is the
// header.
struct NdxTree::Node {
  std::uint32_t number = 0;
  std::array<unsigned char, kNdxNodeSize> bytes{};
};

namespace {

constexpr std::size_t kNodeCountOffset = kNdxNodeKeyCount;
constexpr std::size_t kHeaderKeyCount = 8;  // the header's key count (keys + 1)
constexpr std::uint16_t kKeyTypeNumber = 1;

}  // namespace

bool NdxTree::Load() {
  Node header;
  if (!Read(0, &header)) return false;
  const unsigned char* h = header.bytes.data();
  root_ = qvtcom::GetU32(h + kNdxRootNode);
  nodes_ = qvtcom::GetU32(h + kNdxNodeCount);
  key_count_ = qvtcom::GetU32(h + kHeaderKeyCount);
  key_length_ = qvtcom::GetU16(h + kNdxKeyLength);
  keys_per_node_ = qvtcom::GetU16(h + kNdxKeysPerNode);
  numeric_ = qvtcom::GetU16(h + kNdxKeyType) == kKeyTypeNumber;
  // The library steps through a node by the key length plus the two numbers.
  stride_ = kNdxEntryKey + key_length_;
  // A root of 0 would be the header itself, and Read refuses numbers from the node count on, so
  // the root must lie between the two.
  if (root_ == 0 || nodes_ <= root_ || key_length_ == 0 || keys_per_node_ < 2) return false;
  if (kNdxNodeEntries + std::size_t{keys_per_node_} * stride_ > kNdxNodeSize) return false;
  // An inner node holds one child more than keys; the last child needs an entry of its own.
  const std::size_t fit = (kNdxNodeSize - kNdxNodeEntries) / stride_ - 1;
  // The size check above leaves room for at least two entries, so the subtraction in `fit` cannot
  // wrap. If 10 entries fit and the header allows 10 keys, a leaf takes 10 keys but an inner node
  // 9.
  inner_capacity_ = static_cast<std::uint32_t>(std::min<std::size_t>(keys_per_node_, fit));
  inner_capacity_fit_ = static_cast<std::uint32_t>(fit);
  // An inner node that overflows a limit of two has three keys: one for each half and one to go
  // up. A lower limit would leave a half without keys.
  return inner_capacity_ >= 2;
}

int NdxTree::Compare(const unsigned char* a, const unsigned char* b) const {
  // The bytes of a little-endian double do not sort by value, so numbers are decoded first. Other
  // keys compare as unsigned bytes over the whole key length, padding included.
  if (numeric_) {
    const double x = std::bit_cast<double>(qvtcom::LoadLittle<std::uint64_t>(a));
    const double y = std::bit_cast<double>(qvtcom::LoadLittle<std::uint64_t>(b));
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  return std::memcmp(a, b, key_length_);
}

namespace {

std::uint32_t Count(const unsigned char* node) { return qvtcom::GetU32(node + kNodeCountOffset); }
unsigned char* Entry(unsigned char* node, std::size_t stride, std::uint32_t i) {
  return node + kNdxNodeEntries + i * stride;
}
const unsigned char* Entry(const unsigned char* node, std::size_t stride, std::uint32_t i) {
  return node + kNdxNodeEntries + i * stride;
}
std::uint32_t Child(const unsigned char* node, std::size_t stride, std::uint32_t i) {
  return qvtcom::GetU32(Entry(node, stride, i) + kNdxEntryChild);
}
// No child can be node 0, the header, so a zero there marks a leaf. A node of zero bytes therefore
// counts as an empty leaf.
bool IsLeaf(const unsigned char* node, std::size_t stride) { return Child(node, stride, 0) == 0; }

}  // namespace

// With keys 10 and 20, a search for 15 or 20 gives 1 and one for 25 gives 2. In an inner node that
// is the last child; in a leaf it means that no key is large enough, so callers check it against
// the count.
std::uint32_t NdxTree::ChildFor(const Node& node, const unsigned char* key) const {
  const unsigned char* n = node.bytes.data();
  const std::uint32_t count = Count(n);
  for (std::uint32_t i = 0; i < count; ++i) {
    if (Compare(Entry(n, stride_, i) + kNdxEntryKey, key) >= 0) return i;
  }
  return count;
}

bool NdxTree::Read(std::uint32_t number, Node* node) {
  node->number = number;
  // While Load runs the node count is still 0 on a new object, so the header needs the exception.
  if (number >= nodes_ && number != 0) return false;
  // The stream may hold bytes read before another server wrote; seeking drops them.
  if (std::fseek(file_, static_cast<long>(number) * static_cast<long>(kNdxNodeSize), SEEK_SET) != 0 ||
      std::fread(node->bytes.data(), 1, kNdxNodeSize, file_) != kNdxNodeSize)
    return false;
  if (number == 0) return true;
  // A node of a damaged file must not make the entries run past it.
  const unsigned char* n = node->bytes.data();
  // An inner node may hold more keys than Insert would give it, as long as they and the last child
  // fit.
  return Count(n) <= (IsLeaf(n, stride_) ? keys_per_node_ : inner_capacity_fit_);
}

bool NdxTree::Write(const Node& node) {
  // A new node's number is the old node count, so writing it extends the file. The flush hands the
  // bytes to the system, where other streams on the file can read them.
  return std::fseek(file_, static_cast<long>(node.number) * static_cast<long>(kNdxNodeSize), SEEK_SET) == 0 &&
         std::fwrite(node.bytes.data(), 1, kNdxNodeSize, file_) == kNdxNodeSize && std::fflush(file_) == 0;
}

// Rewrites just the three numbers a change can move; the key length, keys per node and key type
// behind them stay as they are.
bool NdxTree::WriteHeader() {
  unsigned char numbers[12];
  qvtcom::PutU32(numbers + kNdxRootNode, root_);
  qvtcom::PutU32(numbers + kNdxNodeCount, nodes_);
  qvtcom::PutU32(numbers + kHeaderKeyCount, key_count_);
  return std::fseek(file_, 0, SEEK_SET) == 0 && std::fwrite(numbers, 1, sizeof numbers, file_) == sizeof numbers &&
         std::fflush(file_) == 0;
}

bool NdxTree::Contains(const char* key) {
  const auto* k = reinterpret_cast<const unsigned char*>(key);
  Node node;
  if (!Read(root_, &node)) return false;
  while (!IsLeaf(node.bytes.data(), stride_)) {
    if (!Read(Child(node.bytes.data(), stride_, ChildFor(node, k)), &node)) return false;
  }
  const std::uint32_t i = ChildFor(node, k);
  return i < Count(node.bytes.data()) && Compare(Entry(node.bytes.data(), stride_, i) + kNdxEntryKey, k) == 0;
}

bool NdxTree::Insert(const char* key, std::uint32_t record) {
  const auto* k = reinterpret_cast<const unsigned char*>(key);
  std::vector<Step> path;
  Node node;
  if (!Read(root_, &node)) return false;
  for (std::size_t depth = 0; !IsLeaf(node.bytes.data(), stride_); ++depth) {
    // A cycle in a damaged file must not hold the caller forever.
    if (depth > 64) return false;
    const std::uint32_t i = ChildFor(node, k);
    // The step keeps the child's index as well as the node, so that a split can enter the new node
    // right before that child.
    path.push_back({node.number, i});
    if (!Read(Child(node.bytes.data(), stride_, i), &node)) return false;
  }
  unsigned char* n = node.bytes.data();
  const std::uint32_t count = Count(n);
  // The new key goes behind equal ones in this leaf: with 10, 20, 20, 30 a new 20 gets position 3.
  std::uint32_t pos = 0;
  while (pos < count && Compare(Entry(n, stride_, pos) + kNdxEntryKey, k) <= 0) ++pos;

  // The leaf's entries with the new one, in order.
  std::vector<unsigned char> entries(std::size_t{count + 1} * stride_, 0);
  std::memcpy(entries.data(), Entry(n, stride_, 0), pos * stride_);
  unsigned char* fresh = entries.data() + pos * stride_;
  qvtcom::PutU32(fresh + kNdxEntryChild, 0);
  qvtcom::PutU32(fresh + kNdxEntryRecord, record);
  std::memcpy(fresh + kNdxEntryKey, k, key_length_);
  std::memcpy(fresh + stride_, Entry(n, stride_, pos), (count - pos) * stride_);
  ++key_count_;

  if (count + 1 <= keys_per_node_) {
    std::memcpy(Entry(n, stride_, 0), entries.data(), entries.size());
    qvtcom::PutU32(n + kNodeCountOffset, count + 1);
    return Write(node) && WriteHeader();
  }
  // Split: the lower half to a new node, the upper half stays.
  const std::uint32_t lower = (count + 1) / 2;
  Node left;
  left.number = nodes_++;
  std::memcpy(Entry(left.bytes.data(), stride_, 0), entries.data(), lower * stride_);
  qvtcom::PutU32(left.bytes.data() + kNodeCountOffset, lower);
  // Clearing the node loses nothing, since `entries` is a copy, and it keeps moved entries from
  // lingering behind the count.
  node.bytes.fill(0);
  std::memcpy(Entry(n, stride_, 0), entries.data() + lower * stride_, (count + 1 - lower) * stride_);
  qvtcom::PutU32(n + kNodeCountOffset, count + 1 - lower);
  if (!Write(left) || !Write(node)) return false;
  std::array<unsigned char, kNdxNodeSize> separator{};
  std::memcpy(separator.data(), entries.data() + (lower - 1) * stride_ + kNdxEntryKey, key_length_);
  if (path.empty()) path.push_back({0, 0});  // the leaf was the root
  return InsertIntoParent(&path, left.number, separator.data()) && WriteHeader();
}

bool NdxTree::InsertIntoParent(std::vector<Step>* path, std::uint32_t child, const unsigned char* key) {
  std::array<unsigned char, kNdxNodeSize> separator{};
  std::memcpy(separator.data(), key, key_length_);
  // Each round enters one (child, key) pair a level higher; it ends when a parent has room or a
  // new root is made.
  while (true) {
    const Step step = path->back();
    path->pop_back();
    // Node 0 in a step stands for "no parent": the node that was split was the root.
    if (step.node == 0) {
      // A new root over the old one: (child, key), then the old root as the last child.
      Node root;
      root.number = nodes_++;
      unsigned char* r = root.bytes.data();
      qvtcom::PutU32(r + kNodeCountOffset, 1);
      qvtcom::PutU32(Entry(r, stride_, 0) + kNdxEntryChild, child);
      std::memcpy(Entry(r, stride_, 0) + kNdxEntryKey, separator.data(), key_length_);
      qvtcom::PutU32(Entry(r, stride_, 1) + kNdxEntryChild, root_);
      // The file's header still names the old root here; Insert writes the new one after this
      // returns.
      root_ = root.number;
      return Write(root);
    }
    Node parent;
    if (!Read(step.node, &parent)) return false;
    unsigned char* p = parent.bytes.data();
    const std::uint32_t count = Count(p);
    // The parent's entries (count keys and the last child) with the new one before child
    // `step.child`.
    std::vector<unsigned char> entries(std::size_t{count + 2} * stride_, 0);
    // Children A, B, C with keys 10 and 20, where B split at 15, become A 10, new 15, B 20, C. B's
    // entry moves right and keeps its key, which still bounds the upper half.
    std::memcpy(entries.data(), Entry(p, stride_, 0), step.child * stride_);
    unsigned char* fresh = entries.data() + step.child * stride_;
    qvtcom::PutU32(fresh + kNdxEntryChild, child);
    std::memcpy(fresh + kNdxEntryKey, separator.data(), key_length_);
    std::memcpy(fresh + stride_, Entry(p, stride_, step.child), (count + 1 - step.child) * stride_);
    const std::uint32_t keys = count + 1;
    if (keys <= inner_capacity_) {
      std::memcpy(Entry(p, stride_, 0), entries.data(), entries.size());
      qvtcom::PutU32(p + kNodeCountOffset, keys);
      return Write(parent);
    }
    // Split: keys 0..h-1 with children 0..h to a new node, key h goes up (the largest key
    // below child h), keys h+1.. with their children stay.
    const std::uint32_t h = keys / 2;
    Node left;
    left.number = nodes_++;
    std::memcpy(Entry(left.bytes.data(), stride_, 0), entries.data(), (h + 1) * stride_);
    // Child h is the new node's last child: its entry carries no key.
    unsigned char* last = Entry(left.bytes.data(), stride_, h);
    std::memset(last + kNdxEntryRecord, 0, stride_ - kNdxEntryRecord);
    qvtcom::PutU32(left.bytes.data() + kNodeCountOffset, h);
    parent.bytes.fill(0);
    // With 5 keys `h` is 2: the new node gets keys 0 and 1 with children 0 to 2, key 2 goes up,
    // and keys 3 and 4 stay with children 3 to 5.
    std::memcpy(Entry(p, stride_, 0), entries.data() + (h + 1) * stride_, (keys - h) * stride_);
    qvtcom::PutU32(p + kNodeCountOffset, keys - h - 1);
    if (!Write(left) || !Write(parent)) return false;
    if (path->empty()) path->push_back({0, 0});
    // The new node and the key that goes up are what the next round enters one level higher.
    child = left.number;
    std::memcpy(separator.data(), entries.data() + h * stride_ + kNdxEntryKey, key_length_);
  }
}

// Walks the tree depth first, because the record's key is not known here, so a search may read
// every node. On a find, `path` ends with the leaf and the entry's index in it; otherwise it is as
// it was before the call. False means a failed read or too deep a path, not a missing record.
bool NdxTree::FindRecord(std::uint32_t number, std::uint32_t record, std::vector<Step>* path, bool* found) {
  if (path->size() > 64) return false;
  Node node;
  if (!Read(number, &node)) return false;
  const unsigned char* n = node.bytes.data();
  const std::uint32_t count = Count(n);
  if (IsLeaf(n, stride_)) {
    for (std::uint32_t i = 0; i < count; ++i) {
      if (qvtcom::GetU32(Entry(n, stride_, i) + kNdxEntryRecord) == record) {
        path->push_back({number, i});
        *found = true;
        return true;
      }
    }
    return true;
  }
  // An inner node has one child more than keys, hence `<=`.
  for (std::uint32_t i = 0; i <= count; ++i) {
    path->push_back({number, i});
    if (!FindRecord(Child(n, stride_, i), record, path, found)) return false;
    if (*found) return true;
    path->pop_back();
  }
  return true;
}

bool NdxTree::Remove(std::uint32_t record) {
  std::vector<Step> path;
  bool found = false;
  if (!FindRecord(root_, record, &path, &found)) return false;
  if (!found) return true;
  Step step = path.back();
  path.pop_back();
  Node leaf;
  if (!Read(step.node, &leaf)) return false;
  unsigned char* n = leaf.bytes.data();
  const std::uint32_t count = Count(n);
  // Closes the gap: of 4 entries with entry 1 removed, 2 move down. Keys in the nodes above are
  // not changed, even if the leaf lost its largest key; they remain upper bounds.
  std::memmove(Entry(n, stride_, step.child), Entry(n, stride_, step.child + 1), (count - 1 - step.child) * stride_);
  std::memset(Entry(n, stride_, count - 1), 0, stride_);
  qvtcom::PutU32(n + kNodeCountOffset, count - 1);
  // The header's count is keys plus one, so it does not go below 1.
  if (key_count_ > 1) --key_count_;
  // A leaf keeps its place while it has keys, and the root leaf always.
  if (count > 1 || path.empty()) return Write(leaf) && WriteHeader();

  // The empty leaf leaves its parent.
  step = path.back();
  // The emptied leaf is not written back. Its old bytes stay in the file, but no node will point
  // to it.
  path.pop_back();
  Node parent;
  if (!Read(step.node, &parent)) return false;
  unsigned char* p = parent.bytes.data();
  const std::uint32_t keys = Count(p);
  // From A 10, B 20, C, removing B moves C into its place and leaves A 10, C. If the last child
  // goes, nothing moves; the child before it becomes the last and loses its key below.
  if (step.child < keys) {
    std::memmove(Entry(p, stride_, step.child), Entry(p, stride_, step.child + 1), (keys - step.child) * stride_);
  }
  // The entry now last holds the last child only.
  std::memset(Entry(p, stride_, keys - 1) + kNdxEntryRecord, 0, stride_ - kNdxEntryRecord);
  std::memset(Entry(p, stride_, keys), 0, stride_);
  qvtcom::PutU32(p + kNodeCountOffset, keys - 1);
  if (keys - 1 > 0) return Write(parent) && WriteHeader();

  // One child left: it takes the parent's place.
  const std::uint32_t only = Child(p, stride_, 0);
  // The parent was the root, so the tree becomes one level lower.
  if (path.empty()) {
    root_ = only;
    return WriteHeader();
  }
  const Step above = path.back();
  Node grand;
  if (!Read(above.node, &grand)) return false;
  // Just the child number changes. The entry's key still bounds what lies below, and the node
  // above keeps its key count, so nothing further up needs a change.
  qvtcom::PutU32(Entry(grand.bytes.data(), stride_, above.child) + kNdxEntryChild, only);
  return Write(grand) && WriteHeader();
}

}  // namespace dvxdb
