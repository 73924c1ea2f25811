// INT 21h services for the real-mode tiny model: DS = ES = SS = the PSP,
// so every near pointer is an offset in the one segment.
#include "dos_services.h"
#include "dos_call.h"
#include "dos_version.h"
#include "dos_unclosed_files.h"
#include "psp.h"

namespace dos {

namespace {

uint16_t data_segment()
{
    uint16_t segment;
    asm("movw %%ds, %0" : "=r"(segment));
    return segment;
}

// DOS keeps the last child's status until someone else ends, and some
// versions hand it out again on every query; remember whether a program
// has ended since the last one.
bool child_ended;

}  // namespace

extern "C" __attribute__((regparm(0))) uint16_t dos_exec(const char* program, const void* parameter_block);

uint8_t parse_file_name(const char* text, uint8_t options, Fcb* fcb)
{
    Registers r = {.ax = static_cast<uint16_t>(0x2900 | options)};
    call_dos<CHANGES_SI>(r, text, fcb);
    return static_cast<uint8_t>(r.ax);
}

uint16_t load_and_execute(const char* program, const ExecRequest& request)
{
    const uint16_t segment = data_segment();
    const uint16_t block[7] = {
        request.environment,
        offset_of(request.tail), segment,
        offset_of(request.fcb1), segment,
        offset_of(request.fcb2), segment,
    };
    const uint16_t error = dos_exec(program, block);
    if (error == 0)
        child_ended = true;
    return error;
}

uint16_t child_status()
{
    if (!child_ended)
        return 0;
    child_ended = false;
    Registers r = {.ax = 0x4d00};
    call_dos(r);
    return r.ax;
}

uint16_t open_file(const char* path, uint8_t access, uint16_t* handle)
{
    Registers r = {.ax = static_cast<uint16_t>(0x3d00 | access), .dx = offset_of(path)};
    return result_of(r, handle);
}

namespace {

// 3Ch or 5Bh, as `function` (AX) says.
uint16_t create_with(uint16_t function, const char* path, uint16_t attributes, uint16_t* handle)
{
    unclosed_files::creating();
    Registers r = {.ax = function, .cx = attributes, .dx = offset_of(path)};
    const uint16_t error = result_of(r, handle);
    if (error == 0)
        unclosed_files::created(*handle, path);
    else
        unclosed_files::not_created();
    return error;
}

}  // namespace

uint16_t create_file(const char* path, uint16_t attributes, uint16_t* handle)
{
    return create_with(0x3c00, path, attributes, handle);
}

uint16_t create_new_file(const char* path, uint16_t attributes, uint16_t* handle)
{
    uint16_t function = 0x5b00;
    if (major_version() < 3) {
        uint16_t found;
        const uint16_t error = get_attributes(path, &found);
        if (error != ERROR_FILE_NOT_FOUND)
            return error ? error : ERROR_FILE_EXISTS;
        function = 0x3c00;
    }
    return create_with(function, path, attributes, handle);
}

uint16_t read_file(uint16_t handle, void* buffer, uint16_t count, uint16_t* moved)
{
    RegistersWithBx r = {.ax = 0x3f00, .bx = handle, .cx = count, .dx = offset_of(buffer)};
    return result_of(r, moved);
}

uint16_t write_file(uint16_t handle, const void* buffer, uint16_t count, uint16_t* moved)
{
    RegistersWithBx r = {.ax = 0x4000, .bx = handle, .cx = count, .dx = offset_of(buffer)};
    return result_of(r, moved);
}

uint16_t seek_file(uint16_t handle, int32_t offset, uint8_t method, uint32_t* position)
{
    // CX:DX is the offset going in, DX:AX the new position coming out.
    RegistersWithBx r = {.ax = static_cast<uint16_t>(0x4200 | method), .bx = handle,
                   .cx = static_cast<uint16_t>(static_cast<uint32_t>(offset) >> 16),
                   .dx = static_cast<uint16_t>(offset)};
    if (call_dos(r))
        return r.ax;
    *position = (static_cast<uint32_t>(r.dx) << 16) | r.ax;
    return 0;
}

uint16_t close_file(uint16_t handle)
{
    unclosed_files::closed(handle);
    RegistersWithBx r = {.ax = 0x3e00, .bx = handle};
    return error_of(r);
}

uint16_t discard_file(uint16_t handle, const char* path)
{
    // Noted until the delete is done: no Ctrl-C comes between two calls.
    RegistersWithBx r = {.ax = 0x3e00, .bx = handle};
    error_of(r);
    const uint16_t error = delete_file(path);
    unclosed_files::closed(handle);
    return error;
}

uint16_t delete_file(const char* path)
{
    Registers r = {.ax = 0x4100, .dx = offset_of(path)};
    return error_of(r);
}

namespace {

// 4400h, written into each of its callers here (the compiler would
// rather call it) as a call of its own would cost more than it.
[[gnu::always_inline]] inline uint16_t device_word(uint16_t handle, uint16_t* information)
{
    RegistersWithBx r = {.ax = 0x4400, .bx = handle};
    if (call_dos(r))
        return r.ax;
    *information = r.dx;
    return 0;
}

}  // namespace

uint16_t device_information(uint16_t handle, uint16_t* information)
{
    return device_word(handle, information);
}

namespace {

// Whether redirected standard input is used up.  4406h on a file says
// whether anything is left to read; on a device it only says whether a
// key is waiting, so a device never counts as ended.
bool input_ended()
{
    uint16_t information = 0;
    if (device_word(0, &information) != 0 || (information & DEVICE_IS_CHARACTER))
        return false;
    RegistersWithBx r = {.ax = 0x4406, .bx = 0};
    return !call_dos(r) && static_cast<uint8_t>(r.ax) == 0;
}

}  // namespace

bool read_key(uint8_t* key)
{
    if (input_ended())
        return false;
    Registers r = {.ax = 0x0800};
    call_dos(r);
    *key = static_cast<uint8_t>(r.ax);
    return true;
}

void direct_console_output(char c)
{
    // 06h takes FFh for a request to read; 02h writes that one.
    const uint8_t byte = static_cast<uint8_t>(c);
    Registers r = {.ax = static_cast<uint16_t>(byte == 0xff ? 0x0200 : 0x0600), .dx = byte};
    call_dos(r);
}

uint8_t current_drive()
{
    Registers r = {.ax = 0x1900};
    call_dos(r);
    return static_cast<uint8_t>(r.ax);
}

uint8_t select_disk(uint8_t drive)
{
    Registers r = {.ax = 0x0e00, .dx = drive};
    call_dos(r);
    return static_cast<uint8_t>(r.ax);
}

void get_disk_free_space(uint8_t drive, DiskFreeInfo* info)
{
    RegistersWithBx r = {.ax = 0x3600, .dx = drive};
    call_dos(r);
    info->available_clusters = r.bx;
    info->total_clusters = r.dx;
    info->sectors_per_cluster = r.ax;
    info->bytes_per_sector = r.cx;
}

uint16_t get_attributes(const char* path, uint16_t* attributes)
{
    Registers r = {.ax = 0x4300, .dx = offset_of(path)};
    if (call_dos<CHANGES_CX_DX>(r))
        return r.ax;
    *attributes = r.cx;
    return 0;
}

uint16_t create_directory(const char* path)
{
    Registers r = {.ax = 0x3900, .dx = offset_of(path)};
    return error_of(r);
}

namespace {

// 1Ah: searches report into the disk transfer area.
void set_transfer_area(void* area)
{
    Registers r = {.ax = 0x1a00, .dx = offset_of(area)};
    call_dos(r);
}

}  // namespace

uint16_t find_first(const char* pattern, uint16_t attributes, FindRecord* record)
{
    set_transfer_area(record);
    Registers r = {.ax = 0x4e00, .cx = attributes, .dx = offset_of(pattern)};
    return error_of(r);
}

uint16_t find_next(FindRecord* record)
{
    set_transfer_area(record);
    Registers r = {.ax = 0x4f00};
    return error_of(r);
}

// The environment block (its segment at PSP:2Ch) holds NAME=value
// strings, an empty one after the last.
bool environment_variable(const char* name, char* value, uint16_t size)
{
    const uint16_t segment = environment_segment();
    uint16_t at = 0;
    while (far_byte(segment, at) != 0) {
        uint16_t i = 0;
        while (name[i] && far_byte(segment, at + i) == static_cast<uint8_t>(name[i]))
            ++i;
        if (!name[i] && far_byte(segment, at + i) == '=') {
            at = static_cast<uint16_t>(at + i + 1);
            uint16_t n = 0;
            for (uint8_t c; (c = far_byte(segment, at + n)) != 0 && n + 1 < size; ++n)
                value[n] = static_cast<char>(c);
            if (size)
                value[n] = '\0';
            return true;
        }
        while (far_byte(segment, at) != 0)
            ++at;
        ++at;
    }
    return false;
}

namespace {

// 4Ch, written into both ways out for the same reason as device_word.
[[gnu::always_inline]] [[noreturn]] inline void end_program(uint8_t code)
{
    Registers r = {.ax = static_cast<uint16_t>(0x4c00 | code)};
    call_dos(r);
    __builtin_unreachable();
}

}  // namespace

void terminate(uint8_t code)
{
    end_program(code);
}

}  // namespace dos

// Where the start-up code goes when main returns.
extern "C" [[noreturn]] void dos_exit(int code)
{
    dos::end_program(static_cast<uint8_t>(code));
}
