#include "files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace e2e {

std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

bool Exists(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

void MakeDirs(const std::string& path) { fs::create_directories(path); }

namespace {

bool IsRoot() { return geteuid() == 0; }

// Runs a tool with its output thrown away and gives its exit code (-1 when it
// could not be run or did not exit).
int RunQuiet(const std::vector<std::string>& argv) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 1);
        dup2(null, 2);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

void RemoveAll(const std::string& path) {
    if (!Exists(path)) return;
    // An immutable file or folder left by a test that died cannot be removed.
    if (IsRoot()) RunQuiet({"chattr", "-R", "-f", "-i", path});
    else RunQuiet({"chmod", "-R", "u+w", path});
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

void CopyFile(const std::string& from, const std::string& to) {
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (!out.empty()) out += ' ';
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

std::function<void()> MakeUnwritable(const std::string& path) {
    if (IsRoot()) {
        RunQuiet({"chattr", "+i", path});
        return [path] { RunQuiet({"chattr", "-i", path}); };
    }
    struct stat info;
    stat(path.c_str(), &info);
    chmod(path.c_str(), info.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH));
    const mode_t mode = info.st_mode;
    return [path, mode] { chmod(path.c_str(), mode); };
}

std::vector<std::string> ProcessesHolding(const std::string& path) {
    std::vector<std::string> holders;
    std::error_code missing;
    const fs::path real = fs::canonical(path, missing);
    if (missing) return holders;
    for (const auto& process : fs::directory_iterator("/proc")) {
        const std::string pid = process.path().filename();
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code error;
        for (const auto& fd : fs::directory_iterator(process.path() / "fd", error)) {
            std::error_code unreadable;
            if (fs::read_symlink(fd.path(), unreadable) == real) {
                std::string name = ReadFile(process.path() / "comm").value_or("?");
                if (!name.empty() && name.back() == '\n') name.pop_back();
                holders.push_back(pid + " (" + name + ")");
                break;
            }
        }
    }
    return holders;
}

}  // namespace e2e
