// What the document and the list code remember of their files between
// calls, forgotten together by forget_files().
#pragma once

void forget_document();
void forget_list();
