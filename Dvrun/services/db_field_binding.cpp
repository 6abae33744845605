// Bindings of table servers to script records. Each bound field gets a proxy cell in the
// form host fields have (machine/host_field.h); the proxy cells of forgotten servers are marked
// dead (id 0) and kept for reuse, so a member left pointing at one after DBCLOSE reads
// "Field value not available" instead of freed memory.
#include "Dvrun/services/db_field_binding.h"

#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "Dvrun/loader/record_layout.h"
#include "Dvrun/machine/field_value.h"
#include "Dvrun/machine/host_field.h"
#include "Dvrun/machine/mac_error.h"
#include "Dvrun/machine/machine_internal.h"
#include "Dvrun/machine/object_registry.h"
#include "Qvtdb/tables/qvtfile.h"
#include "dvcommon/dx_const.h"

namespace dvrun::internal {

namespace {

// Binding finds a table field for each DBFIELD element of a record, registers it as an object and
// writes its id into a 16-byte proxy cell in the arena; the element then holds that cell's
// address. Later field arithmetic goes from the cell's address back to its binding and moves by
// position in the table, not by memory address. One registry behind one lock keeps these links.
// Forgetting a server must happen while its field objects still exist, since their length and type
// are read once more for the dead cells.
constexpr SAddr kBindingCellSize = 16;
constexpr SAddr kBindingIdOffset = 4;
constexpr SAddr kBindingLengthOffset = 8;
constexpr SAddr kBindingTypeOffset = 12;

struct ServerBinding;

// One per bound record element, so two elements naming the same field have separate ids and proxy
// cells. The pointer back to the binding gives access to the neighbouring fields of the same
// table.
struct BoundField {
  ServerBinding* binding = nullptr;
  std::int32_t index = -1;  // place among the table's fields; -1 when not known
  DBFieldBase* field = nullptr;
  std::uint32_t id = 0;
  SAddr proxy = 0;
};

struct ServerBinding {
  DVDBServerMgr* factory = nullptr;
  std::vector<DBFieldBase*> table_fields;  // the table's fields in their order, when known
  std::vector<std::unique_ptr<BoundField>> bound;
};

struct BindingRegistry {
  std::mutex lock;
  std::map<DVDBServer*, std::unique_ptr<ServerBinding>> servers;
  // These pointers do not own: the BoundFields belong to the bindings in servers, so an entry must
  // go before its binding does.
  std::map<SAddr, BoundField*> by_proxy;  // the live proxies of every binding
  std::vector<SAddr> free_proxies;
};

BindingRegistry& Bindings() {
  static BindingRegistry* registry = new BindingRegistry;  // used until the process ends
  return *registry;
}

// The fields of the engine's table object in table order; other servers do not tell.
std::vector<DBFieldBase*> TableFieldsOf(DVDBServer* server) {
  std::vector<DBFieldBase*> fields;
  if (auto* table = dynamic_cast<QVTFile*>(server)) {
    DBField* all = table->Buffer().GetDBFields();
    // The engine's field array counts from 1, while the list built here counts from 0: all[1]
    // becomes place 0.
    for (int i = 1; all != nullptr && i <= table->Buffer().GetDBnFields(); ++i) fields.push_back(&all[i]);
  }
  return fields;
}

// REQUIRES: the registry's lock held.
SAddr TakeProxyCell(BindingRegistry& registry) {
  if (!registry.free_proxies.empty()) {
    SAddr cell = registry.free_proxies.back();
    registry.free_proxies.pop_back();
    return cell;
  }
  // A cell taken here later goes to free_proxies, not back to the arena, so arena use follows the
  // largest number of fields bound at one time.
  SAddr cell = ArenaAlloc(kBindingCellSize);
  if (cell == 0) ThrowMacError(kTextOutOfResources, kErrOutOfResources);
  return cell;
}

void WriteProxyCell(SAddr cell, std::uint32_t id, const DBFieldBase& field) {
  WriteData<std::uint32_t>(cell, kFieldProxyCellTag);
  WriteData<std::uint32_t>(cell + kBindingIdOffset, id);
  WriteData<std::int32_t>(cell + kBindingLengthOffset, field.GetLa());
  WriteData<std::int32_t>(cell + kBindingTypeOffset, field.GetTy());
}

// The ServerBinding of `server`, made when missing. REQUIRES: the registry's lock held.
ServerBinding& BindingOf(BindingRegistry& registry, DVDBServer* server) {
  // The lookup inserts an empty pointer for a new server, which the next line fills. Code that
  // only asks about a server uses find instead, so that asking adds no entry.
  std::unique_ptr<ServerBinding>& binding = registry.servers[server];
  if (!binding) binding = std::make_unique<ServerBinding>();
  return *binding;
}

// The bound field a proxy cell names, or null. REQUIRES: the registry's lock held.
BoundField* ProxyTarget(BindingRegistry& registry, SAddr cell) {
  // An address outside script memory is a run-time error here; null means only that a readable
  // cell is not a live proxy of this registry.
  CheckedData(cell, kBindingCellSize);
  auto it = registry.by_proxy.find(cell);
  return it == registry.by_proxy.end() ? nullptr : it->second;
}

[[noreturn]] void ThrowFieldRange() { ThrowMacError(kTextIndexRange, kErrIndexRange); }

}  // namespace

void BindServerRecord(DVDBServer* server, DVDBServerMgr* factory, SAddr record, SAddr descriptor) {
  const RecordLayout* layout = FindRecordLayout(descriptor);
  if (layout == nullptr) ThrowMacError(kTextInvalidObjectType, kErrInvalidObjectType);
  CheckedData(record, static_cast<std::uint32_t>(layout->size));
  CheckedData(descriptor, 8);
  dvcommon::RecordDescriptor described;
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(g_machine.arena + descriptor),
                                            static_cast<std::size_t>(DataEnd() - descriptor));
  // Offsets come from the layout and names from the descriptor, both indexed by the same i below,
  // so their member counts must agree.
  if (!dvcommon::ReadRecordDescriptor(bytes, 0, &described).ok() || described.members.size() != layout->members.size())
    ThrowMacError(kTextInvalidObjectType, kErrInvalidObjectType);

  // Every member's field is found before anything is bound.
  struct Target {
    SAddr element;
    DBFieldBase* field;
  };
  std::vector<Target> targets;
  for (std::size_t i = 0; i < layout->members.size(); ++i) {
    const RecordMemberLayout& member = layout->members[i];
    if (member.type != dvcommon::TypeCode::kDbField) continue;
    const std::string& name = described.members[i].name;
    for (std::int32_t e = 0; e < member.count; ++e) {
      DBFieldBase* field = server->DVDBFindSymbol(name.c_str());
      if (field == nullptr) ThrowMacError(kTextSymbolNotFound, kErrSymbolNotFound, name);
      // Elements of an array member lie 16 bytes apart: with the record at 4096, a member offset
      // of 32 and e = 2, the element is at 4160.
      targets.push_back({record + static_cast<SAddr>(member.offset) + static_cast<SAddr>(e) * kBindingCellSize, field});
    }
  }

  BindingRegistry& registry = Bindings();
  std::lock_guard<std::mutex> guard(registry.lock);
  ServerBinding& binding = BindingOf(registry, server);
  binding.factory = factory;
  // The list is kept from the first bind that finds fields; while it is empty, the next bind asks
  // the table again.
  if (binding.table_fields.empty()) binding.table_fields = TableFieldsOf(server);
  for (const Target& target : targets) {
    auto bound = std::make_unique<BoundField>();
    bound->binding = &binding;
    bound->field = target.field;
    for (std::size_t j = 0; j < binding.table_fields.size(); ++j) {
      if (binding.table_fields[j] == target.field) bound->index = static_cast<std::int32_t>(j);
    }
    bound->proxy = TakeProxyCell(registry);
    bound->id = RegisterObject(ObjectKind::kField, target.field);
    WriteProxyCell(bound->proxy, bound->id, *target.field);
    // Only the element's first word changes, to the proxy's address; id, length and type are read
    // through the proxy cell.
    WriteData<std::uint32_t>(target.element, bound->proxy);
    registry.by_proxy[bound->proxy] = bound.get();
    binding.bound.push_back(std::move(bound));
  }
}

void RememberServerFactory(DVDBServer* server, DVDBServerMgr* factory) {
  BindingRegistry& registry = Bindings();
  std::lock_guard<std::mutex> guard(registry.lock);
  BindingOf(registry, server).factory = factory;
}

DVDBServerMgr* ServerFactory(DVDBServer* server) {
  BindingRegistry& registry = Bindings();
  std::lock_guard<std::mutex> guard(registry.lock);
  auto it = registry.servers.find(server);
  return it == registry.servers.end() ? nullptr : it->second->factory;
}

// Works from the outside in: the id is dropped, the cell is marked dead, and its map entry is
// removed before the cell can be reused. The binding is erased last because the loop and by_proxy
// point into it. An unknown server is ignored.
void ForgetServer(DVDBServer* server) {
  BindingRegistry& registry = Bindings();
  std::lock_guard<std::mutex> guard(registry.lock);
  auto it = registry.servers.find(server);
  if (it == registry.servers.end()) return;
  for (const std::unique_ptr<BoundField>& bound : it->second->bound) {
    UnregisterObject(bound->id);
    WriteProxyCell(bound->proxy, 0, *bound->field);
    registry.by_proxy.erase(bound->proxy);
    registry.free_proxies.push_back(bound->proxy);
  }
  registry.servers.erase(it);
}

DBFieldBase* BoundFieldAtOffset(SAddr proxy, std::int32_t offset) {
  BindingRegistry& registry = Bindings();
  std::lock_guard<std::mutex> guard(registry.lock);
  BoundField* bound = ProxyTarget(registry, proxy);
  if (bound == nullptr) {
    // A host's field stands alone.
    DBFieldBase* field = FieldOfProxy(proxy);
    if (field == nullptr) ThrowMacError(kTextFieldNotAvailable, kErrInvalidObjectType);
    if (offset != 0) ThrowFieldRange();
    return field;
  }
  // Without a known place in the table there are no neighbours to step to, so only offset 0 works.
  if (bound->index < 0) {
    if (offset != 0) ThrowFieldRange();
    return bound->field;
  }
  // The sum is made in 64 bits, so a huge offset cannot wrap into range. In a table of 5 fields,
  // place 2 with offset -2 gives the first field, and offset 3 gives 5, a range error.
  const std::int64_t at = std::int64_t{bound->index} + offset;
  const std::vector<DBFieldBase*>& fields = bound->binding->table_fields;
  if (at < 0 || at >= static_cast<std::int64_t>(fields.size())) ThrowFieldRange();
  return fields[static_cast<std::size_t>(at)];
}

// Counts the fields from a to b, negative when b comes first. Equal addresses give 0 before either
// is checked.
std::int32_t FieldDistance(SAddr a, SAddr b) {
  if (a == b) return 0;
  BindingRegistry& registry = Bindings();
  std::lock_guard<std::mutex> guard(registry.lock);
  const bool a_proxy = ReadData<std::uint32_t>(CheckedData(a, kBindingCellSize)) == kFieldProxyCellTag;
  const bool b_proxy = ReadData<std::uint32_t>(CheckedData(b, kBindingCellSize)) == kFieldProxyCellTag;
  // Two plain cells are measured by address: 4096 and 4144 are 3 cells apart.
  if (!a_proxy && !b_proxy) return static_cast<std::int32_t>((std::int64_t{b} - std::int64_t{a}) / kBindingCellSize);
  BoundField* first = a_proxy ? ProxyTarget(registry, a) : nullptr;
  BoundField* second = b_proxy ? ProxyTarget(registry, b) : nullptr;
  // A proxy paired with a plain cell leaves one pointer null and fails here, as do proxies of
  // different servers, whose places cannot be compared.
  if (first == nullptr || second == nullptr || first->binding != second->binding || first->index < 0 ||
      second->index < 0)
    ThrowFieldRange();
  return second->index - first->index;
}

}  // namespace dvrun::internal
