// Splits a DOS path into drive, directory, root name and extension,
// filling in the current drive and directory where the path leaves them out.
#pragma once
#include "program/PathParts.h"

class HostFs;
struct Program;

void splitPath(PathParts& parts, const HostFs& fs);
void splitPath(Program& program);
