// Scaffolding shared by the unit tests that work on files and on the
// program's tables: fixtures that run each test in a temporary directory of
// its own, the helpers those tests read and write files with, and a reset of
// the whole program state.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

// Every table, count, cursor and flag of state.h back to zero, as at start.
void reset_program_state();

// Each test runs in a fresh directory under /tmp, entered before the test
// and left and removed afterwards; file faults the test armed are disarmed.
class scratch_directory : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path previous;
    std::filesystem::path directory;
};

// The same, with the program's tables and the screen fresh for each test and
// the tables emptied again after it.
class ScratchProgram : public scratch_directory {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs once the directory and the fresh state are in place, and only
    // then: a fixture puts its starting files and tables here.
    virtual void arrange() { }
};

// Names are UTF-8 on Windows (as the file layer keeps them), bytes as they
// are elsewhere.

// Replaces the file with exactly these bytes.
void write_file(const std::string& file_name, const std::string& bytes);

// The file's bytes; empty when it cannot be read.
std::string read_file(const std::string& file_name);

// Whether the file holds exactly these bytes; where not, says where they
// first differ (a short report, however large the files).
::testing::AssertionResult file_holds(const std::string& file_name, const std::string& bytes);

// Theme 3 and 30 rows with long Chinese and ASCII descriptions in the
// tables: a document that takes several of the file layer's 4096-byte
// writes.
void set_long_rows();

// The names of everything in a directory (the working directory), but for
// the folder's lock file, which stays once a save has taken the lock, and
// the folder of the versions saves keep (document_history_test.cpp looks
// into it).
std::set<std::string> files_in(const std::string& directory);
std::set<std::string> files_here();

// A document's bytes: the row count `count`, theme 1, then `rows` rows
// "nI tI pI" on a line each.
std::string rows_file(int count, int rows);
