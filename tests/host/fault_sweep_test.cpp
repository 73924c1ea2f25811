// Every call of every service that can fail, failed in turn, in a whole
// installation: whatever fails, "Installation Complete" comes only with
// drive C as a clean run leaves it, and the user's CONFIG.SYS keeps every
// line it had.
#include "install_runs.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace install_runs {
namespace {

using test_files::read_tree;

const std::string USER_CONFIG = "DEVICE=C:\\HIMEM.SYS\r\nFILES=30\r\n";
const char COMPLETE[] = "Installation Complete";

struct Scenario {
    const char* name;
    const char* keys;
    Tree c_before;
};
void PrintTo(const Scenario& scenario, std::ostream* out)
{
    *out << scenario.name;
}

// A first installation, where Disk 1's CONFIG.SYS is copied, and one over
// the user's CONFIG.SYS, to which every statement is added.
const Scenario SCENARIOS[] = {
    {"FIRST", "yc\nykkkyk", {}},
    {"USERCONF", "yc\nykkkyknnn", {{"CONFIG.SYS", USER_CONFIG}}},
};

// Every service that can fail, with an error that means failure; those
// whose answer can mean "not there" also with that answer.
const struct {
    const char* service;
    int error;
} FAULTS_SWEPT[] = {
    {"39", 31}, {"3C", 31}, {"3D", 31}, {"3E", 31}, {"3F", 31}, {"40", 31}, {"41", 31},
    {"42", 31}, {"43", 31}, {"4B", 31}, {"4E", 31}, {"4F", 31}, {"5B", 31}, {"43", 83},
    {"4E", 83}, {"3D", 2},  {"43", 2},  {"4E", 2},  {"4F", 18}, {"5B", 5},
};

// No installation reaches this many calls of one service.
constexpr int MOST_CALLS = 400;

class FaultSweep : public testing::TestWithParam<Scenario> {};

TEST_P(FaultSweep, NoFailureEndsCompleteOrLosesALine)
{
    const Scenario& scenario = GetParam();
    all_disk();
    std::deque<std::string> names;
    std::mutex names_lock;
    auto run_of = [&](const std::string& name, const char* fault) {
        std::lock_guard<std::mutex> hold(names_lock);
        names.push_back(name);
        names.push_back(fault ? fault : "");
        InstallRun run{.name = names[names.size() - 2].c_str(), .keys = scenario.keys, .c_before = scenario.c_before,
                       .output = [] { return std::string(); }};
        if (fault)
            run.fault = names.back().c_str();
        return run;
    };

    const InstallRun clean = run_of(std::string(scenario.name) + "-CLEAN", nullptr);
    run_on_host(clean);
    const std::string clean_output = test_files::read(host_dir(clean) + "/OUT.TXT");
    ASSERT_NE(clean_output.find(COMPLETE), std::string::npos) << "the clean run failed";
    const Tree clean_c = read_tree(host_dir(clean) + "/C");

    // Each service and error a thread of its own, its calls in turn until
    // one is never met.
    std::atomic<int> runs = 0, met = 0;
    std::vector<std::thread> threads;
    for (const auto& swept : FAULTS_SWEPT) {
        threads.emplace_back([&, swept] {
            for (int call = 1; call <= MOST_CALLS; ++call) {
                const std::string fault = std::string(swept.service) + " " + std::to_string(call) + " " +
                                          std::to_string(swept.error);
                const InstallRun run = run_of(std::string(scenario.name) + "-" + swept.service + "-" +
                                                  std::to_string(swept.error) + "-" + std::to_string(call),
                                              fault.c_str());
                run_on_host(run);
                ++runs;
                const std::string dir = host_dir(run);
                if (!test_files::exists(dir + "/FAULT.MET"))
                    break;
                ++met;
                const std::string output = test_files::read(dir + "/OUT.TXT");
                const Tree c = read_tree(dir + "/C");
                if (output.find(COMPLETE) != std::string::npos) {
                    EXPECT_TRUE(c == clean_c) << fault << ": complete, but C is not as a clean run leaves it";
                }
                if (!scenario.c_before.empty()) {
                    const auto config = c.find("CONFIG.SYS");
                    EXPECT_TRUE(config != c.end() && config->second.rfind(USER_CONFIG, 0) == 0)
                        << fault << ": the user's CONFIG.SYS lost a line";
                }
                test_files::remove_tree(dir);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_GT(met.load(), 0);
    std::printf("  %s: %d runs, %d with the fault met\n", scenario.name, runs.load(), met.load());
}

INSTANTIATE_TEST_SUITE_P(Scenarios, FaultSweep, testing::ValuesIn(SCENARIOS),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace install_runs
