// Builds the demo firm into a folder at build time; the host tests copy it for every test.
#include <iostream>

#include <boost/filesystem.hpp>

#include "host/firm/builder.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_demo_firm FOLDER\n";
    return 1;
  }
  boost::system::error_code error;
  boost::filesystem::remove_all(argv[1], error);
  return host::firm::RunDemo(argv[1], std::cout, std::cerr);
}
