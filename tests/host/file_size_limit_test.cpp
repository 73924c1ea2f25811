// The host copier under a file-size limit (RLIMIT_FSIZE): a write that
// would pass it is a write that did not fit, not the end of the program
// (SIGXFSZ).  Each copy that passes the limit is reported and removed, and
// the run goes on to its end.
#include "copier.h"
#include "test_files.h"
#include "transcript.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

using test_files::build_dir;
using transcript::text_mode;

TEST(FileSizeLimit, CopiesPastItFailAndTheRunGoesOn)
{
    // Bigger than one chunk: at a limit of exactly one chunk, its second
    // write starts right at the limit.
    const std::string big(40000, 'b'), small(300, 's');
    const struct {
        rlim_t limit;
        bool small_fits;
    } cases[] = {{0, false}, {512, true}, {COPY_CHUNK_BYTES, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        const std::string dir = build_dir() + "/test/size-limit/" + std::to_string(c.limit);
        test_files::remove_tree(dir);
        test_files::write_tree(dir + "/A", {{"BIG.EXE", big}, {"LAST.TXT", small}});
        test_files::make_directory(dir + "/C/KD500");
        const std::string driver = build_dir() + "/host/tests/install_driver";
        // Output through a pipe: a file would be held to the limit too.
        int output[2];
        ASSERT_EQ(pipe(output), 0);
        const pid_t child = fork();
        if (child == 0) {
            // As a shell starts it: the signal at its default.
            signal(SIGXFSZ, SIG_DFL);
            const rlimit limit = {c.limit, c.limit};
            dup2(output[1], 1);
            setrlimit(RLIMIT_FSIZE, &limit);
            setenv("DOS_DRIVE_A", (dir + "/A").c_str(), 1);
            setenv("DOS_DRIVE_C", (dir + "/C").c_str(), 1);
            execl(driver.c_str(), driver.c_str(), "copy", "A:\\*.*", "C:\\KD500\\", nullptr);
            _exit(127);
        }
        close(output[1]);
        std::string printed;
        char buffer[4096];
        for (ssize_t n; (n = read(output[0], buffer, sizeof buffer)) > 0;)
            printed.append(buffer, static_cast<size_t>(n));
        close(output[0]);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status)) << "status " << status;
        std::string expected = "\nBIG.EXE\nwrite error, copy removed: C:\\KD500\\BIG.EXE\nLAST.TXT";
        if (!c.small_fits)
            expected += "\nwrite error, copy removed: C:\\KD500\\LAST.TXT";
        // Only a whole copy counts.
        const int copied = c.small_fits ? 1 : 0;
        expected += "\n     " + std::to_string(copied) + " File(s) copied\nresult " + std::to_string(copied) + "\n";
        EXPECT_EQ(printed, text_mode(expected));
        test_files::Tree after = {{"KD500/", ""}};
        if (c.small_fits)
            after["KD500/LAST.TXT"] = small;
        test_files::expect_trees_equal(test_files::read_tree(dir + "/C"), after, "C");
    }
}

}  // namespace
