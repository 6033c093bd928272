// Sizing the item buffer from the counts of the reading pass and the free
// memory, with the low-memory fallback to a reduced buffer or to line
// positions read from the source.
#pragma once
#include <cstdint>

#include "core/namespaces.h"
#include "program/Program.h"

namespace mavrino::reading {

void sizeBuffers(Program& program);
// Whether a buffer of that many lines fits the free memory of the last sizing.
bool bufferFits(const ReaderState& reader, std::int64_t lines);

}  // namespace mavrino::reading
