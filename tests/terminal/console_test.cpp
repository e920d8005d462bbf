// The console's reading rules: keys, tokens and lines drawn from one input buffer.
#include <gtest/gtest.h>

#include "base/program_exit.hpp"
#include "support/scripted_console.hpp"
#include "support/test_support.hpp"

namespace mirdan::terminal {

using base::EndOfInput;

namespace {

using testing::ScriptedConsole;

TEST(Console, KeysAreEchoedByTheProgram) {
    ScriptedConsole console("ab");
    EXPECT_EQ(console.read_key(), 'a');
    EXPECT_EQ(console.read_key(), 'b');
    EXPECT_EQ(console.output(), "ab");
    EXPECT_THROW(console.read_key(), EndOfInput);
}

TEST(Console, TokenSkipsBlankLinesAndDropsTheRestOfItsLine) {
    ScriptedConsole console("\n\n   first second\nnext\n");
    EXPECT_EQ(console.read_token(19), "first");
    EXPECT_EQ(console.read_token(19), "next");
    EXPECT_EQ(console.output(), "");   // nothing echoed: the terminal does that for lines
    EXPECT_THROW(console.read_token(19), EndOfInput);
}

TEST(Console, TokenIsCutToItsRoom) {
    ScriptedConsole console("abcdefghijklmnopqrstuvwxyz rest\nk");
    EXPECT_EQ(console.read_token(19), "abcdefghijklmnopqrs");
    EXPECT_EQ(console.read_key(), 'k');
}

TEST(Console, TokenAtTheEndOfInputWithoutLineFeed) {
    ScriptedConsole console("  last");
    EXPECT_EQ(console.read_token(49), "last");
    EXPECT_THROW(console.read_key(), EndOfInput);
}

TEST(Console, LineReads) {
    ScriptedConsole console("\n  two words \r\nlast");
    EXPECT_EQ(console.read_line(49), "");
    EXPECT_EQ(console.read_line(49), "  two words ");
    EXPECT_EQ(console.read_line(49), "last");
    EXPECT_THROW(console.read_line(49), EndOfInput);
}

// An over-long line gives its first characters; the rest answers the next read of any kind.
TEST(Console, OverLongLineLeavesItsRestForTheNextRead) {
    std::string long_line(49, 'n');
    ScriptedConsole console(long_line + "tail more\n" + long_line + "\nk");
    EXPECT_EQ(console.read_line(49), long_line);
    EXPECT_EQ(console.read_token(19), "tail");
    EXPECT_EQ(console.read_line(49), long_line);   // exactly full: its line feed goes with it
    EXPECT_EQ(console.read_key(), 'k');
}

// A key read passes the held rest by: a name typed too long never runs as command keys.
TEST(Console, TheRestOfAnOverLongLineWaitsForALineReadNotAKey) {
    std::string long_line(49, 'n');
    ScriptedConsole console(long_line + "bq\nw" + std::string(60, 'x') + "\n");
    EXPECT_EQ(console.read_line(49), long_line);
    EXPECT_EQ(console.read_key(), 'w');
    EXPECT_EQ(console.read_line(49), "bq");
    EXPECT_EQ(console.read_line(49), std::string(49, 'x'));
    EXPECT_EQ(console.read_token(19), std::string(11, 'x'));
    EXPECT_THROW(console.read_key(), EndOfInput);
}

TEST(Console, WhatAKeyReadLeavesIsReadByTheNextLineRead) {
    ScriptedConsole console("wcat\n");
    EXPECT_EQ(console.read_key(), 'w');
    EXPECT_EQ(console.read_token(19), "cat");
}

// Kinds of answer, a menu's redraw and the discarding of type-ahead are for terminals: a script
// reads every byte as before.
TEST(Console, PipedInputIgnoresKindsRedrawsAndDiscards) {
    ScriptedConsole console("wbees.txt\nab\n");
    int redraws = 0;
    EXPECT_EQ(console.read_key([&] { ++redraws; }), 'w');
    EXPECT_EQ(console.read_token(19, AnswerKind::file_name), "bees.txt");
    console.discard_type_ahead();
    EXPECT_EQ(console.read_line(49, AnswerKind::word), "ab");
    EXPECT_EQ(redraws, 0);
    EXPECT_EQ(console.output(), "w");
}

TEST(Console, PausesAreCountedAndFlushOutput) {
    ScriptedConsole console;
    console.write("..manual mode ..\r");
    console.pause();
    EXPECT_EQ(console.pauses(), 1);
    EXPECT_EQ(console.output(), "..manual mode ..\r");
}

}  // namespace
}  // namespace mirdan::terminal
