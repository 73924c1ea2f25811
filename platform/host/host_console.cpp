#include "host_console.h"

#include "dos_services.h"
#include "key_sequences.h"
#include "signals.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

#include <initializer_list>
#include <string>

namespace host {

namespace {

// ----- Output ---------------------------------------------------------------

// Unicode for CP437 80h-FFh.
const uint16_t CP437_HIGH[128] = {
    0x00c7, 0x00fc, 0x00e9, 0x00e2, 0x00e4, 0x00e0, 0x00e5, 0x00e7,
    0x00ea, 0x00eb, 0x00e8, 0x00ef, 0x00ee, 0x00ec, 0x00c4, 0x00c5,
    0x00c9, 0x00e6, 0x00c6, 0x00f4, 0x00f6, 0x00f2, 0x00fb, 0x00f9,
    0x00ff, 0x00d6, 0x00dc, 0x00a2, 0x00a3, 0x00a5, 0x20a7, 0x0192,
    0x00e1, 0x00ed, 0x00f3, 0x00fa, 0x00f1, 0x00d1, 0x00aa, 0x00ba,
    0x00bf, 0x2310, 0x00ac, 0x00bd, 0x00bc, 0x00a1, 0x00ab, 0x00bb,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255d, 0x255c, 0x255b, 0x2510,
    0x2514, 0x2534, 0x252c, 0x251c, 0x2500, 0x253c, 0x255e, 0x255f,
    0x255a, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256c, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256b,
    0x256a, 0x2518, 0x250c, 0x2588, 0x2584, 0x258c, 0x2590, 0x2580,
    0x03b1, 0x00df, 0x0393, 0x03c0, 0x03a3, 0x03c3, 0x00b5, 0x03c4,
    0x03a6, 0x0398, 0x03a9, 0x03b4, 0x221e, 0x03c6, 0x03b5, 0x2229,
    0x2261, 0x00b1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00f7, 0x2248,
    0x00b0, 0x2219, 0x00b7, 0x221a, 0x207f, 0x00b2, 0x25a0, 0x00a0,
};

bool utf8_locale()
{
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = getenv(name);
        if (value && *value)
            return strcasestr(value, "UTF-8") || strcasestr(value, "utf8");
    }
    return false;
}

bool show_as_utf8()
{
    static const bool translate = isatty(1) && utf8_locale();
    return translate;
}

bool write_all(const char* bytes, size_t count)
{
    while (count > 0) {
        const ssize_t n = write(1, bytes, count);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

long write_standard_output(const void* buffer, uint16_t count)
{
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    if (!show_as_utf8()) {
        ssize_t n;
        do
            n = write(1, bytes, count);
        while (n < 0 && errno == EINTR);
        return n;
    }
    char utf8[3 * 256];
    for (uint16_t done = 0; done < count;) {
        size_t length = 0;
        for (; done < count && length < sizeof utf8 - 3; ++done) {
            const unsigned char c = bytes[done];
            if (c < 0x80) {
                utf8[length++] = static_cast<char>(c);
                continue;
            }
            const uint16_t u = CP437_HIGH[c - 0x80];
            if (u < 0x800) {
                utf8[length++] = static_cast<char>(0xc0 | u >> 6);
            } else {
                utf8[length++] = static_cast<char>(0xe0 | u >> 12);
                utf8[length++] = static_cast<char>(0x80 | (u >> 6 & 0x3f));
            }
            utf8[length++] = static_cast<char>(0x80 | (u & 0x3f));
        }
        if (!write_all(utf8, length))
            return -1;
    }
    return count;
}

// ----- Keys -----------------------------------------------------------------

namespace {

// A terminal is read in non-canonical mode without echo for the length of
// one key, and put back as it was afterwards, before any signal ends the
// program and while a stop signal holds it; the key mode comes back when
// it goes on.
struct termios saved_terminal;
struct termios key_terminal;
volatile sig_atomic_t terminal_changed;

void restore_terminal()
{
    if (terminal_changed) {
        tcsetattr(0, TCSANOW, &saved_terminal);
        terminal_changed = 0;
    }
}

void restore_while_stopped()
{
    if (terminal_changed)
        tcsetattr(0, TCSANOW, &saved_terminal);
}

void key_mode_again()
{
    if (terminal_changed)
        tcsetattr(0, TCSANOW, &key_terminal);
}

// One byte from standard input; false at its end.  With a timeout in
// milliseconds, false too when nothing comes in time.
bool read_byte(uint8_t* byte, int timeout = -1)
{
    if (timeout >= 0) {
        struct pollfd wait = {0, POLLIN, 0};
        if (poll(&wait, 1, timeout) <= 0)
            return false;
    }
    for (;;) {
        const ssize_t n = read(0, byte, 1);
        if (n == 1)
            return true;
        if (n < 0 && errno == EINTR)
            continue;
        return false;
    }
}

// Keys read but not handed out yet: the scan code after a 0, or a key
// that came right after an ESC without making a sequence of it.
std::string pending_keys;

// The bytes that may follow an ESC come within 50 ms of it.
bool next_sequence_byte(uint8_t* byte)
{
    return read_byte(byte, 50);
}

bool read_terminal_key(uint8_t* key)
{
    if (tcgetattr(0, &saved_terminal) != 0)
        return read_byte(key);
    static bool hooked = false;
    if (!hooked) {
        add_signal_hooks({restore_terminal, restore_while_stopped, key_mode_again});
        hooked = true;
    }
    key_terminal = saved_terminal;
    key_terminal.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    key_terminal.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR);
    key_terminal.c_cc[VMIN] = 1;
    key_terminal.c_cc[VTIME] = 0;
    terminal_changed = 1;
    tcsetattr(0, TCSANOW, &key_terminal);

    bool got = read_byte(key);
    if (got && *key == 0x1b) {
        decode_escape_sequence(next_sequence_byte, key, &pending_keys);
    } else if (got && *key == 0x7f) {
        *key = 8;   // the terminal's Backspace
    }

    restore_terminal();
    return got;
}

}  // namespace

}  // namespace host

namespace dos {

bool read_key(uint8_t* key)
{
    if (!host::pending_keys.empty()) {
        *key = static_cast<uint8_t>(host::pending_keys[0]);
        host::pending_keys.erase(0, 1);
        return true;
    }
    if (isatty(0))
        return host::read_terminal_key(key);
    return host::read_byte(key);
}

void direct_console_output(char c)
{
    host::write_standard_output(&c, 1);
}

}  // namespace dos
