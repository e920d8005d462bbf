/*
 * Runs getopt_long over a private copy of one command's arguments and gathers what it finds into a
 * CommandLine. The first error ends the reading, so a caller must look at error before using the
 * rest.
 */
#include "command_line/options.hpp"

#include "base/format.hpp"

namespace mirdan::command_line {

CommandLine read_command_line(const std::vector<std::string>& arguments, const char* shorts,
                              const option* longs) {
    CommandLine line;
    std::vector<std::string> copies(arguments);
    std::vector<char*> argv;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(copies.size());
    // The leading ':' makes getopt return ':' for a missing argument instead of '?', which keeps
    // the two messages apart.
    const std::string optstring = std::string(":") + shorts;
    // getopt keeps its place between calls: 0 starts it afresh, for every command of a run.
    optind = 0;
    opterr = 0;
    int index = -1;
    for (int c; (c = getopt_long(argc, argv.data(), optstring.c_str(), longs, &index)) != -1; index = -1) {
        const std::string given = optind > 0 && optind <= argc ? argv[static_cast<std::size_t>(optind - 1)] : "";
        if (c == '?') {
            // optopt can hold a long option's key, such as 256, which %c cannot show; words
            // starting with "--" are therefore quoted whole.
            line.error = optopt != 0 && !given.starts_with("--")
                             ? base::format("invalid option -- '%c'", optopt)
                             : base::format("unrecognized option '%s'", given.c_str());
            return line;
        }
        if (c == ':') {
            line.error = optopt != 0 && !given.starts_with("--")
                             ? base::format("option requires an argument -- '%c'", optopt)
                             : base::format("option '%s' requires an argument", given.c_str());
            return line;
        }
        // An absent argument becomes an empty string, so --color and --color= look alike.
        line.options.push_back({c, optarg ? optarg : ""});
    }
    for (int i = optind; i < argc; ++i) line.operands.push_back(copies[static_cast<std::size_t>(i)]);
    return line;
}

}  // namespace mirdan::command_line
