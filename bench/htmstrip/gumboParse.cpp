// A bare parse of a page with gumbo and nothing else: the floor that the
// converter's time and memory on the same page are measured against.
//   gumboParse PAGE
#include <gumbo.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gumboParse PAGE\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "gumboParse: cannot read %s\n", argv[1]);
    return 1;
  }
  std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, page.data(), page.size());
  std::printf("%u children of the document\n", output->document->v.document.children.length);
  gumbo_destroy_output(&kGumboDefaultOptions, output);
  return 0;
}
