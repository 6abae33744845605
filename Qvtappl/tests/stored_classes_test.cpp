// The registry of the library's stored classes: the order in which the factories
// register, creating a class by its stored name, and the classes that have none.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "Qvtappl/library/stored_classes.h"
#include "Qvtappl/fields/field_extension.h"
#include "Qvtappl/print/print_data.h"
#include "Qvtcom/store/dynamic_factory.h"
#include "Qvtcom/store/memfile.h"
#include "Qvtcom/store/persistent_memfile.h"
#include "Qvtcom/store/qvterror.h"

namespace {

// The full registration order of the document library.
const std::vector<std::string> kFullOrder = {
    "DField",        "StringExtension", "VerweisExtension", "JobExtension",
    "CBUItem",       "CBUGroup",        "CBUData",          "CBULabel",
    "CPSData",       "CPSGroup",        "CPrintGroup",      "CPrintText",
    "CPrintData",    "CPrintLine",      "CPrintBitmap",     "CPrintEdit",
    "CPrintComboBox", "CPrintLabel",    "CInfoField",       "CPrintControl",
    "CPrintButton",  "CPrintInfoBox",   "CPrintDateBox",    "CPrintBarcode",
    "CPrintTextEx",  "CUPItem",         "CUPGroup",         "CUPData",
    "CUPLabel",
};

// Vector equality checks count and order as well as spelling, so a missing, extra, repeated or
// swapped factory fails here. A newly registered stored class needs its name in kFullOrder at the
// matching position.
TEST(StoredClasses, FactoriesRegisterInTheLibrarysOrder) {
  std::vector<std::string> expected;
  // Registered names carry the prefix, as in "class DField", while kFullOrder lists bare names.
  for (const std::string& name : kFullOrder) expected.push_back("class " + name);
  std::vector<std::string> registered;
  for (const char* name : RegisteredStoredClasses()) registered.push_back(name);
  EXPECT_EQ(registered, expected);
}

TEST(StoredClasses, ABarcodeItemIsCreatedByItsStoredName) {
  std::unique_ptr<persistent> object = dynamic::create(CPrintBarcode::kStoredName);
  auto* barcode = dynamic_cast<CPrintBarcode*>(object.get());
  ASSERT_NE(barcode, nullptr);
  // The created object is measured against a default-constructed barcode item, so changed defaults
  // need no edit here.
  CPrintBarcode defaults;
  EXPECT_EQ(barcode->GetBarcode().GetBarcodeHeight(), defaults.GetBarcode().GetBarcodeHeight());
  EXPECT_EQ(barcode->GetBarcode().GetBarcodeTyp(), defaults.GetBarcode().GetBarcodeTyp());
  EXPECT_EQ(barcode->GetControlType(), CPrintItem::kBarcode);
  // Lookup matches the whole name exactly: one letter short or in lower case yields null, not an
  // exception and not a near match.
  EXPECT_EQ(dynamic::create("class CPrintBarcod"), nullptr);
  EXPECT_EQ(dynamic::create("class cprintbarcode"), nullptr);
}

TEST(StoredClasses, BindingsBarcodesAndBasesHaveNoFactory) {
  for (const char* name : {"class CalcFXExtension", "class PrintDataExtension", "class CBarcode",
                           "class CPrintItem", "class CPrintFont"}) {
    EXPECT_EQ(dynamic::registered_type(name), nullptr) << name;
  }
  // Writing needs no factory: flush succeeds for a class that the registry does not know. The gap
  // shows only at load, which must create the object from its stored name.
  CalcFXExtension binding;
  QVTMemFile file;
  {
    // The inner scope ends the writing store before a second one opens on the same memory file.
    persistent_QVTMemFile store(file);
    binding.flush(store);
  }
  persistent_QVTMemFile again(file);
  try {
    (void)persistent::load(again);
    // Reached only if load returns normally, which would otherwise let the test pass without an
    // error.
    ADD_FAILURE() << "a stored binding loaded";
  } catch (const QVTError& error) {
    EXPECT_STREQ(error.ErrorText().GetData(), "Object Creation Error");
  }
}

}  // namespace
