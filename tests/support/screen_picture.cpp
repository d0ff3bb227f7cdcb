/*
 * Turns a picture into rows, polls the terminal until its rows equal them, and reports the rows
 * that differ if time runs out. Rows are compared as whole strings, so colours and the cursor play
 * no part.
 */
#include "screen_picture.h"

#include <gtest/gtest.h>

#include "polling.h"

std::vector<std::string> picture_rows(const std::string& picture)
{
    std::string text = picture;
    // Just one newline goes from each end, so a further one counts as a blank row: "\na\n\n" gives
    // "a" and "".
    if (!text.empty() && text.front() == '\n')
        text.erase(0, 1);
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    std::vector<std::string> rows;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find('\n', start);
        std::string row = text.substr(start, end == std::string::npos ? end : end - start);
        // In a row of blanks nothing is found, and npos + 1 wraps to 0, which erases the whole
        // row.
        row.erase(row.find_last_not_of(' ') + 1);
        rows.push_back(row);
        if (end == std::string::npos)
            return rows;
        start = end + 1;
    }
}

std::string screen_difference(
    const std::vector<std::string>& expected, const std::vector<std::string>& shown)
{
    std::string difference;
    std::size_t rows = std::max(expected.size(), shown.size());
    for (std::size_t row = 0; row < rows; row++) {
        std::string want = row < expected.size() ? expected[row] : "(no row)";
        std::string have = row < shown.size() ? shown[row] : "(no row)";
        if (want == have)
            continue;
        difference += "row " + std::to_string(row) + ":\n  picture: |" + want + "|\n  screen:  |"
            + have + "|\n";
    }
    return difference;
}

bool wait_for_screen(tmux_session& tmux, const std::string& picture, int timeout_ms)
{
    std::vector<std::string> expected = picture_rows(picture);
    // A picture with the wrong number of rows fails at once instead of using up the timeout.
    if (static_cast<int>(expected.size()) != tmux.height()) {
        ADD_FAILURE() << "the picture has " << expected.size() << " rows, the screen "
                      << tmux.height();
        return false;
    }
    std::vector<std::string> shown;
    // Each poll stores its screen in `shown`, so the report below describes the last screen
    // compared, not a newer one.
    if (poll_until([&] { return (shown = tmux.screen()) == expected; }, timeout_ms))
        return true;
    ADD_FAILURE() << "after " << timeout_ms << " ms the screen still differs from the picture in "
                  << "these rows (between the bars):\n"
                  << screen_difference(expected, shown);
    return false;
}
