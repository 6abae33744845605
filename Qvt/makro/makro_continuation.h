// The continuation file ".$MC": the steps a player still had waiting, written so that a
// later run can go on with them. Little-endian: the number of steps (4 bytes), then per
// step its kind (4 bytes) and its text as length (4 bytes) and 1252 bytes. Only kind and
// text are kept; key strokes get their keys back from their text. The file may have been
// changed on disk, so reading checks every count and kind and refuses a damaged file
// whole. Pure functions; no Qt.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Qvt/makro/export.h"
#include "Qvt/makro/makro_step.h"

QVT_MAKRO_API std::string EncodeMakroContinuation(const std::vector<MakroMessage>& steps);
// The steps, or nullopt for a damaged file.
QVT_MAKRO_API std::optional<std::vector<MakroMessage>> DecodeMakroContinuation(std::string_view bytes);
