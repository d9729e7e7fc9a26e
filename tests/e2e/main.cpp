// The Wine tests' main: one display, prefix and wineserver for the whole run,
// and a watchdog so that no test can hang the run.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <string>
#include <thread>

#include "wine.h"

namespace {

// gtest reports what a test body throws, but not what an environment throws:
// that would end the run with no word of why.
class WineEnvironment final : public ::testing::Environment {
public:
    void SetUp() override {
        std::string why;
        try {
            why = e2e::Env().SetUp();
        } catch (const std::exception& e) {
            why = e.what();
        }
        ASSERT_TRUE(why.empty()) << "The Wine tests cannot run: " << why;
    }
    void TearDown() override {
        try {
            e2e::Env().TearDown();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "The Wine environment did not end cleanly: " << e.what();
        }
    }
};

// How long one test may take before the run is stopped. It must outlast a
// test that fails all its checks one by one: such a test waits out its first
// failing wait in full (at most 20 s, for a window) and then the fixture's
// later waits only briefly (2 s each, about 20 in the longest test), while the
// tests' own waits (up to 10 s each, at most about 40 s in one test) stay
// whole. That is about 100 s; a healthy test takes a few seconds. Three times
// the worst failing test still stops a hung run within minutes.
constexpr auto kTestLimit = std::chrono::seconds(300);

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
        deadline_ = std::chrono::steady_clock::now() + kTestLimit;
        wake_.notify_all();
    }
    void Watch() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!stop_) {
            if (armed_ && std::chrono::steady_clock::now() >= deadline_) {
                const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
                std::fprintf(stderr, "\nThe test %s.%s took more than %lld s; the run is stopped.\n",
                             test ? test->test_suite_name() : "?", test ? test->name() : "?",
                             static_cast<long long>(kTestLimit.count()));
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
