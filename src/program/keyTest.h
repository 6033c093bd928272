// `mavrino --keytest`: shows what each key pressed arrives as, to check a
// terminal's key sequences. Escape twice in a row ends it.
#pragma once

struct Program;

void runKeyTest(Program& program);
