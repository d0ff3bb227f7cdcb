#include "ending_action.h"

namespace {

void (*ending_action)();

}  // namespace

void platform_set_ending_action(void (*action)())
{
    ending_action = action;
}

void run_ending_action()
{
    void (*action)() = ending_action;
    ending_action = nullptr;  // once, even should the action itself end the program
    if (action != nullptr)
        action();
}
