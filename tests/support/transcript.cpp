/*
 * Builds the text the installer is expected to print, one function for each message, to be joined
 * in the order of a run. Most pieces pass their plain text through text_mode and come back with CR
 * LF line ends; search_error and not_found return bare LFs and still have to be converted. No
 * state is kept between calls. The results stand for exact output, so spaces, blank lines and
 * spelling in the literals all count.
 */
#include "transcript.h"

namespace transcript {

// Converts each LF without looking at what precedes it, so a text must pass through only once:
// "a\r\n" would become "a\r\r\n".
std::string text_mode(const std::string& text)
{
    std::string out;
    for (char c : text)
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

// The array ends with a null pointer. Nothing is put between the entries, so each carries its own
// "\n".
std::string screen(const char* const* lines)
{
    std::string out;
    for (; *lines; ++lines)
        out += *lines;
    return text_mode(out);
}

std::string yes_no(const std::string& question, const std::string& keys_echoed)
{
    // The echoed keys are added after the conversion and so appear exactly as given, control
    // characters included.
    return text_mode("\n" + question + " (Y/N): ") + keys_echoed + "\r\n";
}

std::string press_any_key(const std::string& message)
{
    // The size is made signed first, so a message under 15 characters gives a negative number, or
    // zero, and no indent, not a huge one. The 45 characters of the request for disk 1 give (45 -
    // 15) / 2 = 15 spaces.
    const int indent = (static_cast<int>(message.size()) - 15) / 2;
    return "\a" + text_mode("\n" + message + "\n") + std::string(indent > 0 ? indent : 0, ' ') +
           "Press any key to continue\r\n";
}

std::string drive_question(const Echo& echo, const std::string& typed)
{
    // The terminal's echo of Return is a bare LF and stays outside text_mode: "d" typed at a
    // terminal gives "d\n\r\n", while keys from a file leave only "\r\n".
    return text_mode("\nType the letter of the hard drive and press Return: ") + echo.line(typed) + "\r\n";
}

std::string confirmation(char letter)
{
    // The "\n\r" in the text comes out as CR LF CR. No line end follows the full stop.
    return text_mode("TAVO LEDGER COMPANION 500 will now be installed in the \\kd500 sub-directory\n\ron drive ") +
           letter + ".";
}

std::string creating()
{
    return text_mode("\n***** Creating kd500  sub-directory *****\n");
}

std::string batch_banner()
{
    return text_mode("\n***** Copying kd500  batch file to root directory *****\n");
}

std::string banner(const std::string& label, char letter)
{
    return text_mode("\n***** Copying TAVO LEDGER COMPANION 500 " + label + " to " + letter + ":\\kd500  *****\n\n");
}

std::string copied(const std::vector<std::string>& names, const std::map<std::string, std::string>& failures,
                   const std::string& before_count)
{
    std::string out;
    for (const std::string& name : names) {
        const auto failure = failures.find(name);
        // Three names of which one failed to open give two names, the error line in its place, and
        // a count of 2.
        if (failure == failures.end())
            out += text_mode("\n" + name);
        else if (failure->second.rfind("open error", 0) == 0)
            out += text_mode("\n" + failure->second);
        else
            out += text_mode("\n" + name + "\n" + failure->second);
    }
    // Every key of failures must be in names, and each such name there only once, or the count is
    // wrong.
    return out + text_mode(before_count + "\n     " + std::to_string(names.size() - failures.size()) + " File(s) copied\n");
}

std::string not_complete(int failed)
{
    return error_line(std::to_string(failed) + " file(s) not copied: the installation is not complete");
}

// Left unconverted because copied() passes its before_count through text_mode; converting here as
// well would double the CR.
std::string search_error(const std::string& pattern)
{
    return "\nsearch error on file: " + pattern;
}

std::string not_found(const std::string& pattern)
{
    return "\nfile not found: " + pattern;
}

std::string steps_failed(int failed)
{
    return error_line(std::to_string(failed) + " step(s) failed: the installation is not complete");
}

std::string demo_warning(const std::string& answer)
{
    return "\a" + text_mode("\n\n\n\n\n\n****************************") +
           text_mode("\n\nData files already exist in the \\kd500 sub-directory.") +
           text_mode("\nIf you install the demonstration data, your current files will be destroyed.\n") +
           yes_no("Do you wish to install the domonstration data?", answer);
}

std::string config_listing(const std::string& file, const std::string& answers, const std::vector<std::string>& after)
{
    // Character 1Ah ends a text file under DOS, so the listing stops before it; without one the
    // whole file is listed. The text goes in unconverted and must already have the line ends
    // expected on the screen.
    std::string listed = file.substr(0, file.find('\x1a'));
    std::string out = text_mode("\n\n\n\n\n\n\n\n\n\n\n The following list shows the contents of your config.sys file: \n") +
                      text_mode("********************************************* \n\n") + listed +
                      text_mode("\n********************************************* \n") +
                      text_mode("\nThis list should have at least the following statements(in any order):\n") +
                      text_mode("  FILES=20 (or a number greater than 20)\n") +
                      text_mode("  BUFFERS=14 (or a number greater than 14)\n") +
                      text_mode("  DEVICE=ANSI.SYS (make sure the file ANSI.SYS is in your root directory)\n\n");
    const char* questions[] = {"Is there a FILES=20 (or greater) statement in the above list?",
                               "Is there a BUFFERS=14 (or greater) statement in the above list?",
                               "Is there a DEVICE=ANSI.SYS statement in the above list?"};
    // The answers hold one echoed key for each question, so "YNY" answers the second with N. The
    // list of texts to follow may be shorter than three, and its entries use plain "\n".
    for (size_t i = 0; i < 3; ++i)
        out += yes_no(questions[i], answers.substr(i, 1)) + (i < after.size() ? text_mode(after[i]) : "");
    return out;
}

std::string config_copy()
{
    return text_mode("\n***** Copying CONFIG.SYS file to root directory *****\n") + copied({"CONFIG.SYS"});
}

std::string welcome()
{
    return text_mode("\n\nPress any key to continue \n\n ");
}

std::string input_error()
{
    return text_mode("\n***** INSTALL INPUT ERROR *****\n") +
           text_mode("\nType install, install demodata, or install config\n");
}

std::string error_line(const std::string& message)
{
    // The message itself is not converted; only the closing line end is supplied here.
    return "\a***** ERROR ***** " + message + "\r\n";
}

std::string no_space()
{
    return error_line("Insufficient disk space to install TAVO LEDGER COMPANION") +
           text_mode("       TAVO LEDGER COMPANION requires 1500000 bytes free\n");
}

std::string disk_request(int disk)
{
    // Disk 1 has a wording of its own, which also changes the indent of the second line: 15 spaces
    // here, 23 for the 62 characters of the others.
    if (disk == 1)
        return press_any_key("Please insert Disk 1 of 4 Diskette in drive A");
    return press_any_key("Please insert TAVO LEDGER COMPANION 500 Disk " + std::to_string(disk) + " of 4 in drive A");
}

std::string demo_request()
{
    return press_any_key("Please insert TAVO LEDGER COMPANION 500 Demo Data diskette in drive A");
}

}  // namespace transcript
