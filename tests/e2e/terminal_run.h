// How the terminal scenarios start tasknote for the scenarios they share
// with the runs under wine.
#pragma once

#include "scenario_steps.h"
#include "shared_scenarios.h"

namespace scenario {

inline const program_run terminal_run{[](tmux_session& tmux) { return start_at_list(tmux); }};

}  // namespace scenario
