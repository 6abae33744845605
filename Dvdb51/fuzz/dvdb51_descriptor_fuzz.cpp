// Fuzz target for the DVDB51 descriptor readers: the first byte chooses what the rest is -
// 0 a text descriptor (".DSC") for read_dsc, 1 a binary descriptor (".DBD") for read_dbd,
// 2 and 3 the descriptor of a table that a file context opens (2 binary, 3 text) and then
// writes, reads back, steps through and deletes a record of. Every input must end in
// results or a QVTError; anything else is a finding.
#include <cstdint>
#include <filesystem>
#include <string>

#include "Dvdb51/context/file_context.h"
#include "Dvdb51/descriptor/dbd_reader.h"
#include "Dvdb51/descriptor/dsc_reader.h"
#include "Dvdb51/engine/engine.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/engine_errors.h"
#include "Qvtdb/fuzz/fuzz_scratch.h"

namespace {

void ThrowDescriptorReport(std::int64_t, int, int, const char* text) {
  throw QVTFileError(text, 0);
}
void ThrowDescriptorMessage(const char* text) { throw QVTFileError(text, 0); }

void UseTable(dvdb51::FileContext& context) {
  for (int i = 1; i <= context.field_count(); ++i) context.field_from_text(i, "1.2.03");
  if (context.access_type() != 3 && context.access_type() != 6) return;
  context.qvtwrite(64);
  if (context.key_count() > 0) {
    (void)context.qvtread(1);
    if (context.access_type() == 6) {
      (void)context.qvtprev();
      (void)context.qvtreadkey(1, "1*");
      (void)context.qvtnext();
    }
  }
  if (context.position() > 0) context.qvtdelete();
}

void OpenTable(const std::uint8_t* data, std::size_t size, bool text_form) {
  const std::filesystem::path folder = qvtdb_fuzz::ScratchFolder();
  std::error_code ignored;
  std::filesystem::remove(folder / "QVT1FZ00.REL", ignored);
  std::filesystem::remove(folder / "QVT1FZ00.IDX", ignored);
  std::filesystem::remove(folder / "QVT1FZ00.DAT", ignored);
  (void)qvtdb_fuzz::WriteScratchFile(text_form ? "FZ01.DSC" : "FZ00.DBD", data, size);
  dvdb51::set_descriptor_text_selector(text_form ? 1 : 0);
  dvdb51::FileContext context;
  try {
    context.qvtopen("QVT1FZ00", text_form ? "FZ01" : "FZ00", folder.string() + "/",
                    folder.string() + "/");
    UseTable(context);
  } catch (const QVTError&) {
    // A clear error is a good end for a damaged descriptor.
  }
  try {
    context.qvtclose();
  } catch (const QVTError&) {
    // The same for the close after it.
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  dvdb51::engine_init(0, &ThrowDescriptorReport, nullptr, false, 80);
  dvdb51::set_message_callback(&ThrowDescriptorMessage);
  const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  dvdb51::Descriptor descriptor;
  try {
    switch (data[0] % 4) {
      case 0:
        (void)dvdb51::read_dsc(&descriptor, rest, "QVT1FZ00", "FZ01.DSC");
        break;
      case 1:
        (void)dvdb51::read_dbd(&descriptor, rest, 2, "FZ00.DBD");
        break;
      default:
        OpenTable(data + 1, size - 1, data[0] % 4 == 3);
        break;
    }
  } catch (const QVTError&) {
    // A clear error is a good end for a damaged descriptor.
  }
  return 0;
}
