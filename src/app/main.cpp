/*
 * Turns the command line into options and runs the program. Help goes to standard output with exit
 * code 0, a bad option to standard error with 2; otherwise Run's result is the exit code.
 */
#include <iostream>
#include <string>
#include <vector>

#include "app/Program.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    Tarnwick::App::Options options;
    std::string error;
    switch (Tarnwick::App::ParseOptions(args, options, error)) {
        case Tarnwick::App::ParseResult::Help:
            std::cout << Tarnwick::App::Usage();
            return 0;
        case Tarnwick::App::ParseResult::Error:
            std::cerr << "pibbet: " << error << "\n" << Tarnwick::App::Usage();
            return 2;
        case Tarnwick::App::ParseResult::Run:
            break;
    }
    return Tarnwick::App::Run(options);
}
