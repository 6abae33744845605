// Adding and removing keys of an ".NDX" index file, in place of the xbase library's own
// insertion, whose split of inner nodes can leave one leaf under two inner nodes so that
// keys are no longer found. The tree kept here holds, for every inner node, that each
// key stands for the largest key below its child and that every key of the next child
// is larger or equal; searches of any reader of the format (the library's included) find
// every key in it. The layout is the one dbf_format.h describes.
//
// A node that overflows is split in two halves: the lower half moves to a new node at
// the end of the file and is entered in the parent before the upper half, which keeps
// its node number (so the parent's entry for it stays right). A full root gets a new
// root above it. A leaf emptied by a removal leaves its parent; an inner node left with
// one child is replaced by that child. Nodes no longer in the tree stay unused in the
// file (the format has no free list).
//
// Works on the library's open stream of the index; the caller holds the table's lock.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace dvxdb {

class NdxTree {
 public:
  explicit NdxTree(std::FILE* file) : file_(file) {}

  // Reads the header node; false when the file cannot be read or its header is unusable.
  [[nodiscard]] bool Load();
  // Whether a key equal to `key` (key length bytes) is in the index.
  [[nodiscard]] bool Contains(const char* key);
  // Adds `key` (key length bytes) for the record, after the keys equal to it. False when
  // the file could not be read or written.
  [[nodiscard]] bool Insert(const char* key, std::uint32_t record);
  // Removes the record's key; true also when the record has none in the index.
  [[nodiscard]] bool Remove(std::uint32_t record);

  std::uint16_t KeyLength() const { return key_length_; }

 private:
  struct Node;
  struct Step {
    std::uint32_t node;
    std::uint32_t child;  // which child of the node the path went on with
  };

  int Compare(const unsigned char* a, const unsigned char* b) const;
  // The child to look for `key` below: the first whose key is not smaller, else the last.
  std::uint32_t ChildFor(const Node& node, const unsigned char* key) const;
  bool Read(std::uint32_t number, Node* node);
  bool Write(const Node& node);
  bool WriteHeader();
  // Puts (child, key) in front of the child at `position` of the parent path.back(),
  // splitting upwards as far as needed; the path is consumed.
  bool InsertIntoParent(std::vector<Step>* path, std::uint32_t child, const unsigned char* key);
  bool FindRecord(std::uint32_t number, std::uint32_t record, std::vector<Step>* path, bool* found);

  std::FILE* file_;
  std::uint32_t root_ = 0;
  std::uint32_t nodes_ = 0;
  std::uint32_t key_count_ = 0;  // the header's count (keys + 1)
  std::uint16_t key_length_ = 0;
  std::uint16_t keys_per_node_ = 0;
  bool numeric_ = false;
  std::size_t stride_ = 0;
  std::uint32_t inner_capacity_ = 0;      // keys an inner node gets at most here
  std::uint32_t inner_capacity_fit_ = 0;  // keys an inner node can hold at all
};

}  // namespace dvxdb
