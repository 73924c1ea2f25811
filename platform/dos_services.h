// The DOS services the programs use, one function per INT 21h service.
// Both backends implement exactly this interface: platform/dos/ with the
// real interrupt, platform/host/ over POSIX.  A service that can fail
// returns the DOS error code, 0 meaning success; its results come back
// through the pointers it is given.
#pragma once

#include <stdint.h>

namespace dos {

// DOS error codes that callers act on.
constexpr uint16_t ERROR_INVALID_FUNCTION = 1;
constexpr uint16_t ERROR_FILE_NOT_FOUND = 2;
constexpr uint16_t ERROR_PATH_NOT_FOUND = 3;
constexpr uint16_t ERROR_ACCESS_DENIED = 5;
constexpr uint16_t ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr uint16_t ERROR_INVALID_FORMAT = 11;

// A program's command tail as DOS hands it over: a count byte, the
// characters, then a carriage return that the count does not include.
struct CommandTail {
    uint8_t count;
    char text[127];
};

// An unopened file control block, as function 29h fills it.
struct Fcb {
    uint8_t drive;       // 0: the default drive
    char name[8];        // blank-padded
    char extension[3];   // blank-padded
    uint8_t rest[25];
};
static_assert(sizeof(Fcb) == 37, "file control block layout");

// What function 4B00h is given besides the program's file name.
struct ExecRequest {
    uint16_t environment;   // 0: the child gets a copy of ours
    const CommandTail* tail;
    const Fcb* fcb1;
    const Fcb* fcb2;
};

// 29h: parse a file name into an FCB; returns AL (0: no wildcards,
// 1: wildcards, FFh: invalid drive).
uint8_t parse_file_name(const char* text, uint8_t options, Fcb* fcb);

// 4B00h: load and run a program; returns once it has ended.
uint16_t load_and_execute(const char* program, const ExecRequest& request);

// 4Dh: status word of the program that ended last: termination type in
// the high byte, exit code in the low byte.  0 when no program has ended
// since the previous query (DOS clears it; the backends see to that).
uint16_t child_status();

// 3Dh: open an existing file; access 0 read, 1 write, 2 both.
uint16_t open_file(const char* path, uint8_t access, uint16_t* handle);
// 3Ch: create a file, or truncate it when it exists.
uint16_t create_file(const char* path, uint16_t attributes, uint16_t* handle);
// 3Fh and 40h: move up to count bytes; *moved says how many did.
uint16_t read_file(uint16_t handle, void* buffer, uint16_t count, uint16_t* moved);
uint16_t write_file(uint16_t handle, const void* buffer, uint16_t count, uint16_t* moved);
// 42h: move the file position; method 0 from the start, 1 from the
// current position, 2 from the end.
uint16_t seek_file(uint16_t handle, int32_t offset, uint8_t method, uint32_t* position);
// 3Eh
uint16_t close_file(uint16_t handle);

// 4Ch: end the program with an exit code.
[[noreturn]] void terminate(uint8_t code);

}  // namespace dos
