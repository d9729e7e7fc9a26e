// Programs started from the harness, and waits with deadlines.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace e2e {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using namespace std::chrono_literals;

// A program in a process group of its own, which dies with the harness. The
// object ends it (and what it started) when it goes.
class Process {
public:
    struct Options {
        std::vector<std::string> argv;
        std::vector<std::string> env;  // the whole environment
        std::string cwd;
        std::string stdoutPath, stderrPath;  // empty: /dev/null
        bool pipeStdin = false, pipeStdout = false;
    };

    Process() = default;
    // Starts the program; throws std::system_error when no pipe or process
    // can be made.
    explicit Process(const Options& options);
    Process(Process&& other) noexcept;
    Process& operator=(Process&& other) noexcept;
    ~Process();

    bool Running();
    // The exit code once the process has ended within the time, else nothing.
    std::optional<int> Wait(Clock::duration timeout);
    // Kills the process and its group and reaps it.
    void Kill();
    // Asks the process and its group to end (SIGTERM) and waits for it; kills
    // it if it is still running after the time. True when it ended by itself.
    bool Stop(Clock::duration timeout);
    void CloseStdin();
    // A line from the piped standard output, within the time.
    std::optional<std::string> ReadLine(Clock::duration timeout);

private:
    pid_t pid_ = -1;
    std::optional<int> code_;
    int stdin_ = -1, stdout_ = -1;
    std::string pending_;
};

// Polls the condition until it holds or the time is up.
bool WaitUntil(const std::function<bool()>& condition, Clock::duration timeout,
               Clock::duration step = 20ms);

}  // namespace e2e
