#include "process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>
#include <system_error>
#include <thread>

namespace e2e {

namespace {

void CloseAll(std::initializer_list<int> fds) {
    for (const int fd : fds)
        if (fd >= 0) close(fd);
}

}  // namespace

Process::Process(const Options& options) {
    const std::string program = options.argv.empty() ? "(no program)" : options.argv.front();
    int in[2] = {-1, -1}, out[2] = {-1, -1};
    auto fail = [&](const char* what) {
        const int error = errno;
        CloseAll({in[0], in[1], out[0], out[1]});
        throw std::system_error(error, std::generic_category(), std::string(what) + " for " + program);
    };
    if (options.pipeStdin && pipe2(in, O_CLOEXEC) != 0) fail("pipe2 (standard input)");
    if (options.pipeStdout && pipe2(out, O_CLOEXEC) != 0) fail("pipe2 (standard output)");
    std::vector<char*> args, env;
    for (const std::string& a : options.argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : options.env) env.push_back(const_cast<char*>(e.c_str()));
    env.push_back(nullptr);

    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) fail("fork");
    if (pid == 0) {
        // Its own process group, so that a kill reaches what it started, and
        // gone with the harness if the harness dies.
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(126);
        auto redirect = [](const std::string& path, int fd, int flags) {
            const int file = open(path.empty() ? "/dev/null" : path.c_str(), flags, 0644);
            if (file >= 0) dup2(file, fd);
        };
        if (options.pipeStdin) dup2(in[0], 0);
        else redirect("", 0, O_RDONLY);
        if (options.pipeStdout) dup2(out[1], 1);
        else redirect(options.stdoutPath, 1, O_WRONLY | O_CREAT | O_APPEND);
        redirect(options.stderrPath, 2, O_WRONLY | O_CREAT | O_APPEND);
        if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(125);
        execvpe(args[0], args.data(), env.data());
        _exit(127);
    }
    pid_ = pid;
    if (options.pipeStdin) {
        close(in[0]);
        stdin_ = in[1];
    }
    if (options.pipeStdout) {
        close(out[1]);
        stdout_ = out[0];
    }
}

Process::Process(Process&& other) noexcept { *this = std::move(other); }

Process& Process::operator=(Process&& other) noexcept {
    if (this != &other) {
        Kill();
        pid_ = other.pid_;
        code_ = other.code_;
        stdin_ = other.stdin_;
        stdout_ = other.stdout_;
        pending_ = std::move(other.pending_);
        other.pid_ = -1;
        other.stdin_ = other.stdout_ = -1;
    }
    return *this;
}

Process::~Process() { Kill(); }

bool Process::Running() {
    if (pid_ <= 0 || code_) return false;
    int status = 0;
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
        code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return false;
    }
    return done == 0;
}

std::optional<int> Process::Wait(Clock::duration timeout) {
    WaitUntil([this] { return !Running(); }, timeout, 10ms);
    return code_;
}

void Process::Kill() {
    if (pid_ > 0 && Running()) {
        kill(-pid_, SIGKILL);
        kill(pid_, SIGKILL);
        int status = 0;
        if (waitpid(pid_, &status, 0) == pid_) code_ = 128 + SIGKILL;
    }
    CloseStdin();
    if (stdout_ >= 0) close(stdout_);
    stdout_ = -1;
}

bool Process::Stop(Clock::duration timeout) {
    bool ended = true;
    if (pid_ > 0 && Running()) {
        // The group, or the process alone before it has made its group.
        if (kill(-pid_, SIGTERM) != 0) kill(pid_, SIGTERM);
        ended = Wait(timeout).has_value();
    }
    Kill();  // what is still running, and the pipes
    return ended;
}

void Process::CloseStdin() {
    if (stdin_ >= 0) close(stdin_);
    stdin_ = -1;
}

std::optional<std::string> Process::ReadLine(Clock::duration timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        const std::size_t end = pending_.find('\n');
        if (end != std::string::npos) {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            return line;
        }
        const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
        if (stdout_ < 0 || left <= 0) return std::nullopt;
        pollfd wait = {stdout_, POLLIN, 0};
        if (poll(&wait, 1, static_cast<int>(left)) <= 0) continue;
        char buffer[512];
        const ssize_t got = read(stdout_, buffer, sizeof buffer);
        if (got <= 0) {
            close(stdout_);
            stdout_ = -1;
            continue;
        }
        pending_.append(buffer, static_cast<std::size_t>(got));
    }
}

bool WaitUntil(const std::function<bool()>& condition, Clock::duration timeout, Clock::duration step) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        if (condition()) return true;
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(step);
    }
}

}  // namespace e2e
