// append_line on any CONFIG.SYS: every byte before the first end-of-file
// mark stays, the statement follows it (after a line end when the last
// line lacks one), and what followed the mark stays dead behind a mark.
#include "append_line.h"
#include "program_end.h"

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

std::string config_path;

std::string read_all(const std::string& path)
{
    std::string content;
    if (FILE* file = fopen(path.c_str(), "rb")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, file)) > 0)
            content.append(buffer, n);
        fclose(file);
    }
    return content;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    discard_standard_output();
    char base[] = "/tmp/fuzz-append-XXXXXX";
    if (!mkdtemp(base))
        abort();
    setenv("DOS_DRIVE_C", base, 1);
    config_path = std::string(base) + "/CONFIG.SYS";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char* const STATEMENTS[] = {"FILES=20\r\n", "BUFFERS=14\r\n", "DEVICE=ANSI.SYS\r\n"};
    const std::string old(reinterpret_cast<const char*>(data), size);
    if (FILE* file = fopen(config_path.c_str(), "wb")) {
        fwrite(data, 1, size, file);
        fclose(file);
    }
    const std::string statement = STATEMENTS[size % 3];
    if (append_line("C:\\config.sys", statement.c_str()) != static_cast<int16_t>(statement.size()))
        abort();
    const std::string now = read_all(config_path);
    const std::string live = old.substr(0, old.find('\x1a'));
    const std::string line_end = !live.empty() && live.back() != '\n' ? "\r\n" : "";
    const std::string expected = live + line_end + statement;
    if (now.compare(0, expected.size(), expected) != 0)
        abort();
    // Behind the new text: nothing, or a mark when the old file went on.
    if (now.size() > expected.size() && now[expected.size()] != '\x1a')
        abort();
    if (now.size() != (old.size() > expected.size() ? old.size() : expected.size()))
        abort();
    return 0;
}
