// writeRealPages DIR: writes the generated real-shaped pages as DIR/NAME.html.
#include <cstdio>
#include <fstream>
#include <string>

#include "realPages.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: writeRealPages DIR\n", stderr);
    return 2;
  }
  for (const auto& page : htmstrip::bench::realPages()) {
    const std::string path = std::string(argv[1]) + "/" + page.name + ".html";
    // Creates or overwrites the file, but the directory must already exist.
    std::ofstream out(path, std::ios::binary);
    out << page.html;
    // Flushing first brings out errors of buffered writes; a file that could not be opened is
    // caught here too.
    if (!out.flush()) {
      std::fprintf(stderr, "writeRealPages: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
