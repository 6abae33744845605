// The output types that have a writer.
#include "accounting_converter/writer.h"

namespace zorb {

std::unique_ptr<Writer> MakeDataxWriter(const WriterContext& context);

std::unique_ptr<Writer> MakeWriter(const WriterContext& context) {
  switch (context.config.type) {
    case OutputType::kDatax: return MakeDataxWriter(context);
    default: return nullptr;
  }
}

}  // namespace zorb
