#pragma once
#include <cstring>
#include <getopt.h>
#include <string>

// The message for what getopt_long refused (with opterr = 0 and ":" leading the short
// options): ':' a value is missing; '?' an unknown option, or a value given to one that takes
// none. szArg is the argument as the user wrote it, argv[optind - 1].
inline std::string GetoptRefusal(int c, const char* szArg)
{
    const std::string strArg(szArg);
    if (c == ':')
        return "option '" + strArg + "' needs a value";
    if (optopt != 0 && std::strncmp(szArg, "--", 2) == 0)
        return "option '" + strArg.substr(0, strArg.find('=')) + "' takes no value";
    return "unknown option '" + strArg + "'";
}
