// State of the sources screens that lives for the whole run.
#pragma once
#include <optional>
#include <string>

#include "core/namespaces.h"
#include "program/Format.h"

namespace mavrino::program {

struct SourceState {
  // The page whose converted text is being read: the clean-up offer names
  // it and renames the text beside it, whatever PathParts hold by then.
  std::string convertedPage;
  // The directory of the file series being read.
  std::string seriesDir;
  // The format in use before a page of mark-up started the format prompt
  // at Html. The next source without mark-up starts the prompt there again.
  std::optional<Format> beforeHtmlGuess;
  // A source read only in part (a damaged compressed file, decompression
  // stopped): the message shown once its pass is done; empty otherwise.
  std::string openNote;
};

}  // namespace mavrino::program
