// The look-ups key entry offers: the info list over the key entered (146), whose chosen
// record is read and shown, and the maintenance of the key's file (150), started for
// the maintenance so that a record picked there comes back through the call-back 163.
#include <cctype>
#include <cstdlib>
#include <memory>
#include <utility>

#include "Qvt/app/lookup_seams.h"
#include "Qvt/app/maintenance/lookups/maintenance_lookups.h"
#include "Qvt/app/maintenance/lookups/record_link_reads.h"
#include "Qvt/app/qvt_verw.h"
#include "Qvt/app/script_seams.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/mask_key.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtcom/store/qvterror.h"

namespace {

constexpr int kResultWithRecord = 1;
constexpr int kResultWithout = 0;
constexpr int kNotFound = 1;  // any read result other than 0

CString LowerTwo(const CString& name) {
  CString head = name.substr(0, 2);
  for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return head;
}

}  // namespace

bool MaintenanceLookups::ShowsNextNumber(const DField& key) const {
  const long next = context_.DocParameter("pabelegnr");
  const char* shown = key.GetData();
  return next > 0 && shown != nullptr && key.GetTy() == 0 && std::atol(shown) >= next;
}

void MaintenanceLookups::BrowseKey() {
  QVTMask* main = context_.MainMask();
  QVTMask* mask = record_.keyMask != nullptr ? record_.keyMask : main;
  const bool hasRunner = GetInfoListRunner() != nullptr;
  context_.ClearRecordLinks();
  if (!hasRunner || main == nullptr || mask == nullptr || !mask->IsOpenFile() ||
      context_.KeyFieldOf(record_.keyNumber) == nullptr) {
    context_.StartKeyEntry();
    return;
  }
  std::unique_ptr<QVTMaskKey> from;
  try {
    from = std::make_unique<QVTMaskKey>(main->FieldFace(), record_.keyNumber);
  } catch (const QVTError&) {
    context_.StartKeyEntry();  // no list over a key that cannot be built
    return;
  }
  const std::int32_t path = record_.keyNumberInMask > 0 ? record_.keyNumberInMask : 1;
  // A new document shows the number it will get, behind every document stored (their
  // numbers come from the counter): the list over it would be empty, so it starts at the
  // first document.
  const bool nextNumber = context_.AppKind() == verwkind::kDocuments && record_.status != 2 && mask == main &&
                          path == 1 && ShowsNextNumber(*context_.KeyFieldOf(record_.keyNumber));
  const bool ran = context_.RunInfoList(
      InfoListLookup{.mask = mask, .from = nextNumber ? nullptr : from.get(), .keyNumber = path, .field = record_.keyField});
  std::unique_ptr<std::int64_t> link = ran ? context_.PopRecordLink() : nullptr;
  if (link == nullptr) {
    context_.StartKeyEntry();
    return;
  }
  // Read by link and made current along the key path, so that next and previous go on
  // from the record chosen; a record gone meanwhile counts as not found.
  const bool read = verwlinks::ReadByLink(*mask, *link, record_.keyNumberInMask > 0 ? record_.keyNumberInMask : 1);
  records_.AfterRead(read ? 0 : kNotFound, 2);
}

void MaintenanceLookups::OpenKeyFileMaintenance() {
  QVTMask* main = context_.MainMask();
  QVTMask* mask = record_.keyMask != nullptr ? record_.keyMask : main;
  AppRecord entry;
  // The application list's entry of the key's table, as the chooser preset to its name
  // proposes it.
  if (main == nullptr || mask == nullptr || !context_.HasMainFrame() ||
      !context_.FindAppEntry(mask->GetTableName(), entry) || entry.appName.empty()) {
    context_.Refuse();
    return;
  }
  QVTVerw* created = context_.OpenMaintenanceOf(entry);
  if (created == nullptr) return;
  std::unique_ptr<QVTMaskKey> key;
  const bool sameTable = LowerTwo(entry.appName) == LowerTwo(mask->GetTableName());
  if (sameTable && main->IsOpenFile()) {
    // The key entered, counted in the key's own mask.
    std::int32_t number = record_.keyNumber;
    if (mask != main) number -= main->Setup().GetMainKeys();
    try {
      key = std::make_unique<QVTMaskKey>(main->FieldFace(), number < 1 ? 1 : number);
    } catch (const QVTError&) {
      key.reset();
    }
  }
  const std::intptr_t result = key != nullptr ? kResultWithRecord : kResultWithout;
  // Held as the called application until it hands its result, as a button's maintenance.
  const int command = key != nullptr ? shellcmd::kEnter : 0;
  context_.StartCalledMaintenance(*created, std::move(key), result, command);
}
