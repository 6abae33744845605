// Names, checks and creation of dBase files; the layouts are in dbf_format.h. The checks
// stand between damaged files and the xbase library, which trusts every stored length
// and node number it reads: a short header, descriptors running past it, a record length
// of 0 or a key longer than a node would make it read or copy past its buffers, and a
// node that points back up the tree would make a search go round for ever.
#include "dbase_server/dbf_files.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Qvtcom/base/byte_order.h"
#include "dbase_server/dbf_format.h"
#include "platform/base/clock.h"
#include "platform/files/file.h"
#include "platform/files/file_operations.h"
#include "platform/files/native_path.h"

namespace dvxdb {

namespace {

// Index files larger than this are refused rather than read whole for their check.
constexpr std::int64_t kMaxIndexBytes = std::int64_t{1} << 30;
constexpr int kMaxNdxDepth = 32;

bool EndsWithNoCase(std::string_view text, std::string_view tail) {
  if (text.size() < tail.size()) return false;
  for (std::size_t i = 0; i < tail.size(); ++i) {
    unsigned char a = static_cast<unsigned char>(text[text.size() - tail.size() + i]);
    unsigned char b = static_cast<unsigned char>(tail[i]);
    if (a >= 'a' && a <= 'z') a = static_cast<unsigned char>(a - 'a' + 'A');
    if (b >= 'a' && b <= 'z') b = static_cast<unsigned char>(b - 'a' + 'A');
    if (a != b) return false;
  }
  return true;
}

std::string At(std::string_view what, std::int64_t offset) { return std::string(what) + " at byte " + std::to_string(offset); }

bool ReadWhole(platform::File& file, std::int64_t size, std::vector<unsigned char>* bytes, std::string* error) {
  bytes->resize(static_cast<std::size_t>(size));
  std::size_t got = 0;
  platform::FileStatus status = file.ReadAt(0, bytes->data(), bytes->size(), &got);
  if (!status.ok()) {
    *error = status.text();
    return false;
  }
  bytes->resize(got);
  return true;
}

}  // namespace

bool NativeTableFile(std::string_view name, std::string_view extension, std::string* native, std::string* error) {
  std::string path(name);
  if (path.empty()) {
    *error = "empty file name";
    return false;
  }
  if (!EndsWithNoCase(path, extension)) {
    const unsigned char last = static_cast<unsigned char>(path.back());
    for (char c : extension) {
      const bool lower = last >= 'a' && last <= 'z';
      path += lower || c == '.' ? c : static_cast<char>(c - 'a' + 'A');
    }
  }
  platform::FileStatus status = platform::NativePath(path, native);
  if (!status.ok()) {
    *error = status.text();
    return false;
  }
  return true;
}

std::string CheckDbfHeader(const std::vector<unsigned char>& head, std::int64_t file_size) {
  if (!head.empty() && head[kDbfVersion] != kDbfVersionPlain && head[kDbfVersion] != kDbfVersionMemo)
    return "unbekannte Version (Byte 0)";
  return qvtdb::CheckDbfHead(std::string_view(reinterpret_cast<const char*>(head.data()), head.size()), file_size);
}

std::string CheckNdxBytes(const std::vector<unsigned char>& bytes) {
  if (bytes.size() < kNdxNodeSize) return "index header shorter than one node";
  const unsigned char* h = bytes.data();
  const std::size_t nodes_in_file = bytes.size() / kNdxNodeSize;
  const std::uint32_t root = qvtcom::GetU32(h + kNdxRootNode);
  const std::size_t key_length = qvtcom::GetU16(h + kNdxKeyLength);
  const std::size_t keys_per_node = qvtcom::GetU16(h + kNdxKeysPerNode);
  const std::uint16_t key_type = qvtcom::GetU16(h + kNdxKeyType);
  const std::size_t entry_size = qvtcom::GetU16(h + kNdxEntrySize);
  if (key_type > 1) return At("unknown key type", kNdxKeyType);
  if (key_length == 0 || (key_type == 1 && key_length != kNdxNumericKeyLength)) return At("bad key length", kNdxKeyLength);
  if (entry_size < key_length + kNdxEntryKey || entry_size % 4 != 0) return At("key entry size does not fit the key", kNdxEntrySize);
  // An inner node holds one child pointer more than keys, in an entry of its own.
  if (keys_per_node == 0 || kNdxNodeEntries + keys_per_node * entry_size + kNdxEntryRecord > kNdxNodeSize)
    return At("key longer than a node", kNdxKeysPerNode);
  bool terminated = false;
  for (std::size_t i = kNdxExpression; i < kNdxNodeSize; ++i) {
    if (h[i] == 0) {
      terminated = i > kNdxExpression;
      break;
    }
  }
  if (!terminated) return At("key expression without its end", kNdxExpression);
  if (root == 0 || root >= nodes_in_file) return At("root node beyond the file", kNdxRootNode);

  // The library follows child pointers down from the root: a pointer back up the tree
  // would keep a search going for ever. A depth-first walk finds such a cycle; a node
  // shared by two parents (the library's own splits leave some) is walked once.
  enum class Mark : std::uint8_t { kNew, kOnPath, kDone };
  std::vector<Mark> marks(nodes_in_file, Mark::kNew);
  struct Step {
    std::uint32_t node;
    std::uint32_t next_child;  // the entry whose child is walked next
  };
  std::vector<Step> path;
  auto enter = [&](std::uint32_t node, std::string* error) {
    const std::int64_t offset = std::int64_t{node} * static_cast<std::int64_t>(kNdxNodeSize);
    if (node == 0 || node >= nodes_in_file) *error = At("node beyond the file", offset);
    else if (marks[node] == Mark::kOnPath) *error = At("node that points back up the tree", offset);
    else if (path.size() >= static_cast<std::size_t>(kMaxNdxDepth)) *error = At("index tree too deep", offset);
    else if (qvtcom::GetU32(h + offset + kNdxNodeKeyCount) > keys_per_node) *error = At("more keys than a node takes", offset);
    if (!error->empty() || marks[node] == Mark::kDone) return;
    marks[node] = Mark::kOnPath;
    path.push_back({node, 0});
  };
  std::string error;
  enter(root, &error);
  while (error.empty() && !path.empty()) {
    Step& step = path.back();
    const unsigned char* n = h + std::int64_t{step.node} * static_cast<std::int64_t>(kNdxNodeSize);
    const std::uint32_t keys = qvtcom::GetU32(n + kNdxNodeKeyCount);
    // A leaf's entries have no child; an inner node has one child more than keys.
    const bool leaf = qvtcom::GetU32(n + kNdxNodeEntries + kNdxEntryChild) == 0;
    if (leaf || step.next_child > keys) {
      marks[step.node] = Mark::kDone;
      path.pop_back();
      continue;
    }
    const std::uint32_t child = qvtcom::GetU32(n + kNdxNodeEntries + step.next_child * entry_size + kNdxEntryChild);
    ++step.next_child;
    enter(child, &error);
  }
  return error;
}

std::optional<std::string> CheckTableFile(const std::string& native, bool index) {
  platform::File file;
  platform::OpenOptions options;
  platform::FileStatus status = file.Open(native, options);
  std::int64_t size = 0;
  if (status.ok()) status = file.Size(&size);
  if (!status.ok()) return std::nullopt;
  std::vector<unsigned char> bytes;
  std::string error;
  if (index) {
    if (size > kMaxIndexBytes) return "index file too large";
    if (!ReadWhole(file, size, &bytes, &error)) return std::nullopt;
    return CheckNdxBytes(bytes);
  }
  // The header is at most 65535 bytes long.
  if (!ReadWhole(file, std::min<std::int64_t>(size, 65536), &bytes, &error)) return std::nullopt;
  return CheckDbfHeader(bytes, size);
}

std::vector<unsigned char> EmptyDbfBytes(const std::vector<DbfFieldDef>& fields, int year, int month, int day) {
  const std::size_t header_length = kDbfHeaderSize + kDbfDescriptorSize * fields.size() + 1;
  std::vector<unsigned char> bytes(header_length + 1, 0);
  unsigned char* h = bytes.data();
  std::size_t record_length = 1;
  for (const DbfFieldDef& field : fields) record_length += field.length;
  h[kDbfVersion] = kDbfVersionPlain;
  h[kDbfDate] = static_cast<unsigned char>((year - 1900) & 0xFF);
  h[kDbfDate + 1] = static_cast<unsigned char>(month);
  h[kDbfDate + 2] = static_cast<unsigned char>(day);
  qvtcom::PutU32(h + kDbfRecordCount, 0);
  qvtcom::PutU16(h + kDbfHeaderLength, static_cast<std::uint16_t>(header_length));
  qvtcom::PutU16(h + kDbfRecordLength, static_cast<std::uint16_t>(record_length));
  for (std::size_t i = 0; i < fields.size(); ++i) {
    unsigned char* d = h + kDbfHeaderSize + i * kDbfDescriptorSize;
    qvtcom::PutFixedText(d + kDbfFieldName, kDbfFieldNameSize - 1, fields[i].name.substr(0, kDbfFieldNameSize - 1));
    d[kDbfFieldType] = static_cast<unsigned char>(fields[i].type);
    d[kDbfFieldLength] = fields[i].length;
    d[kDbfFieldDecimals] = fields[i].decimals;
  }
  h[header_length - 1] = kDbfHeaderEnd;
  h[header_length] = kDbfFileEnd;
  return bytes;
}

CreateResult CreateDbfFile(const std::string& native, const std::vector<DbfFieldDef>& fields) {
  if (fields.empty() || fields.size() > kMaxDbfFields) return CreateResult::kFailed;
  std::size_t record_length = 1;
  for (const DbfFieldDef& field : fields) {
    const auto type = static_cast<unsigned char>(field.type);
    if (field.name.empty() || !qvtdb::DbfFieldFits(type, field.length, field.decimals))
      return CreateResult::kFailed;
    record_length += field.length;
  }
  if (record_length > 0xFFFF) return CreateResult::kFailed;
  const platform::LocalDateTime now = platform::LocalNow();
  const std::vector<unsigned char> bytes = EmptyDbfBytes(fields, now.year, now.month, now.day);
  platform::File file;
  platform::OpenOptions options;
  options.write = true;
  options.create = true;
  options.exclusive = true;
  platform::FileStatus status = file.Open(native, options);
  if (status.code() == platform::FileCode::kExists) return CreateResult::kExisted;
  if (status.ok()) status = file.WriteAt(0, bytes.data(), bytes.size());
  platform::FileStatus closed = file.Close();
  if (status.ok() && closed.ok()) return CreateResult::kCreated;
  // A table whose header did not get written whole is no table.
  (void)platform::DeleteFile(native);
  return CreateResult::kFailed;
}

}  // namespace dvxdb
