// AppFileCache: the process-wide cache of application-list reads, so that menus, the
// chooser and job keys do not read table "AA" again for every use. Each cached read is
// kept under its key: the user's level digits it was filtered with (so a user with other
// rights never sees entries filtered for someone else), the application name, the job and
// the sub-job. Everything cached goes at once when the table's change stamp differs from
// the one seen last (AppRecordLink: its change counter and its files' ends and free lists,
// so that a new or deleted entry of another program shows).
// The switch starts off. Thread-safe: one lock guards the cache and is held through a
// fill, so two threads never fill the same key at once.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Qvtappl/app/app_record.h"
#include "Qvtappl/export.h"

struct AppCacheKey {
  std::string levels;  // the user's level digits at the read
  std::string appName;
  int job = 0;
  int subJob = 0;
  bool operator==(const AppCacheKey&) const = default;
};

class QVTAPPL_API AppFileCache {
 public:
  AppFileCache() = delete;

  // Switches the cache on (not 0) or off (0).
  static void SetCache(int on);
  static int IsOn();

  // Appends to list the entries cached under key. First, when counter differs from the
  // counter seen last, every cached entry goes and counter is remembered. A key not
  // cached is filled by fill, which appends the entries it takes to the list it is given
  // (and runs before list changes); they are kept and appended to list. An error of fill reaches the caller and nothing
  // is kept.
  static void Read(const AppCacheKey& key, int counter, AppRecordList& list,
                   const std::function<void(AppRecordList& taken)>& fill);

  // How many fills read the table since the library loaded.
  static std::uint64_t TableReads();
  // Forgets every cached entry.
  static void Clear();
};
