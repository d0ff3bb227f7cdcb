/*
 * Gives a test one directory under /tmp and file helpers that work inside it. The constructor sets
 * directory_, and the other methods build their paths from it through path(). Failing to make the
 * folder or write a file is recorded as a test failure without throwing, while a failed removal is
 * only printed. folder_snapshot uses none of this state and walks whatever root it is given.
 */
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <sys/stat.h>

scratch_folder::scratch_folder()
{
    // The socket's path must stay short, so not under a long TMPDIR.
    char pattern[] = "/tmp/tasknote-e2e-XXXXXX";
    // mkdtemp fills in the X's in place, so the pattern has to be a writable array; directory_
    // stays empty if it fails.
    if (!mkdtemp(pattern)) {
        ADD_FAILURE() << "cannot make a temporary directory";
        return;
    }
    directory_ = pattern;
}

// Whatever the test's outcome; what ran in the folder has ended by now.
scratch_folder::~scratch_folder()
{
    if (directory_.empty())
        return;
    // With an error_code, remove_all reports a file system error here instead of throwing out of
    // the destructor.
    std::error_code error;
    std::filesystem::remove_all(directory_, error);
    if (error)
        std::cout << "cannot remove " << directory_ << ": " << error.message() << std::endl;
}

std::string scratch_folder::path(const std::string& name) const
{
    return directory_ + "/" + name;
}

void scratch_folder::write_file(const std::string& name, const std::string& bytes)
{
    std::ofstream file(path(name), std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file)
        ADD_FAILURE() << "cannot write " << path(name);
}

void scratch_folder::write_executable(const std::string& name, const std::string& script)
{
    write_file(name, script);
    chmod(path(name).c_str(), 0755);
}

std::string scratch_folder::read_file(const std::string& name)
{
    std::ifstream file(path(name), std::ios::binary);
    std::ostringstream bytes;
    // For a missing file this inserts nothing, so the result is an empty string, the same as for
    // an empty file.
    bytes << file.rdbuf();
    return bytes.str();
}

bool scratch_folder::file_exists(const std::string& name)
{
    struct stat status;
    return stat(path(name).c_str(), &status) == 0;
}

std::map<std::string, std::string> folder_snapshot(
    const std::string& root, const std::function<bool(const std::string& relative)>& skipped)
{
    namespace fs = std::filesystem;
    std::map<std::string, std::string> held;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        std::string relative = fs::relative(entry.path(), root).string();
        // Skipping a folder does not stop the walk from entering it: its contents are passed to
        // `skipped` one by one.
        if (skipped && skipped(relative))
            continue;
        struct stat status;
        stat(entry.path().c_str(), &status);
        std::string bytes = "/";
        if (!entry.is_directory()) {
            std::ifstream file(entry.path(), std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        }
        // A file holding "ab" changed at 5 s and 7 ns becomes "ab @5.7"; the part after the dot is
        // a plain count, not a decimal fraction.
        held[relative] = bytes + " @" + std::to_string(status.st_mtim.tv_sec) + "."
            + std::to_string(status.st_mtim.tv_nsec);
    }
    return held;
}
