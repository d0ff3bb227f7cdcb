// Full repaints of the editor showing documents of their own, in a run of
// tasknote apart from the one that types and chooses a theme (a document
// of theme 0 keeps the colours of the one before): a table of 20 short rows,
// and 99 rows whose every cell is full, Chinese among them (20 on screen).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "screen_traffic.h"

struct document_repaints {
    traffic_figure twenty_rows{"full repaint, 20-row table (resize back)"};
    traffic_figure full_rows{"full repaint, 99 full rows (resize back)"};
};

// `record`: where --record writes every step, or null.
void measure_document_repaints(const std::string& binary, FILE* record, document_repaints& figures,
    std::vector<std::string>& failures);
