// A key label of a screen: fixed text at a row of the label column.
#pragma once

struct screen_label {
    int row;
    const char* text;
};
