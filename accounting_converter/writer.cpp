// The output types that have a writer.
#include "accounting_converter/writer.h"

#include "platform/files/native_path.h"

namespace zorb {

std::unique_ptr<Writer> MakeDataxWriter(const WriterContext& context);
std::unique_ptr<Writer> MakeHsWriter(const WriterContext& context);
std::unique_ptr<Writer> MakeHs3Writer(const WriterContext& context);
std::unique_ptr<Writer> MakePcreweWriter(const WriterContext& context);
std::unique_ptr<Writer> MakeKorvaWriter(const WriterContext& context);
std::unique_ptr<Writer> MakeSpkWriter(const WriterContext& context);
std::unique_ptr<Writer> MakeKhk8Writer(const WriterContext& context);
std::unique_ptr<Writer> MakeGenericWriter(const WriterContext& context);
std::unique_ptr<Writer> MakeDurvoWriter(const WriterContext& context);

std::string NativeOf(const std::string& path) {
  std::string native;
  if (!platform::NativePath(path, &native).ok()) return path;
  return native;
}

std::unique_ptr<Writer> MakeWriter(const WriterContext& context) {
  switch (context.config.type) {
    case OutputType::kDatax: return MakeDataxWriter(context);
    case OutputType::kHs: return MakeHsWriter(context);
    case OutputType::kHs3: return MakeHs3Writer(context);
    case OutputType::kPcrewe: return MakePcreweWriter(context);
    case OutputType::kKorva: return MakeKorvaWriter(context);
    case OutputType::kSpk: return MakeSpkWriter(context);
    case OutputType::kKhk8: return MakeKhk8Writer(context);
    case OutputType::kGeneric: return MakeGenericWriter(context);
    case OutputType::kDurvo: return MakeDurvoWriter(context);
    default: return nullptr;
  }
}

}  // namespace zorb
