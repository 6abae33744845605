// ReadDBD: a previous-generation descriptor (decoded whole by LoadDbd or
// ParseDbd) taken over into the mask's definition. References and the user's rights need
// the mask's application; without one references stay unset and the rights as they are.
// A damaged descriptor is the caller's to report, not the end of the program.
#include <string>

#include "Qvtappl/mask/mask_dbd.h"

#include "Qvtappl/mask/dbd_apply.h"
#include "Qvtappl/docs/dbd_reader.h"
#include "Qvtappl/mask/mask_application.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtcom/store/qvterror.h"
#include "platform/base/text_or_empty.h"

namespace {

// Head (tag 1); answers flags bit 0x20.
bool ReadDBDHead(QVTMask& mask, const DbdDescriptor& descriptor) {
  mask.SetTitle(descriptor.title);
  mask.Setup().SetFileCount(descriptor.fileCount);
  mask.Setup().SetKeys(descriptor.keyCount, mask.Setup().GetMainKeys(), mask.Setup().GetKeyText());
  mask.Setup().SetRecordLength(descriptor.recordLength);
  mask.groupCount = descriptor.groupCount;
  mask.descriptorFlag = descriptor.descriptorFlag ? 1 : 0;
  mask.Setup().SetFileType(descriptor.fileType);
  mask.screenColumns = 80;
  mask.screenRows = 24;
  return descriptor.headFlag;
}

// Field layout (tag 6 and the texts): every record type's array, with the references
// resolved through the application.
void ReadDBDNums(QVTMask& mask, const DbdDescriptor& descriptor) {
  MaskApplication* application = mask.GetMaskApplication();
  for (std::int32_t t = 0; t < QVTDBDoc::kRecordTypes; ++t) {
    const auto& fields = descriptor.recordTypes[static_cast<std::size_t>(t)];
    const auto n = static_cast<std::int32_t>(fields.size());
    std::unique_ptr<DField[]> array = NewDbdFieldArray(fields);
    for (std::int32_t i = 1; i <= n; ++i) {
      const DbdField& source = fields[static_cast<std::size_t>(i - 1)];
      if (application == nullptr) continue;
      QVTMask* target = application->ParseVerweis(source.reference, mask);
      if (target != nullptr) array[i].SetVerweisExtension(&target->FieldFace(), 0, source.referencedField);
    }
    mask.AdoptFields(t, std::move(array), n);
  }
  mask.SetRecTypeCount(descriptor.recordTypeCount);
}

// Extras (tag 11): rights by the application's user level, key number, main keys, the
// main mask's values, the descriptor values. Answers 0.
int ReadDBDExtras(QVTMask& mask, const DbdDescriptor& descriptor) {
  MaskApplication* application = mask.GetMaskApplication();
  if (application != nullptr) {
    const std::int32_t level = application->UserLevel();
    mask.mayChange = level >= descriptor.changeLevel ? 1 : 0;
    mask.mayDelete = level >= descriptor.deleteLevel ? 1 : 0;
    mask.mayEnter = level >= descriptor.enterLevel ? 1 : 0;
  }
  mask.keyNumber = descriptor.keyNumber;
  mask.Setup().SetKeys(mask.Setup().GetKeyCount(), descriptor.mainKeys, mask.Setup().GetKeyText());
  if (application != nullptr && application->IsMainMask(mask))
    application->SetMainMaskValues(descriptor.mainMaskA, descriptor.mainMaskB);
  mask.descriptorValues[0] = descriptor.descriptorA;
  mask.descriptorValues[1] = descriptor.descriptorB;
  return 0;
}

// The decoded descriptor into the definition; answers its second file name.
CString TakeDbd(QVTMask& mask, const DbdDescriptor& descriptor) {
  if (descriptor.headRead) ReadDBDHead(mask, descriptor);
  ReadDBDNums(mask, descriptor);
  mask.SetRecType(descriptor.keyRecordType);
  ApplyDbdKeys(descriptor, [&mask](std::int32_t index) { return &mask.Field(index); }, mask.FieldFace().KeyFields());
  mask.SetRecType(0);
  for (std::size_t g = 0; g < descriptor.groupStarts.size() && g < 11; ++g)
    mask.groupStarts[g] = descriptor.groupStarts[g];
  for (std::size_t g = 0; g < descriptor.groupValues.size() && g < 11; ++g)
    mask.groupValues[g] = descriptor.groupValues[g];
  if (descriptor.extrasRead) ReadDBDExtras(mask, descriptor);
  if (descriptor.symbolsFlag) mask.symbolsFlag = 1;
  if (!descriptor.declarations.empty()) mask.SetGlobals(mask.GetGlobals() + descriptor.declarations);
  mask.SetRecType(0);
  return descriptor.SecondFileName();
}

}  // namespace

CString ReadDBD(QVTMask& mask, const char* fileName, FileHandle& file, std::int32_t* length) {
  return TakeDbd(mask, LoadDbd(file, platform::TextOrEmpty(fileName), length));
}

CString ReadDBD(QVTMask& mask, std::string_view bytes, const CString& fileName) {
  return TakeDbd(mask, ParseDbd(bytes, fileName));
}
