// bash's completion of tasknote (share/bash-completion/tasknote), run as
// bash runs it, through a script that sets the words as bash would and calls
// the completion function: options, the values of --format, --encoding and
// --set's field, folders, and the documents of the notebook of the folder
// -C names, from the GBK of its list.txt.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "option_runs.h"
#include "scratch_folder.h"
#include "tmux_session.h"

namespace {

struct completion_case {
    std::vector<std::string> words;  // the last one is being completed
    std::string offered;             // COMPREPLY, each in brackets
};

TEST(Completion, OptionsValuesFoldersAndTheNotebooksDocuments)
{
    if (!program_installed("bash"))
        GTEST_SKIP() << "bash is not installed";
    scratch_folder folder;
    std::filesystem::create_directories(folder.path("tasks/sub"));
    folder.write_file("tasks/list.txt", to_gbk("3\r\nwork\r\n家务\r\nwriting\r\n"));
    const completion_case cases[] = {
        {{"tasknote", "--vers"}, "[--version ]"},
        {{"tasknote", "--fo"}, "[--format=]"},
        {{"tasknote", "--format", "=", "t"}, "[text][tsv]"},
        {{"tasknote", "--print", "--format", "j"}, "[json]"},
        {{"tasknote", "--encoding", "=", ""}, "[utf-8][gbk]"},
        {{"tasknote", "-C", "tasks", "--add", "w"}, "[work][writing]"},
        {{"tasknote", "--notebook", "=", "tasks", "--set", ""}, "[work][家务][writing]"},
        {{"tasknote", "-Ctasks", "--set", "work", "1", "d"}, "[description]"},
        {{"tasknote", "-C", "tasks", "--add", "work", ""}, "[]"},
        {{"tasknote", "-C", "tasks", "--find", ""}, "[]"},
        {{"tasknote", "-C", "tasks", "--find", "milk", "家"}, "[家务]"},
        {{"tasknote", "-C", "ta"}, "[tasks]"},
        {{"tasknote", "-C", "tasks", "-C", "sub", "--delete", ""}, "[]"},
    };
    std::string script = "source '" COMPLETION_SCRIPT "'\n"
                         "offer() { COMP_WORDS=(\"$@\"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1));\n"
                         "  COMPREPLY=(); _tasknote; printf '[%s]' \"${COMPREPLY[@]}\"; echo; }\n";
    for (const completion_case& c : cases) {
        script += "offer";
        for (const std::string& word : c.words)
            script += " '" + word + "'";
        script += "\n";
    }
    std::string tasknote_folder = std::filesystem::path(TASKNOTE_BINARY).parent_path().string();
    option_run completed = run_with_options({"/bin/bash", "-c", script}, {}, folder.directory(),
        {"PATH=" + tasknote_folder + ":/usr/bin:/bin"});
    ASSERT_EQ(completed.status, 0) << completed.err;
    std::string expected;
    for (const completion_case& c : cases)
        expected += (c.offered == "[]" ? std::string("[]") : c.offered) + "\n";
    EXPECT_EQ(completed.out, expected) << completed.err;
}

}  // namespace
