// The DOS services the programs use, one function per INT 21h service.
// Both backends implement exactly this interface: platform/dos/ with the
// real interrupt, platform/host/ over POSIX.  A service that can fail
// returns the DOS error code, 0 meaning success; its results come back
// through the pointers it is given.
#pragma once

#include <stdint.h>

namespace dos {

// DOS error codes.
constexpr uint16_t ERROR_INVALID_FUNCTION = 1;
constexpr uint16_t ERROR_FILE_NOT_FOUND = 2;
constexpr uint16_t ERROR_PATH_NOT_FOUND = 3;
constexpr uint16_t ERROR_TOO_MANY_OPEN_FILES = 4;
constexpr uint16_t ERROR_ACCESS_DENIED = 5;
constexpr uint16_t ERROR_INVALID_HANDLE = 6;
constexpr uint16_t ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr uint16_t ERROR_INVALID_FORMAT = 11;
constexpr uint16_t ERROR_INVALID_ACCESS = 12;
constexpr uint16_t ERROR_NO_MORE_FILES = 18;
constexpr uint16_t ERROR_SEEK = 25;
constexpr uint16_t ERROR_FILE_EXISTS = 80;

// Whether an error says that what was looked for is not there, where any
// other says the look itself failed.
constexpr bool is_absent(uint16_t error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_NO_MORE_FILES;
}

// The INT 21h services (AH) of this interface that can fail, by name: the
// host's faults for tests (DOS_FAULT, platform/host/faults.h) and the DOS
// build's FAULT.COM take them by these numbers.
enum class Service : uint8_t {
    CreateDirectory = 0x39,
    CreateFile = 0x3c,
    OpenFile = 0x3d,
    CloseFile = 0x3e,
    ReadFile = 0x3f,
    WriteFile = 0x40,
    DeleteFile = 0x41,
    SeekFile = 0x42,
    GetAttributes = 0x43,
    LoadAndExecute = 0x4b,
    FindFirst = 0x4e,
    FindNext = 0x4f,
    CreateNewFile = 0x5b,
};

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

// 29h: parse a file name into an FCB with these options; returns AL (0: no wildcards,
// 1: wildcards, FFh: invalid drive).
constexpr uint8_t PARSE_SKIP_SEPARATORS = 0x01;
uint8_t parse_file_name(const char* text, uint8_t options, Fcb* fcb);

// 4B00h: load and run a program; returns once it has ended.
uint16_t load_and_execute(const char* program, const ExecRequest& request);

// 4Dh: status word of the program that ended last: termination type in
// the high byte, exit code in the low byte.  0 when no program has ended
// since the previous query (DOS clears it; the backends see to that).
uint16_t child_status();

// 3Dh: open an existing file for one of these accesses.
constexpr uint8_t OPEN_READ = 0;
constexpr uint8_t OPEN_WRITE = 1;
constexpr uint8_t OPEN_READ_WRITE = 2;
uint16_t open_file(const char* path, uint8_t access, uint16_t* handle);
// 3Ch: create a file, or truncate it when it exists.  Until close_file
// closes it, Ctrl-C or a signal that ends the program removes it first,
// so that a copy cut short cannot pass for a whole one: up to
// unclosed_files::SLOTS such files at once (unclosed_files.h), on both
// platforms.
uint16_t create_file(const char* path, uint16_t attributes, uint16_t* handle);
// 5Bh: the same, but only where nothing of the name exists
// (ERROR_FILE_EXISTS otherwise), so that no failed look beforehand can
// cut a file to nothing.  DOS 2 has no 5Bh: there the name is looked up
// (4300h) right before 3Ch.
uint16_t create_new_file(const char* path, uint16_t attributes, uint16_t* handle);
// 3Fh and 40h: move up to count bytes; *moved says how many did.
uint16_t read_file(uint16_t handle, void* buffer, uint16_t count, uint16_t* moved);
uint16_t write_file(uint16_t handle, const void* buffer, uint16_t count, uint16_t* moved);
// 42h: move the file position by `offset` from one of these places.
constexpr uint8_t SEEK_FROM_START = 0;
constexpr uint8_t SEEK_FROM_CURRENT = 1;
constexpr uint8_t SEEK_FROM_END = 2;
uint16_t seek_file(uint16_t handle, int32_t offset, uint8_t method, uint32_t* position);
// 3Eh
uint16_t close_file(uint16_t handle);
// 3Eh, then 41h: a file that create_file made and that is not to be kept
// (a copy that failed) closed and deleted.  Until it is gone, Ctrl-C or a
// signal that ends the program still removes it.  Returns 41h's answer.
uint16_t discard_file(uint16_t handle, const char* path);

// 41h: delete a file.
uint16_t delete_file(const char* path);

// 4400h: device information word of a handle; bit 7 set for a character
// device (the console), clear for a file; for a device, bit 2 marks NUL,
// which never yields a byte.
constexpr uint16_t DEVICE_IS_CHARACTER = 0x80;
constexpr uint16_t DEVICE_IS_NUL = 0x04;
uint16_t device_information(uint16_t handle, uint16_t* information);

// 08h: one key from standard input, no echo.  Extended keys come as 0
// and then the scan code.  Returns false at the end of redirected input,
// where DOS would hand out the last byte again for ever.
bool read_key(uint8_t* key);

// 06h: one character straight to standard output (never FFh).
void direct_console_output(char c);

// 19h: current drive, 0 for A.
uint8_t current_drive();

// 0Eh: select the current drive (0 for A) when it exists; returns the
// number of logical drives either way.
uint8_t select_disk(uint8_t drive);

// 36h for drive 1 (A), 2 (B), ...; the four figures as DOS gives them.
struct DiskFreeInfo {
    uint16_t available_clusters;   // BX
    uint16_t total_clusters;       // DX
    uint16_t sectors_per_cluster;  // AX; FFFFh: invalid drive
    uint16_t bytes_per_sector;     // CX
};
constexpr uint16_t INVALID_DRIVE = 0xffff;
void get_disk_free_space(uint8_t drive, DiskFreeInfo* info);

// 4300h: attributes of a file or directory.
constexpr uint16_t ATTRIBUTE_READ_ONLY = 0x01;
constexpr uint16_t ATTRIBUTE_HIDDEN = 0x02;
constexpr uint16_t ATTRIBUTE_SYSTEM = 0x04;
constexpr uint16_t ATTRIBUTE_VOLUME = 0x08;
constexpr uint16_t ATTRIBUTE_DIRECTORY = 0x10;
constexpr uint16_t ATTRIBUTE_ARCHIVE = 0x20;
// None: a plain file to create (3Ch), ordinary files only in a search (4Eh).
constexpr uint16_t ATTRIBUTES_NONE = 0;
uint16_t get_attributes(const char* path, uint16_t* attributes);

// 39h
uint16_t create_directory(const char* path);

// 4Eh and 4Fh: the entries a pattern matches, one by one.  The record is
// the disk transfer area's layout; the search's state lives in it.
struct FindRecord {
    uint8_t reserved[21];
    uint8_t attribute;
    uint16_t time;
    uint16_t date;
    uint32_t size;
    char name[13];   // as DOS reports it: upper case, NUL-terminated
} __attribute__((packed));
static_assert(sizeof(FindRecord) == 43, "find record layout");
uint16_t find_first(const char* pattern, uint16_t attributes, FindRecord* record);
uint16_t find_next(FindRecord* record);

// The value of a variable of the program's environment (name matched
// exactly), copied into `value`; false when it is not set.
bool environment_variable(const char* name, char* value, uint16_t size);

// 4Ch: end the program with an exit code.
[[noreturn]] void terminate(uint8_t code);

}  // namespace dos
