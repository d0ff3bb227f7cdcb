// The desktop's opener: started with the address as one argument where
// there is a display, never where there is none, and never left a zombie.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>

#include "polling.h"
#include "web_opener.h"

namespace {

class WebOpener : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"PATH", "DISPLAY", "WAYLAND_DISPLAY"}) {
            const char* value = std::getenv(name);
            // Unset and empty are kept apart by was_set, so TearDown does not leave an empty
            // variable where there was none.
            saved.push_back({name, value ? value : "", value != nullptr});
        }
        // mkdtemp writes the chosen name over the X's, so this must be a writable array.
        char pattern[] = "/tmp/tasknote-opener-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory = pattern;
        // The opener notes its arguments and where its input comes from.
        std::string script = "#!/bin/sh\n"
                             "{ echo \"$#\"; echo \"$1\"; readlink /proc/$$/fd/0; } > '"
            + directory + "/opened.tmp'\nmv '" + directory + "/opened.tmp' '" + directory
            + "/opened.txt'\n";
        // The temporary stream closes at the end of this statement, so the script is complete
        // before it is run.
        std::ofstream(directory + "/xdg-open") << script;
        chmod((directory + "/xdg-open").c_str(), 0755);
        // The system directories stay on PATH because the script itself needs readlink and mv.
        setenv("PATH", (directory + ":/usr/bin:/bin").c_str(), 1);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
    }

    void TearDown() override
    {
        for (const saved_variable& each : saved) {
            if (each.was_set)
                setenv(each.name, each.value.c_str(), 1);
            else
                unsetenv(each.name);
        }
        std::filesystem::remove_all(directory);
    }

    bool wait_until(bool (*condition)(const std::string&))
    {
        return poll_until([&] { return condition(directory); }, 10000);
    }

    // Three lines: the number of arguments, the first argument and the target of the opener's
    // standard input.
    std::string report()
    {
        std::ifstream file(directory + "/opened.txt");
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    struct saved_variable {
        const char* name;
        std::string value;
        bool was_set;
    };
    std::vector<saved_variable> saved;
    std::string directory;
};

// The script writes opened.tmp and then renames it, so once opened.txt exists the report is whole.
bool opened(const std::string& directory)
{
    return std::filesystem::exists(directory + "/opened.txt");
}

// No child of this process is left, not even a zombie (looked at without
// collecting anything).
bool no_children(const std::string&)
{
    web_opener_reap();
    siginfo_t info = {};
    // WNOWAIT leaves an exited child uncollected, and a running child makes waitid return 0. Only
    // ECHILD means that there are no children at all.
    return waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == -1 && errno == ECHILD;
}

TEST_F(WebOpener, OpensTheAddressAsOneArgumentAndLeavesNoZombie)
{
    setenv("DISPLAY", ":99", 1);
    // A shell would split this at the blank and act on the ;, &, quote and $( ), so it arrives
    // unchanged as one argument only if no shell reads it.
    const char address[] = "https://example.org/a b;c&d'e $(x)";
    ASSERT_TRUE(web_opener_start(address));
    ASSERT_TRUE(wait_until(opened));
    EXPECT_EQ(report(), std::string("1\n") + address + "\n/dev/null\n");
    EXPECT_TRUE(wait_until(no_children));
}

TEST_F(WebOpener, AWaylandDisplayIsADisplayToo)
{
    setenv("WAYLAND_DISPLAY", "wayland-0", 1);
    ASSERT_TRUE(web_opener_start("https://example.org/"));
    ASSERT_TRUE(wait_until(opened));
    EXPECT_TRUE(wait_until(no_children));
}

TEST_F(WebOpener, NothingStartsWithoutADisplayOrWithoutAnOpener)
{
    EXPECT_FALSE(web_opener_start("https://example.org/"));
    // A DISPLAY that is set but empty counts as no display.
    setenv("DISPLAY", "", 1);
    EXPECT_FALSE(web_opener_start("https://example.org/"));

    setenv("DISPLAY", ":99", 1);
    std::filesystem::remove(directory + "/xdg-open");
    // PATH is narrowed to the directory just emptied, so that an xdg-open installed on the system
    // is not found instead.
    setenv("PATH", directory.c_str(), 1);
    EXPECT_FALSE(web_opener_start("https://example.org/"));
    // Checked at once, without polling: a start that failed must leave no child behind when it
    // returns.
    EXPECT_TRUE(no_children(directory));
    EXPECT_FALSE(opened(directory));
}

}  // namespace
