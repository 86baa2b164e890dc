/*
 * Process entry that forwards its arguments and exit status.
 */
#include <string>
#include <vector>

#include "app/Program.h"

// Skips argv[0], so argc 3 passes two strings.
int main(int argc, char** argv) { return Tarnwick::App::Main(std::vector<std::string>(argv + 1, argv + argc)); }
