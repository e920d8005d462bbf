// The command line by the usual conventions: -h/--help and -V/--version answer and end; any
// other option or an operand is refused on standard error with status 2, before anything is
// drawn or any file is touched; an answer that cannot be written ends with status 1.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/piped_program.hpp"
#include "support/test_support.hpp"

namespace {

using mirdan::testing::PipedOptions;
using mirdan::testing::PipedRun;
using mirdan::testing::run_piped_program;

class CommandLineTest : public mirdan::testing::TempDirTest {};

PipedOptions with_arguments(std::vector<std::string> arguments, const char* output_file = nullptr) {
    PipedOptions options;
    options.arguments = std::move(arguments);
    options.output_file = output_file;
    return options;
}

constexpr const char* kTryHelp = "Try 'mirdan --help' for more information.\n";
constexpr const char* kVersion = "mirdan 2.00E\nbuild " MIRDAN_VERSION "\n";

TEST_F(CommandLineTest, ArgumentsAnswerRunOrAreRefused) {
    const PipedRun plain = run_piped_program("q");
    ASSERT_EQ(plain.status, 0);
    const PipedRun help = run_piped_program("q", with_arguments({"--help"}));
    ASSERT_EQ(help.status, 0);
    ASSERT_TRUE(help.output.starts_with("mirdan, the MIRDAN text management facility")) << help.output;
    for (const char* part : {"usage: mirdan [-h | --help | -V | --version]\n", "current directory",
                             "  w add a word ", " q quit\n", "man mirdan"})
        EXPECT_NE(help.output.find(part), std::string::npos) << part;

    enum Kind { answers_help, answers_version, runs, refused };
    struct Case {
        std::vector<std::string> arguments;
        Kind kind;
        const char* errors;   // for a refusal: the line before "Try ..."
    } cases[] = {
        {{"-h"}, answers_help, ""},
        {{"--he"}, answers_help, ""},   // an abbreviation of a long option, as getopt_long takes it
        {{"-hV"}, answers_help, ""},    // the first option answers
        {{"x", "--help"}, answers_help, ""},   // options are found after operands too
        {{"--version"}, answers_version, ""},
        {{"-V"}, answers_version, ""},
        {{"--vers"}, answers_version, ""},
        {{"--version", "--bogus"}, answers_version, ""},
        {{}, runs, ""},
        {{"--"}, runs, ""},
        {{"x"}, refused, "mirdan: unexpected argument 'x'\n"},
        {{"BEES.TXT", "q"}, refused, "mirdan: unexpected argument 'BEES.TXT'\n"},
        {{""}, refused, "mirdan: unexpected argument ''\n"},
        {{"-"}, refused, "mirdan: unexpected argument '-'\n"},
        {{"--", "--help"}, refused, "mirdan: unexpected argument '--help'\n"},
        {{"--x"}, refused, "mirdan: unrecognized option '--x'\n"},
        {{"--bogus", "--help"}, refused, "mirdan: unrecognized option '--bogus'\n"},
        {{"--help=yes"}, refused, "mirdan: option '--help' doesn't allow an argument\n"},
        {{"-y"}, refused, "mirdan: invalid option -- 'y'\n"},
        {{"-hy"}, answers_help, ""},
        {{"-yh"}, refused, "mirdan: invalid option -- 'y'\n"},
    };
    for (const Case& c : cases) {
        std::string label;
        for (const std::string& a : c.arguments) label += "[" + a + "]";
        SCOPED_TRACE(label);
        const PipedRun run = run_piped_program("q", with_arguments(c.arguments));
        switch (c.kind) {
        case answers_help:
            EXPECT_EQ(run.status, 0);
            EXPECT_BYTES(help.output, run.output);
            EXPECT_BYTES("", run.errors);
            break;
        case answers_version:
            EXPECT_EQ(run.status, 0);
            EXPECT_BYTES(kVersion, run.output);
            EXPECT_BYTES("", run.errors);
            break;
        case runs:
            EXPECT_EQ(run.status, 0);
            EXPECT_BYTES(plain.output, run.output);
            EXPECT_BYTES("", run.errors);
            break;
        case refused:
            EXPECT_EQ(run.status, 2);
            EXPECT_BYTES("", run.output) << "nothing drawn";
            EXPECT_BYTES(std::string(c.errors) + kTryHelp, run.errors);
            break;
        }
        EXPECT_TRUE(std::filesystem::is_empty(".")) << "no file read or written";
    }
}

// The answer to --help or --version on a full device: status 1 and the reason, on
// standard error.
TEST_F(CommandLineTest, AnAnswerThatCannotBeWrittenEndsWithStatusOne) {
    for (const char* option : {"--help", "-h", "--version", "-V"}) {
        SCOPED_TRACE(option);
        const PipedRun run = run_piped_program("", with_arguments({option}, "/dev/full"));
        EXPECT_EQ(run.status, 1);
        EXPECT_BYTES("mirdan: write error: No space left on device\n", run.errors);
    }
}

}  // namespace
