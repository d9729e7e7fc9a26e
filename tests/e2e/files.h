// Files as the tests lay them out and read them back.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

std::optional<std::string> ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
bool Exists(const std::string& path);  // also a dangling link
void MakeDirs(const std::string& path);
void RemoveAll(const std::string& path);  // clears immutable flags first
void CopyFile(const std::string& from, const std::string& to);
// "30 0D 0A": the bytes of a file as a test states them.
std::string Hex(const std::string& bytes);

// Makes a file or a folder unwritable for Wine as well: as root, whose
// override of file permissions reaches the wineserver, by the immutable flag,
// otherwise by its permissions. The returned step undoes it.
std::function<void()> MakeUnwritable(const std::string& path);

// The processes that have the file open, by its real path, as "<pid>
// (<name>)". Under Wine the program and the wineserver each hold a Unix
// descriptor of a Windows file while a handle to it is open.
std::vector<std::string> ProcessesHolding(const std::string& path);

}  // namespace e2e
