/*
 * Runs a test case in a forked child and turns its exit status into a pass, failure or skip.
 */
#include "child_process.h"

#include <gtest/gtest.h>

#include <cstdio>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

constexpr int child_skipped = 77;

}  // namespace

void child_expect(bool holds, const char* what)
{
    if (holds)
        return;
#ifdef _WIN32
    ADD_FAILURE() << "failed: " << what;
#else
    std::fprintf(stderr, "failed: %s\n", what);
    // Unlike exit, leaves unflushed the stdio buffers copied by the fork, which would print twice.
    _exit(1);
#endif
}

#ifndef _WIN32
void run_in_child(const std::function<bool()>& prepare, const std::function<void()>& body,
    const char* why_skipped)
{
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (!prepare())
            _exit(child_skipped);
        body();
        // Otherwise the child would return into the test runner as a second copy.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // WEXITSTATUS below has meaning only after a normal exit.
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
    if (WEXITSTATUS(status) == child_skipped)
        GTEST_SKIP() << why_skipped;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "see the child's message above";
}
#endif
