// The five screens: their layout, their texts and how their lines are
// stored; and every line the installer prints, at its widest, within the
// width of an 80-column screen.
#include "screens.h"
#include "transcript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// A plain char, like the elements of the std::string it is searched for in, so the comparison
// holds whether char is signed or not.
const char BLOCK = '\xdb';

// What one screen must look like, with its newlines counted over all entries joined together and
// its columns counted in characters.
struct Layout {
    const char* name;
    Screen screen;
    // Entries before the null pointer that ends the screen. This is no count of screen lines, as
    // one entry can hold several newlines: REQUIREMENTS has 13 before its box, all in entry 0.
    size_t entries;
    size_t newlines_before;
    size_t indent;
    // Counts both sides, each two blocks thick, so a width of 62 leaves 58 columns for text.
    size_t box_width;
    // Blank lines below the box; the newline that ends the bottom border is not among them.
    size_t newlines_after;
    // Each text line inside the box: blanks after the left side, the text.
    std::vector<std::pair<size_t, std::string>> texts;
};

// Indent and box width together must stay within 79 columns; the widest here is COMPLETE with 6 +
// 68 = 74.
const Layout LAYOUTS[] = {
    {"WELCOME", WELCOME_SCREEN, 9, 8, 1, 71, 1,
     {{39, "tm"}, {3, "Welcome to the  TAVO LEDGER COMPANION  Installation Procedure"}}},
    {"REQUIREMENTS", REQUIREMENTS_SCREEN, 17, 13, 8, 62, 1,
     {{7, "TAVO LEDGER COMPANION HARD DISK INSTALLATION"},
      {17, "(for 5.25 inch diskettes)"},
      {4, "In order to install, you will need the following"},
      {4, "diskettes supplied with TAVO LEDGER COMPANION:"},
      {15, "1. Disk 1 of 4"},
      {15, "2. Disk 2 of 4"},
      {15, "3. Disk 3 of 4"},
      {15, "4. Disk 4 of 4"},
      {15, "5. Demo Data Diskette"}}},
    {"RESTART", RESTART_SCREEN, 11, 2, 8, 62, 1,
     {{4, "To restart the Installation Procedure,"},
      {6, "1. Make sure you have the required diskettes"},
      {6, "2. Place the diskette 1 of 4 in drive A"},
      {6, "3. Type the command:  A:INSTALL"}}},
    {"REBOOT", REBOOT_SCREEN, 12, 2, 6, 67, 1,
     {{3, "The \\CONFIG.SYS file has been modified by the instal-"},
      {3, "lation procedure."},
      {3, "Before continuing, you must reboot your system by holding"},
      {3, "down the CTRL & ALT keys and pressing the DEL key."}}},
    {"COMPLETE", COMPLETE_SCREEN, 12, 2, 6, 68, 1,
     {{6, "*** TAVO LEDGER COMPANION Installation Complete ***"},
      {28, "* * * * *"},
      {1, "Enter KD5 each time you wish to run TAVO LEDGER COMPANION 500"}}},
};

// Copies the texts, so the addresses of the stored lines are lost; a test of how lines are shared
// has to walk the Screen itself.
std::vector<std::string> lines_of(Screen screen)
{
    std::vector<std::string> lines;
    // The null pointer ends the screen, not an empty text.
    for (; *screen; ++screen)
        lines.push_back(*screen);
    return lines;
}

// Removes blanks only, and a text of nothing but blanks comes back empty.
std::string trim_right(std::string text)
{
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// Checks the newlines around the box on the joined text, then takes the box apart line by line and
// rebuilds the list of texts to compare with the table.
TEST(Screens, HaveTheirLayoutAndTexts)
{
    for (const Layout& layout : LAYOUTS) {
        SCOPED_TRACE(layout.name);
        const std::vector<std::string> lines = lines_of(layout.screen);
        ASSERT_EQ(lines.size(), layout.entries);

        std::string all;
        for (const std::string& line : lines)
            all += line;
        // In a printf format a percent sign would start a conversion instead of being shown.
        EXPECT_EQ(all.find('%'), std::string::npos);
        // The indent's blanks already end the run of newlines, so this position is the number of
        // newlines before the box.
        const size_t box_start = all.find_first_not_of('\n');
        EXPECT_EQ(box_start, layout.newlines_before);
        // The one added is the bottom border's own line end: with newlines_after 1 the screen ends
        // in two newlines.
        EXPECT_EQ(all.size() - all.find_last_not_of('\n') - 1, layout.newlines_after + 1);

        const std::string indent(layout.indent, ' ');
        const std::string border = indent + std::string(layout.box_width, BLOCK) + "\n";
        const std::string side(2, BLOCK);
        const size_t inner = layout.box_width - 4;
        std::vector<std::pair<size_t, std::string>> texts;
        std::vector<std::string> box;
        for (const std::string& line : lines) {
            // Without a block the entry lies outside the box, where only newlines may stand.
            if (line.find(BLOCK) == std::string::npos) {
                EXPECT_EQ(line.find_first_not_of('\n'), std::string::npos) << "a line outside the box: " << line;
                continue;
            }
            box.push_back(line);
            // The line end is left out of the width.
            EXPECT_EQ(line.size() - 1, layout.indent + layout.box_width) << line;
            if (line == border)
                continue;
            // For an indent of 8 and a width of 62, the left side is at columns 8 and 9, the right
            // one at 68 and 69, and the newline must follow directly.
            ASSERT_EQ(line.substr(0, layout.indent + 2), indent + side) << line;
            ASSERT_EQ(line.substr(layout.indent + 2 + inner), side + "\n") << line;
            const std::string inside = line.substr(layout.indent + 2, inner);
            // A blank box line finds nothing here and adds no text; otherwise the position is the
            // number of blanks after the left side.
            const size_t first = inside.find_first_not_of(' ');
            if (first != std::string::npos)
                texts.emplace_back(first, trim_right(inside.substr(first)));
        }
        EXPECT_EQ(texts, layout.texts);
        // Must stop the test on failure, as front() and back() need a box that is not empty; two
        // lines also keep one border from counting as both top and bottom.
        ASSERT_GE(box.size(), 2u);
        EXPECT_EQ(box.front(), border);
        EXPECT_EQ(box.back(), border);
    }
}

// Each distinct line is stored once, within a screen and across screens.
TEST(Screens, StoreEachDistinctLineOnce)
{
    // One set compares contents, the other addresses. A text stored twice adds a second address
    // but no second text, so the sizes differ.
    std::set<std::string> texts;
    std::set<const char*> pointers;
    for (const Layout& layout : LAYOUTS)
        for (Screen line = layout.screen; *line; ++line) {
            texts.insert(*line);
            pointers.insert(*line);
        }
    EXPECT_EQ(pointers.size(), texts.size());
    // EXPECT_EQ on two char pointers compares the addresses, so equal texts stored apart would
    // fail.
    EXPECT_EQ(REQUIREMENTS_SCREEN[1], RESTART_SCREEN[2]);   // the border
    EXPECT_EQ(REQUIREMENTS_SCREEN[2], RESTART_SCREEN[3]);   // the blank box line
}

// "tm" stands above the last letter of the product words.
TEST(Screens, PutTheMarkAboveTheProductName)
{
    // Both lines carry their indent and side, so positions in them are screen columns: COMPANION
    // starts at 34 and its last letter is at 34 + 9 - 1 = 42, where "tm" must begin.
    const std::string mark = WELCOME_SCREEN[4];
    const std::string title = WELCOME_SCREEN[5];
    EXPECT_EQ(mark.find("tm"), title.find("COMPANION") + std::string("COMPANION").size() - 1);
}

// The widest line of a text as a DOS console shows it: CR goes back to
// the line's start, backspace one column back, the bell takes none.
size_t widest_line(const std::string& text)
{
    // The column is unsigned, so a backspace at column 0 must take nothing off or it would wrap to
    // a huge width. For "x\bn" the column goes 1, 0, 1 and the widest is 1.
    size_t widest = 0, column = 0;
    for (char c : text) {
        if (c == '\n' || c == '\r')
            column = 0;
        else if (c == '\b')
            column -= column > 0;
        else if (c != '\a')
            ++column;
        // Taken after each character, because a later CR or backspace would lose the width already
        // reached.
        widest = std::max(widest, column);
    }
    return widest;
}

// A line of 80 characters already puts the cursor on the next line, and
// its line end then leaves a blank line under it: 79 is the most.
TEST(Lines, FitAnEightyColumnScreenAtTheirWidest)
{
    using namespace transcript;
    // The longest names DOS allows, eight characters and three, and a target path of 21 characters
    // with them.
    const std::string name = "ABCDEFGH.EXE", other = "ABCDEFGH.TXT", target = "Z:\\kd500\\ABCDEFGH.EXE";
    const std::vector<std::string> many_names(999, name);
    // Other host tests compare the installer's real output with texts from these same functions,
    // so a width measured here holds for what it prints. A new message needs its own entry, with
    // the longest values it can show.
    const struct {
        const char* what;
        std::string text;
    } texts[] = {
        {"welcome", screen(WELCOME_SCREEN) + welcome()},
        {"requirements", screen(REQUIREMENTS_SCREEN) + yes_no("Do you have the required diskettes?", "x\bn")},
        {"restart", screen(RESTART_SCREEN)},
        {"reboot", screen(REBOOT_SCREEN)},
        {"complete", screen(COMPLETE_SCREEN)},
        {"drive", drive_question(Echo{true}, "z") + error_line("Invalid drive letter")},
        {"target", confirmation('Z') + yes_no("Do you wish to continue?", "y")},
        {"no space", no_space()},
        {"no directory", creating() + error_line("Cannot Create kd500  sub-directory")},
        {"demo data alone", error_line("The \\kd500 sub-directory is not on drive Z")},
        {"requests", disk_request(1) + disk_request(4) + demo_request()},
        {"banners", batch_banner() + banner("Disk 4 of 4", 'Z') + banner("Demo Data", 'Z')},
        {"copies", copied(many_names)},
        {"copy errors",
         copied({name, other}, {{other, "open error on file: a:\\" + other + "\n"}}) +
             copied({name}, {{name, "error on file: " + target + "\n"}}) +
             copied({name}, {{name, "read error, copy removed: " + target + "\n"}}) +
             copied({name}, {{name, "write error, copy removed: " + target + "\n"}})},
        {"not complete", not_complete(999)},
        {"demo warning", demo_warning("y")},
        {"config",
         config_copy() +
             config_listing("", "nnn",
                            {"error on file: C:\\config.sys\n", "read error, nothing added: C:\\config.sys\n",
                             "write error, nothing added: C:\\config.sys\n"})},
        {"long COMSPEC", text_mode("COMSPEC is longer than 127 characters: the file is not listed\n")},
        {"input ended", error_line("No more input: the installation stops here")},
        {"input error", input_error()},
    };
    // EXPECT lets the loop go on, so one run names each text that is too wide.
    for (const auto& t : texts)
        EXPECT_LE(widest_line(t.text), 79u) << t.what;
}

}  // namespace
