// A search looks its index's names up in the folder its text is in, in any case, as the folder
// stood when the search first looked: the stored index, the index it replaces, the files that
// share the index name, the leftovers of ended writers, and a folder where the index belongs.
// Each case runs with the text in the current folder and in a folder below it, where only the
// folder below holds the case's files.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "base/program_exit.hpp"
#include "command_loop/command_loop.hpp"
#include "files/atomic_file.hpp"
#include "support/scripted_console.hpp"
#include "support/test_support.hpp"

#include "loop_run.hpp"

using mirdan::base::ExitStatus;
using mirdan::base::ProgramExit;
using mirdan::files::AtomicFile;

namespace mirdan::command_loop {

using base::ExitStatus;
using base::ProgramExit;
using files::AtomicFile;

namespace {

namespace fs = std::filesystem;
using testing::bytes;
using testing::exists;
using testing::read_file;
using testing::write_file;

const std::string kIndex = bytes("00 00000000 4383 5383 00 0c000000 44a3 5213 00 17000000 "
                                 "4383 41a3 46a4 00 2a000000 00 ffffffff");
// An index that lists only the third sentence.
const std::string kThirdOnly = bytes("00 17000000 4383 00 ffffffff");

class IndexFolderTest : public testing::TempDirTest {};

TEST_F(IndexFolderTest, AnIndexsNamesAreLookedUpInItsTextsFolderInAnyCase) {
    struct Case {
        const char* name;
        // Puts the case's files into folder (ending in '/', or empty for the current one).
        std::function<void(const std::string& folder)> make;
        // Checks what the search left and said.
        std::function<void(const std::string& folder, const LoopRun& run)> check;
    };
    const long ended = testing::ended_pid();
    // A running writer is told by the lock it holds on its temporary, not by its pid: this
    // one's pid is an ended process's, as a writer's in another pid namespace may be here.
    std::unique_ptr<testing::HeldLock> running;
    const Case cases[] = {
        {"a stored index named in another case is used",
         [](const std::string& f) {
             write_file(f + "a.hsh", kThirdOnly);
             fs::last_write_time(f + "a.hsh", fs::last_write_time(f + "A.TXT"));
         },
         [](const std::string& f, const LoopRun& r) {
             EXPECT_EQ(r.status, 0);
             EXPECT_BYTES(" The cat ate fish.\r\n\r\n", read_file("LOOK.AT"));
             EXPECT_FALSE(exists(f + "A.HSH"));
         }},
        {"a stale index named in another case is replaced under that name",
         [](const std::string& f) {
             write_file(f + "a.hsh", kThirdOnly);
             const auto text_time = fs::last_write_time(f + "A.TXT");
             fs::last_write_time(f + "a.hsh", text_time - std::chrono::seconds(5));
         },
         [](const std::string& f, const LoopRun& r) {
             EXPECT_EQ(r.status, 0);
             EXPECT_BYTES("The cat sat.\r\n The cat ate fish.\r\n\r\n", read_file("LOOK.AT"));
             EXPECT_BYTES(kIndex, read_file(f + "a.hsh"));
             EXPECT_FALSE(exists(f + "A.HSH"));
         }},
        {"an ended writer's leftover goes, a running writer's stays",
         [ended, &running](const std::string& f) {
             write_file(AtomicFile::temporary_name(f + "a.hsh", ended, 0), "half an index");
             write_file(AtomicFile::temporary_name(f + "A.HSH", ended, 1), "another writer's");
             running = std::make_unique<testing::HeldLock>(AtomicFile::temporary_name(f + "A.HSH", ended, 1));
             ASSERT_TRUE(running->held());
         },
         [ended](const std::string& f, const LoopRun& r) {
             EXPECT_EQ(r.status, 0);
             EXPECT_BYTES(kIndex, read_file(f + "A.HSH"));
             EXPECT_FALSE(exists(AtomicFile::temporary_name(f + "a.hsh", ended, 0)));
             EXPECT_TRUE(exists(AtomicFile::temporary_name(f + "A.HSH", ended, 1)));
         }},
        {"a file that shares the index name is named",
         [](const std::string& f) { write_file(f + "a.old", "The cat ran."); },
         [](const std::string& f, const LoopRun& r) {
             EXPECT_EQ(r.status, 0);
             const std::string line =
                 "index " + f + "A.HSH is shared by A.TXT, a.old: built for " + f + "A.TXT\n";
             EXPECT_NE(r.output.find(line), std::string::npos) << testing::visible(r.output);
             EXPECT_EQ(r.output.find("shared by A.TXT, a.old, "), std::string::npos);
         }},
        {"a name ending in .partial shares the index name too; a writer's temporary does not",
         [](const std::string& f) {
             write_file(f + "a.partial", "The cat ran.");
             write_file(f + "a.TXT.99-0.partial", "a temporary");
         },
         [](const std::string& f, const LoopRun& r) {
             EXPECT_EQ(r.status, 0);
             const std::string line =
                 "index " + f + "A.HSH is shared by A.TXT, a.partial: built for " + f + "A.TXT\n";
             EXPECT_NE(r.output.find(line), std::string::npos) << testing::visible(r.output);
         }},
        {"a folder named as the index in another case is never replaced",
         [](const std::string& f) { fs::create_directory(f + "a.hsh"); },
         [](const std::string& f, const LoopRun& r) {
             EXPECT_EQ(r.status, static_cast<int>(ExitStatus::index_uncreatable));
             EXPECT_TRUE(fs::is_directory(f + "a.hsh"));
             EXPECT_FALSE(exists(f + "A.HSH"));
             EXPECT_TRUE(testing::partial_files(f.empty() ? "." : f).empty());
         }},
    };
    for (const char* folder : {"", "texts/"}) {
        const std::string other = *folder ? "" : "texts/";
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (*folder ? " (in texts/)" : ""));
            for (const auto& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
            fs::create_directory("texts");
            write_file(std::string(folder) + "A.TXT", kText);
            write_file(other + "A.TXT", "Dogs only.");
            c.make(folder);
            const LoopRun r = run("awcat\nf" + std::string(folder) + "A.TXT\ngq");
            c.check(folder, r);
        }
    }
}

}  // namespace
}  // namespace mirdan::command_loop
