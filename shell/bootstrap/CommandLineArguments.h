#pragma once
// The parsed command line of the process, and its errors.
#include <stdexcept>
#include <string>

struct CommandLineArguments {
    bool isServer = false;
    std::string serverlinkUrl;
    std::string serverlinkId;
    int port = 0;
    std::string hostname;
    int fpsLimit = 30;
};

class CommandLineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An option is last on the command line and has no value.
class MissingArgumentError : public CommandLineError {
public:
    using CommandLineError::CommandLineError;
};

// An integer option's value is not an integer.
class InvalidArgumentError : public CommandLineError {
public:
    using CommandLineError::CommandLineError;
};
