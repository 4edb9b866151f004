// kk-vsthost: a command-line host for VST 2.4 plug-ins (see --help).
#include "HostApp.h"

#include "platform/ProgramArguments.h"

#include <iostream>

int main(int argc, char** argv)
{
    // UTF-8 whatever the system's code page: plug-ins and files in folders
    // named in any script are found.
    const std::vector<std::string> args = platform::programArguments(argc, argv);
    return vsthost::runCommandLine(args, std::cout, std::cerr);
}
