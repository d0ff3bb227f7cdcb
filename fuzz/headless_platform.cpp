// The platform under the fuzzers: no console at all. The console layer asks
// platform_is_interactive() only when it is started, which no fuzzer does;
// without an open platform it works on its grid alone and calls nothing
// else here, so every other entry aborts and the fuzzer keeps the input.
#include "console_platform.h"

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void never_called(const char* function)
{
    std::fprintf(stderr, "headless platform: %s called\n", function);
    std::abort();
}

}  // namespace

bool platform_is_interactive()
{
    return false;
}

void platform_open()
{
    never_called("platform_open");
}

void platform_show(screen_grid&)
{
    never_called("platform_show");
}

bool platform_can_show_chinese()
{
    never_called("platform_can_show_chinese");
}

void platform_set_colours(int, int)
{
    never_called("platform_set_colours");
}

int platform_read_keys(key_press*, int)
{
    never_called("platform_read_keys");
}

void platform_sleep(int)
{
    never_called("platform_sleep");
}

void platform_open_web_page(const char*)
{
    never_called("platform_open_web_page");
}

void platform_web_address(const char*, char*, std::size_t)
{
    never_called("platform_web_address");
}

bool platform_message_box(const char*, const char*)
{
    never_called("platform_message_box");
}
