// What the document and the list code remember of their files between
// calls, forgotten together by forget_files().
#pragma once

#include "file_reader.h"

void forget_document();
void forget_list();

// Where the row or entry a reading hands out now ends in its file.
extern long long handed_row_end;
// What the last reading for the command line took from its file, where
// reading_content_wanted asked for it (a merge replaces a file only while
// it holds that).
extern file_fingerprint last_reading_content;
extern bool reading_content_wanted;
