// IndexLoader (see the header). Entries are sorted through a permutation with the key's
// own request, so a path compares exactly as its searches and inserts do (collation,
// case, descending keys, positions ascending among equal keys).
#include "Qvtdb/tables/index_loader.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/index/keypath.h"
#include "Qvtdb/tables/index_access_internal.h"
#include "Qvtdb/tables/qvtfile.h"

IndexLoader::IndexLoader(QVTFile& table, std::size_t memory) : table_(table), memory_(memory) {
  const int keys = table.Keys().KeyCount();
  paths_.resize(static_cast<std::size_t>(std::max(keys, 0)));
  for (int k = 1; k <= keys; ++k)
    strides_.push_back(static_cast<std::size_t>(table.Keys().Key(k).KeyLength()) + 1);
}

bool IndexLoader::Usable(const QVTFile& table) {
  return !TableFiles::IsClient() && table.IsOpenFile();
}

void IndexLoader::Add(std::int64_t position) {
  for (std::size_t p = 0; p < paths_.size(); ++p) {
    PathEntries& path = paths_[p];
    const std::size_t length = strides_[p] - 1;
    const char* key = table_.Keys().BuildKey(static_cast<int>(p) + 1);
    path.keys.insert(path.keys.end(), key, key + length);
    path.keys.push_back('\0');
    path.positions.push_back(position);
    path.sorted = false;
    path.equal_keys_known = false;
    bytes_ += strides_[p] + sizeof(std::int64_t);
  }
  ++count_;
}

// Whether entries a and b (a before b) stand in order, and whether their keys are equal.
struct IndexLoader::PairOrder {
  bool ascending;
  bool equal_keys;
};

IndexLoader::PairOrder IndexLoader::Order(int k, std::size_t a, std::size_t b) {
  PathEntries& path = paths_[static_cast<std::size_t>(k - 1)];
  const std::size_t stride = strides_[static_cast<std::size_t>(k - 1)];
  const char* keyA = path.keys.data() + a * stride;
  const char* keyB = path.keys.data() + b * stride;
  QVTDBKey& request = table_.Keys().Key(k).Request();
  int order = 0;
  if (request.ComparesTyped()) {
    order = request.CompareTypedKeys(keyB, keyA);
  } else {
    request.Set(keyA, 0);  // position 0: keys alone
    order = request.Compare(keyB, path.positions[b]);
  }
  if (order != 0) return {order > 0, false};
  return {path.positions[a] < path.positions[b], true};
}

void IndexLoader::Sort(int k) {
  PathEntries& path = paths_[static_cast<std::size_t>(k - 1)];
  if (path.sorted) return;
  const std::size_t n = path.positions.size();
  // Records often come in the order of a key (numbers handed out ascending): one pass
  // tells, and then no sort is needed. It also finds equal keys on the way.
  bool ascending = true;
  path.equal_keys = false;
  for (std::size_t i = 1; i < n && ascending; ++i) {
    const PairOrder order = Order(k, i - 1, i);
    ascending = order.ascending;
    path.equal_keys = path.equal_keys || order.equal_keys;
  }
  if (ascending) {
    path.sorted = true;
    path.equal_keys_known = true;
    return;
  }
  const std::size_t stride = strides_[static_cast<std::size_t>(k - 1)];
  QVTDBKey& request = table_.Keys().Key(k).Request();
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), std::size_t{0});
  auto key = [&](std::size_t i) { return path.keys.data() + i * stride; };
  // Merge sort: it makes fewer comparisons than introsort, and each costs a collation.
  // Stored keys compare with each other directly where the definition allows it.
  auto positionsAscend = [&](std::size_t a, std::size_t b) {
    return path.positions[a] < path.positions[b];
  };
  if (request.ComparesTyped()) {
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      const int keyOrder = request.CompareTypedKeys(key(b), key(a));  // b's key against a's
      return keyOrder != 0 ? keyOrder > 0 : positionsAscend(a, b);
    });
  } else {
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      request.Set(key(a), path.positions[a]);
      return request.Compare(key(b), path.positions[b]) > 0;  // b's entry stands above a
    });
  }
  std::vector<char> keys(path.keys.size());
  std::vector<std::int64_t> positions(n);
  for (std::size_t i = 0; i < n; ++i) {
    std::memcpy(keys.data() + i * stride, key(order[i]), stride);
    positions[i] = path.positions[order[i]];
  }
  path.keys.swap(keys);
  path.positions.swap(positions);
  path.sorted = true;
  path.equal_keys_known = false;
}

bool IndexLoader::FirstPathRepeats() {
  if (paths_.empty()) return false;
  Sort(1);
  PathEntries& path = paths_[0];
  if (!path.equal_keys_known) {
    path.equal_keys = false;
    for (std::size_t i = 1; i < path.positions.size() && !path.equal_keys; ++i)
      path.equal_keys = Order(1, i - 1, i).equal_keys;
    path.equal_keys_known = true;
  }
  return path.equal_keys;
}

void IndexLoader::Load() {
  for (std::size_t p = 0; p < paths_.size(); ++p) Sort(static_cast<int>(p) + 1);
  table_.Locks().InTransactionLevel([&] {
    for (std::size_t p = 0; p < paths_.size(); ++p) {
      const PathEntries& path = paths_[p];
      QVTKey& key = table_.Keys().Key(static_cast<int>(p) + 1);
      const int result = qvtdb::index_access::Load(key, path.keys.data(), strides_[p],
                                                   path.positions.data(),
                                                   static_cast<std::int64_t>(path.positions.size()));
      if (result != 0) {
        throw QVTError(sformat("Schluesselpfad %d von %s ist nicht leer", static_cast<int>(p) + 1,
                               table_.Definition().GetShortName().GetData())
                           .GetData());
      }
    }
  });
  table_.Locks().d_trans_off();
}
