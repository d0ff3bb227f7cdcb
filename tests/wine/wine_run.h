// How the scenarios under wine start tasknote.exe: under a shell that notes
// its exit status, through wine's start and the splash to the list.
#pragma once

#include <string>
#include <vector>

#include "scenario_steps.h"
#include "shared_scenarios.h"
#include "tmux_session.h"

namespace scenario {

// Starts a command under a shell that notes its exit status (for
// recorded_exit_status) and waits through wine's start and tasknote.exe's
// splash for the list. The shell outlives a Ctrl+C that the terminal sends
// it too: a trap of its own, which unlike an ignored signal its child does
// not inherit.
inline bool start_at_list_under_shell(tmux_session& tmux, const std::vector<std::string>& command)
{
    tmux.write_executable(".run.sh",
        "#!/bin/sh\ntrap : INT\n\"$@\"\necho $? > .status.tmp\nmv .status.tmp .status\n");
    std::vector<std::string> line{"/bin/sh", tmux.path(".run.sh")};
    line.insert(line.end(), command.begin(), command.end());
    return tmux.start(line) && tmux.wait_for_text(bye_label, 30000);
}

inline bool start_exe_at_list(tmux_session& tmux)
{
    return start_at_list_under_shell(tmux, {TASKNOTE_BINARY});
}

inline const program_run wine_run{start_exe_at_list, /* quotes_take_two_columns */ true};

}  // namespace scenario
