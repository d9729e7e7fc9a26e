// The Wine tests' main: one display, prefix and wineserver for the whole run,
// and a watchdog so that no test can hang the run.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "harness.h"

namespace {

class WineEnvironment final : public ::testing::Environment {
public:
    void SetUp() override {
        const std::string why = e2e::Env().SetUp();
        ASSERT_TRUE(why.empty()) << "The Wine tests cannot run: " << why;
    }
    void TearDown() override { e2e::Env().TearDown(); }
};

// Ends the run when one test takes far longer than any should. The programs
// it started die with it (they are bound to the harness's life).
class Watchdog final : public ::testing::EmptyTestEventListener {
public:
    Watchdog() : thread_([this] { Watch(); }) {}
    ~Watchdog() override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    void OnTestStart(const ::testing::TestInfo&) override { Arm(true); }
    void OnTestEnd(const ::testing::TestInfo&) override { Arm(false); }

private:
    void Arm(bool on) {
        std::lock_guard<std::mutex> lock(mutex_);
        armed_ = on;
        deadline_ = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        wake_.notify_all();
    }
    void Watch() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!stop_) {
            if (armed_ && std::chrono::steady_clock::now() >= deadline_) {
                const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
                std::fprintf(stderr, "\nThe test %s.%s took more than 120 s; the run is stopped.\n",
                             test ? test->test_suite_name() : "?", test ? test->name() : "?");
                std::fflush(stderr);
                std::_Exit(2);
            }
            wake_.wait_for(lock, std::chrono::milliseconds(500));
        }
    }
    std::mutex mutex_;
    std::condition_variable wake_;
    bool armed_ = false, stop_ = false;
    std::chrono::steady_clock::time_point deadline_;
    std::thread thread_;
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new WineEnvironment);
    ::testing::UnitTest::GetInstance()->listeners().Append(new Watchdog);
    return RUN_ALL_TESTS();
}
