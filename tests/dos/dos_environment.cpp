// A value from the environment, as the DOS backend hands it over: into a
// buffer of the caller's size that held garbage, at most that size less
// one characters and their NUL, and nothing past the buffer.  The
// installer's COMSPEC buffer is 129 bytes; its edges are the cases.
#include "test_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Lookup {
    size_t length;   // of the value set
    int size;        // of the buffer
    std::string line;
};

TEST(DosEnvironment, ValueFitsItsBufferAtEachEdge)
{
    const std::vector<Lookup> lookups = {
        {127, 129, "found 127 kept"}, {128, 129, "found 128 kept"}, {129, 129, "found 128 kept"},
        {130, 129, "found 128 kept"}, {5, 1, "found 0 kept"},       {5, 0, "found - kept"},
    };
    test_files::in_each_dos_mode([&](test_files::DosMode mode) {
        SCOPED_TRACE(test_files::mode_name(mode));
        const std::string dir = test_files::build_dir() + "/test/dos-environment/" + test_files::mode_name(mode);
        test_files::remove_tree(dir);
        test_files::make_directory(dir);
        test_files::copy_dos_program(test_files::build_dir() + "/dos/tests/ENVVALUE.EXE", dir + "/ENVVALUE.EXE", mode);
        std::string batch = "@echo off\r\n";
        for (const Lookup& lookup : lookups)
            batch += "set VALUE=" + std::string(lookup.length, 'v') + "\r\nENVVALUE VALUE " + std::to_string(lookup.size) +
                     "\r\n";
        batch += "set VALUE=\r\nENVVALUE VALUE 8\r\nexit\r\n";
        test_files::run_dosbox_batch(dir, batch);

        std::vector<std::string> expected;
        for (const Lookup& lookup : lookups)
            expected.push_back(lookup.line);
        expected.push_back("missing - kept");
        EXPECT_EQ(test_files::lines(test_files::read(dir + "/VALUES.TXT")), expected);
    });
}

}  // namespace
