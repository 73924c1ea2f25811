// The mode each command tail gives the installer, cut into words as
// both platforms cut a program's tail.
#include "command_words.h"
#include "install_mode.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(InstallModes, TheFirstWordChoosesTheMode)
{
    const struct {
        const char* tail;
        InstallMode mode;
    } cases[] = {
        // No word: the full installation.
        {"", InstallMode::Full},
        {" \t ", InstallMode::Full},
        {"\rdemodata", InstallMode::Full},
        {"demodata", InstallMode::DemoData},
        {" DEMODATA", InstallMode::DemoData},
        {"DemoData extra", InstallMode::DemoData},
        {"demodata config", InstallMode::DemoData},
        {"config", InstallMode::ConfigOnly},
        {"\tCONFIG", InstallMode::ConfigOnly},
        {"Config demodata", InstallMode::ConfigOnly},
        {"config\rjunk", InstallMode::ConfigOnly},
        // Anything else names no mode, a word too long or too short too.
        {"configs", InstallMode::None},
        {"conf", InstallMode::None},
        {"demo", InstallMode::None},
        {"demodatas", InstallMode::None},
        {"full", InstallMode::None},
        {" \t x config", InstallMode::None},
    };
    for (const auto& c : cases) {
        std::string tail = c.tail;
        char name[] = "install";
        char* argv[66] = {name};
        const int argc = 1 + text::split_words(tail.data(), static_cast<uint16_t>(tail.size()), argv + 1, 64);
        EXPECT_EQ(mode_of(argc, argv), c.mode) << "tail \"" << c.tail << "\"";
    }
}

}  // namespace
