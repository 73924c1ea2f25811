// Runs the interpreter's differential test cases (interpreter_case.h):
// `RUNCASES CASES RESULTS` runs each case of the file CASES and writes its
// result to the file RESULTS.  The same program runs natively and
// interpreted; the host compares the two files.
#include "dos_services.h"
#include "interpreter_case.h"

extern "C" {
extern uint8_t case_slot[32];
extern uint8_t case_area[interpreter_case::AREA_BYTES];
extern uint32_t case_registers[9];
extern uint32_t result_registers[9];
extern uint16_t result_segments[3];
extern uint8_t result_taken;
extern uint16_t area_segment;
void run_case();
__attribute__((regparm(0))) void copy_bytes(void* to, const void* from, uint16_t count);
void after_case();
void after_taken();
}

namespace {

using namespace interpreter_case;

// 32 cases take 5,888 bytes and 32 results 5,504, so both byte counts fit the 16-bit counts of the
// file calls.
constexpr uint16_t BATCH = 32;   // cases read and results written at a time
Case cases[BATCH];
Result results[BATCH];

uint16_t offset_of(const void* p)
{
    return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(p));
}

// A near jump at `at` to `to`.
void put_jump(uint8_t* at, void (*to)())
{
    // The displacement counts from the end of the 3-byte jump and wraps at 16 bits, so backward
    // jumps work too: from 100h to 90h it is 90h - 103h = FF8Dh, stored low byte first.
    const uint16_t distance = static_cast<uint16_t>(offset_of(reinterpret_cast<const void*>(to)) - offset_of(at + 3));
    at[0] = 0xe9;
    at[1] = static_cast<uint8_t>(distance);
    at[2] = static_cast<uint8_t>(distance >> 8);
}

void run(const Case& c, Result& result)
{
    copy_bytes(case_slot, c.code, c.length);
    put_jump(case_slot + c.length, after_case);
    put_jump(case_slot + c.length + 3, after_taken);
    const uint16_t slot = offset_of(case_slot);
    // One copy fills all nine dwords, which relies on flags following registers directly in Case;
    // the copy back into Result relies on the same.
    copy_bytes(case_registers, c.registers, sizeof c.registers + sizeof c.flags);
    if (c.slot_register != NONE)
        case_registers[c.slot_register & 7] += slot;
    copy_bytes(case_area, c.area, AREA_BYTES);
    // The word takes two bytes, so 126 is the last offset accepted. It is put together and stored
    // low byte first, and the sum wraps at 16 bits.
    if (c.slot_memory != NONE && c.slot_memory < AREA_BYTES - 1) {
        const uint16_t word = static_cast<uint16_t>((case_area[c.slot_memory] | case_area[c.slot_memory + 1] << 8) + slot);
        case_area[c.slot_memory] = static_cast<uint8_t>(word);
        case_area[c.slot_memory + 1] = static_cast<uint8_t>(word >> 8);
    }
    // Cleared before the run, so a mark left by the previous case cannot show up in this one.
    result_taken = 0;
    run_case();
    copy_bytes(result.registers, result_registers, sizeof result.registers + sizeof result.flags);
    // Differences from the area's segment do not depend on where DOS loaded the program, so the
    // native and interpreted results can be compared.
    result.es = static_cast<uint16_t>(result_segments[0] - area_segment);
    result.ss = static_cast<uint16_t>(result_segments[1] - area_segment);
    result.ds = static_cast<uint16_t>(result_segments[2] - area_segment);
    result.taken = result_taken;
    copy_bytes(result.area, case_area, AREA_BYTES);
}

}  // namespace

int main(int argc, char** argv)
{
    uint16_t input, output;
    if (argc < 3 || dos::open_file(argv[1], 0, &input) != 0 || dos::create_file(argv[2], 0, &output) != 0)
        return 1;
    uint16_t moved = 0;
    // Ends on a read error or when less than one whole case is left. The same variable then takes
    // the written count, which the next read replaces.
    while (dos::read_file(input, cases, sizeof cases, &moved) == 0 && moved >= sizeof(Case)) {
        const uint16_t count = moved / sizeof(Case);
        for (uint16_t i = 0; i < count; ++i)
            run(cases[i], results[i]);
        const uint16_t bytes = count * sizeof(Result);
        // DOS reports a full disk as a short count without an error, so the count is checked as
        // well.
        if (dos::write_file(output, results, bytes, &moved) != 0 || moved != bytes)
            return 1;
    }
    dos::close_file(output);
    dos::close_file(input);
    return 0;
}
