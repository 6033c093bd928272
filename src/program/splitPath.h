// Splits a DOS path into drive, directory, root name and extension,
// filling in the current drive and directory where the path leaves them out.
#pragma once
#include "core/namespaces.h"
#include "platform/HostFs.h"
#include "program/PathParts.h"

namespace mavrino::program {

struct Program;

void splitPath(PathParts& parts, const HostFs& fs);
void splitPath(Program& program);

}  // namespace mavrino::program
