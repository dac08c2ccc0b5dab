#pragma once
// Reads the process's command line: the dedicated server's options.
#include <string>
#include <vector>

#include "shell/bootstrap/CommandLineArguments.h"

class CommandLineParser {
public:
    // Parses the engine's command-line arguments. Raises MissingArgumentError or
    // InvalidArgumentError.
    static CommandLineArguments Parse();
    // Parses `args` in order (the engine's list holds no program path).
    static CommandLineArguments Parse(const std::vector<std::string>& args);
    // The options, for the usage text printed after a command-line error.
    static std::string Usage();
};
