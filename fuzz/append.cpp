// append_line on any CONFIG.SYS: every byte before the first end-of-file
// mark stays, the statement follows it (after a line end, or the LF of a
// lone CR, when the last line lacks one), and the mark and every byte
// after it follow the statement.
#include "append_line.h"
#include "copier.h"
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
    const int16_t added = append_line("C:\\config.sys", statement.c_str());
    const std::string now = read_all(config_path);
    const size_t mark = old.find('\x1a');
    const std::string live = old.substr(0, mark);
    const std::string tail = mark == std::string::npos ? "" : old.substr(mark);
    // What does not fit the copier's buffer with the statement is refused whole.
    if (tail.size() > COPY_CHUNK_BYTES - APPEND_TEXT_MAX - 2) {
        if (added != 0 || now != old)
            abort();
        return 0;
    }
    if (added != static_cast<int16_t>(statement.size()))
        abort();
    std::string line_end;
    if (!live.empty() && live.back() != '\n')
        line_end = live.back() == '\r' ? "\n" : "\r\n";
    if (now != live + line_end + statement + tail)
        abort();
    return 0;
}
