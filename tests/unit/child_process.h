// Cases that run in a process of their own: as another user, or on a file
// system mounted in a namespace of their own. The test's assertions do not
// reach it from there, so the case checks with child_expect, which prints
// what failed and ends the child with status 1.
#pragma once

#include <functional>

// A check in the child (on Windows, where cases run in the test itself, an
// ordinary failure of the test).
void child_expect(bool holds, const char* what);

#ifndef _WIN32
// Runs `prepare`, then `body`, in a forked child and waits for it. Where
// `prepare` returns false the system does not allow what the case needs,
// and the test is skipped saying `why_skipped`; a failed check or a child
// that did not end by itself fails the test.
void run_in_child(const std::function<bool()>& prepare, const std::function<void()>& body,
    const char* why_skipped);
#endif
