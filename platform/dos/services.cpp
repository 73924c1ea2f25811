// INT 21h services for the real-mode tiny model: DS = ES = SS = the PSP,
// so every near pointer is an offset in the one segment.
#include "dos_services.h"

namespace dos {

namespace {

uint16_t data_segment()
{
    uint16_t segment;
    asm("movw %%ds, %0" : "=r"(segment));
    return segment;
}

// Offset of a near pointer in the data segment.
uint16_t offset_of(const void* p)
{
    return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(p));
}

// DOS keeps the last child's status until someone else ends, and some
// versions hand it out again on every query; remember whether a program
// has ended since the last one.
bool child_ended;

}  // namespace

extern "C" uint16_t dos_exec(const char* program, const void* parameter_block);

uint8_t parse_file_name(const char* text, uint8_t options, Fcb* fcb)
{
    uint16_t ax = 0x2900 | options;
    asm volatile("int $0x21" : "+a"(ax), "+S"(text), "+D"(fcb) : : "memory", "cc");
    return static_cast<uint8_t>(ax);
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
    uint16_t ax = 0x4d00;
    asm volatile("int $0x21" : "+a"(ax) : : "cc");
    return ax;
}

uint16_t open_file(const char* path, uint8_t access, uint16_t* handle)
{
    uint16_t ax = 0x3d00 | access;
    bool failed;
    asm volatile("int $0x21" : "+a"(ax), "=@ccc"(failed) : "d"(path) : "memory");
    if (failed)
        return ax;
    *handle = ax;
    return 0;
}

uint16_t create_file(const char* path, uint16_t attributes, uint16_t* handle)
{
    uint16_t ax = 0x3c00;
    bool failed;
    asm volatile("int $0x21" : "+a"(ax), "=@ccc"(failed) : "c"(attributes), "d"(path) : "memory");
    if (failed)
        return ax;
    *handle = ax;
    return 0;
}

uint16_t read_file(uint16_t handle, void* buffer, uint16_t count, uint16_t* moved)
{
    uint16_t ax = 0x3f00;
    bool failed;
    asm volatile("int $0x21" : "+a"(ax), "=@ccc"(failed) : "b"(handle), "c"(count), "d"(buffer) : "memory");
    if (failed)
        return ax;
    *moved = ax;
    return 0;
}

uint16_t write_file(uint16_t handle, const void* buffer, uint16_t count, uint16_t* moved)
{
    uint16_t ax = 0x4000;
    bool failed;
    asm volatile("int $0x21" : "+a"(ax), "=@ccc"(failed) : "b"(handle), "c"(count), "d"(buffer) : "memory");
    if (failed)
        return ax;
    *moved = ax;
    return 0;
}

uint16_t seek_file(uint16_t handle, int32_t offset, uint8_t method, uint32_t* position)
{
    uint16_t ax = 0x4200 | method;
    // CX:DX is the offset going in, DX:AX the new position coming out.
    uint16_t cx = static_cast<uint16_t>(static_cast<uint32_t>(offset) >> 16);
    uint16_t dx = static_cast<uint16_t>(offset);
    bool failed;
    asm volatile("int $0x21" : "+a"(ax), "+c"(cx), "+d"(dx), "=@ccc"(failed) : "b"(handle) : "memory");
    if (failed)
        return ax;
    *position = (static_cast<uint32_t>(dx) << 16) | ax;
    return 0;
}

uint16_t close_file(uint16_t handle)
{
    uint16_t ax = 0x3e00;
    bool failed;
    asm volatile("int $0x21" : "+a"(ax), "=@ccc"(failed) : "b"(handle) : "memory");
    return failed ? ax : 0;
}

void terminate(uint8_t code)
{
    asm volatile("int $0x21" : : "a"(static_cast<uint16_t>(0x4c00 | code)));
    __builtin_unreachable();
}

}  // namespace dos

// Where the start-up code goes when main returns.
extern "C" [[noreturn]] void dos_exit(int code)
{
    dos::terminate(static_cast<uint8_t>(code));
}
