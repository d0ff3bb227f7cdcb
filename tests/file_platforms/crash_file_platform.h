// A test platform behind the file seam that cuts the power, as SQLite's
// crash VFS does: over another platform (the one in use when it is armed),
// it keeps what each file holds as written and as synced, and what each
// folder's entries are as changed and as synced. Every call that changes a
// file or a name, or makes one last, is a step; at the chosen step the
// program stops: that call and every later change do nothing and fail.
//
// After a kill, the disk keeps everything done before the step. After a
// power cut, once the test gives the power back, the disk holds only what
// was synced: a file's writes since its last sync are lost (the first half
// of them reaches the disk, as blocks do in any order, so that a file not
// synced is never whole), and so is a create, rename, link or removal in a
// folder that was not synced after it (a folder made and not synced in its
// parent goes with all it holds).
// Files keep their identity where they were there before, as on a disk.
//
// Names tasknote never touched stay as they are; the folder's lock file is
// not followed (what it holds never matters).
#pragma once

#include "file_platform.h"

enum class cut_kind {
    kill,       // the process dies: what it wrote stays
    power_cut,  // the machine stops: what was not synced is lost
};

// Puts the platform in place over the one in use now. The steps from
// number `at` on (1: the first) never happen; 0: none is stopped, and
// give_power_back() cuts after the last step.
void arm_crash(cut_kind kind, long at);

// The steps since arming, the one that stopped included.
long crash_steps();

// Whether the program was stopped at a step since arming.
bool crash_happened();

// Makes the disk what the cut left (nothing to do after a kill) and puts the
// platform from before arm_crash() back. Every file the program opened must
// be closed by then.
void give_power_back();
