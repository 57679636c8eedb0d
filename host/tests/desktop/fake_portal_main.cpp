// carvelle-fake-portal [--create-code=N] [--bind-code=N]: the stand-in portal
// on the session bus for the browser tests. Prints "ready" once it owns the
// portal's name and serves until its standard input closes.
#include <iostream>
#include <string>

#include "fake_portal.h"

int main(int argc, char** argv) {
  carvelle::testing::FakePortal portal;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.starts_with("--create-code=")) portal.createCode = std::stoi(arg.substr(14));
    else if (arg.starts_with("--bind-code=")) portal.bindCode = std::stoi(arg.substr(12));
    else {
      std::cerr << "carvelle-fake-portal: unknown argument " << arg << "\n";
      return 2;
    }
  }
  portal.start();
  if (!portal.bus) {
    std::cerr << "carvelle-fake-portal: no session bus\n";
    return 1;
  }
  std::cout << "ready" << std::endl;
  for (char c; std::cin.get(c);) {
  }
  return 0;
}
