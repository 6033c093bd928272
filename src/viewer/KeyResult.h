// What a key of the viewer did: nothing visible, a page to redraw, or a
// phase to go to, so the key loop alone decides about redrawing.
#pragma once
#include "core/namespaces.h"
#include "program/Program.h"

namespace mavrino::viewer {

struct KeyResult {
  enum Kind { Stay, Redraw, Leave } kind = Stay;
  Phase next = Phase::View;
};

inline KeyResult stay() {
  return {KeyResult::Stay, Phase::View};
}
inline KeyResult redraw() {
  return {KeyResult::Redraw, Phase::View};
}
inline KeyResult leaveTo(Phase next) {
  return {KeyResult::Leave, next};
}

}  // namespace mavrino::viewer
