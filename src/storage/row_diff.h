// The alignment of two sequences of rows, each row given by a hash of its
// cells: a longest common subsequence as Myers' O(ND) algorithm finds it
// (the diff of git and GNU diff), in linear space. Past a cost limit that
// grows with the rows it settles for a long common subsequence instead of
// the longest, so that two files with nothing in common take no quadratic
// time. Hashes that are equal are taken as equal rows; the merge compares
// the rows themselves where it relies on that.
#pragma once

using row_hash = unsigned long long;

// matched[i] is the index in `b` of the row of `a` at index i, or -1 where
// it has no partner. Matches increase in both sequences.
void align_rows(const row_hash* a, int a_rows, const row_hash* b, int b_rows, int* matched);
