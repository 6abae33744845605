// AppDataOutSource: the data output's view of a running application: the fields of the
// run's mask, fields by their global numbers (QVTBaseApp::GetKp) and, for the Rivo kind,
// the position chain of the main record, read record by record through the position
// mask. Used on the loop thread while the run reads.
#pragma once

#include "Qvt/reports/daout/data_out_source.h"
#include "Qvt/reports/daout/export.h"

class DField;
class QVTBaseApp;
class QVTMask;

// A field flag: the table does not keep the field's value.
inline constexpr std::uint32_t kFieldFlagNotStored = 0x80;

class DATAOUT_API AppDataOutSource final : public DataOutSource {
 public:
  AppDataOutSource(QVTBaseApp& app, QVTMask& mask) : app_(app), mask_(mask) {}

  int MaskFieldCount() const override;
  const DataOutField* MaskField(int index) override;
  const DataOutField* FieldByNumber(int number) override;
  std::vector<RivoPosition> PositionRecords() override;

 private:
  const DataOutField* Describe(const DField* field);

  QVTBaseApp& app_;
  QVTMask& mask_;
  DataOutField field_;  // the field described last; its texts keep their room
};
