// A fresh temporary folder for a test, removed with the object: the working
// directory of an end-to-end run or of option runs, and the files the test
// puts there or reads back. Its path is short (/tmp/tasknote-e2e-XXXXXX),
// since a tmux socket may live in it.
#pragma once

#include <functional>
#include <map>
#include <string>

class scratch_folder {
public:
    scratch_folder();
    ~scratch_folder();
    scratch_folder(const scratch_folder&) = delete;
    scratch_folder& operator=(const scratch_folder&) = delete;

    const std::string& directory() const { return directory_; }
    std::string path(const std::string& name) const;
    void write_file(const std::string& name, const std::string& bytes);
    void write_executable(const std::string& name, const std::string& script);
    std::string read_file(const std::string& name);  // "" when missing
    bool file_exists(const std::string& name);

private:
    std::string directory_;
};

// What a folder holds: every path below `root` with its bytes (a folder's
// as "/") and its time of change to the nanosecond, leaving out the paths
// `skipped` names (a harness's own files), to compare before and after a
// run that must write nothing.
std::map<std::string, std::string> folder_snapshot(const std::string& root,
    const std::function<bool(const std::string& relative)>& skipped = nullptr);
