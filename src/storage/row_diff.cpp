// Myers' divide and conquer: the middle snake of a box of the edit graph
// splits it in two, each solved in turn; the matches are the common rows
// stripped from the ends of each box. The boxes wait on a stack of their
// own rather than on the call stack.
#include "row_diff.h"

namespace {

// The furthest-reaching paths of the current box, forward and backward,
// each indexed by its diagonal less the box's middle diagonal.
constexpr int most_cost = 4096;
constexpr int diagonal_room = 2 * most_cost + 8;
int forward_reach[diagonal_room];
int backward_reach[diagonal_room];

struct box {
    int a_from, a_to, b_from, b_to;
};

constexpr int most_waiting = 1 << 14;
box waiting[most_waiting];

struct split_point {
    int a, b;
};

// The cost (edits) past which a split settles for the best point found.
int cost_limit(int rows)
{
    int root = 1;
    while (root * root < rows)
        root++;
    if (root < 1024)
        return 1024;
    return root < most_cost ? root : most_cost;
}

struct reaches {
    const row_hash* a;
    const row_hash* b;
    box at;
    int forward_middle, backward_middle;
};

int& forward_at(const reaches& r, int diagonal)
{
    return forward_reach[diagonal - r.forward_middle + most_cost + 4];
}

int& backward_at(const reaches& r, int diagonal)
{
    return backward_reach[diagonal - r.backward_middle + most_cost + 4];
}

// After the cost limit's edits without the paths meeting: the point furthest from
// the corner it was reached from, forward or backward.
split_point best_reached(const reaches& r, int fmin, int fmax, int bmin, int bmax)
{
    const box& at = r.at;
    int forward_best = -1, forward_a = 0;
    for (int d = fmax; d >= fmin; d -= 2) {
        int x = forward_at(r, d) < at.a_to ? forward_at(r, d) : at.a_to;
        int y = x - d;
        if (y > at.b_to) {
            x = at.b_to + d;
            y = at.b_to;
        }
        if (x + y > forward_best) {
            forward_best = x + y;
            forward_a = x;
        }
    }
    int backward_best = 0x7fffffff, backward_a = 0;
    for (int d = bmax; d >= bmin; d -= 2) {
        int x = backward_at(r, d) > at.a_from ? backward_at(r, d) : at.a_from;
        int y = x - d;
        if (y < at.b_from) {
            x = at.b_from + d;
            y = at.b_from;
        }
        if (x + y < backward_best) {
            backward_best = x + y;
            backward_a = x;
        }
    }
    if ((at.a_to + at.b_to) - backward_best < forward_best - (at.a_from + at.b_from))
        return split_point{forward_a, forward_best - forward_a};
    return split_point{backward_a, backward_best - backward_a};
}

// The box's ends differ and neither side is empty.
split_point middle_snake(const row_hash* a, const row_hash* b, const box& at)
{
    reaches r{a, b, at, at.a_from - at.b_from, at.a_to - at.b_to};
    const int lowest = at.a_from - at.b_to;
    const int highest = at.a_to - at.b_from;
    const bool odd = ((r.forward_middle - r.backward_middle) & 1) != 0;
    const int limit = cost_limit((at.a_to - at.a_from) + (at.b_to - at.b_from));
    int fmin = r.forward_middle, fmax = r.forward_middle;
    int bmin = r.backward_middle, bmax = r.backward_middle;
    forward_at(r, r.forward_middle) = at.a_from;
    backward_at(r, r.backward_middle) = at.a_to;
    for (int cost = 1;; cost++) {
        if (fmin > lowest)
            forward_at(r, --fmin - 1) = -1;
        else
            ++fmin;
        if (fmax < highest)
            forward_at(r, ++fmax + 1) = -1;
        else
            --fmax;
        for (int d = fmax; d >= fmin; d -= 2) {
            int x = forward_at(r, d - 1) >= forward_at(r, d + 1) ? forward_at(r, d - 1) + 1
                                                                 : forward_at(r, d + 1);
            int y = x - d;
            while (x < at.a_to && y < at.b_to && a[x] == b[y]) {
                x++;
                y++;
            }
            forward_at(r, d) = x;
            if (odd && bmin <= d && d <= bmax && backward_at(r, d) <= x)
                return split_point{x, y};
        }
        if (bmin > lowest)
            backward_at(r, --bmin - 1) = 0x7fffffff;
        else
            ++bmin;
        if (bmax < highest)
            backward_at(r, ++bmax + 1) = 0x7fffffff;
        else
            --bmax;
        for (int d = bmax; d >= bmin; d -= 2) {
            int x = backward_at(r, d - 1) < backward_at(r, d + 1) ? backward_at(r, d - 1)
                                                                  : backward_at(r, d + 1) - 1;
            int y = x - d;
            while (x > at.a_from && y > at.b_from && a[x - 1] == b[y - 1]) {
                x--;
                y--;
            }
            backward_at(r, d) = x;
            if (!odd && fmin <= d && d <= fmax && x <= forward_at(r, d))
                return split_point{x, y};
        }
        if (cost >= limit)
            return best_reached(r, fmin, fmax, bmin, bmax);
    }
}

// A split that leaves a part as large as the box would never end.
bool splits(const box& at, split_point point)
{
    bool at_start = point.a == at.a_from && point.b == at.b_from;
    bool at_end = point.a == at.a_to && point.b == at.b_to;
    return !at_start && !at_end && point.a >= at.a_from && point.a <= at.a_to
        && point.b >= at.b_from && point.b <= at.b_to;
}

}  // namespace

void align_rows(const row_hash* a, int a_rows, const row_hash* b, int b_rows, int* matched)
{
    for (int i = 0; i < a_rows; i++)
        matched[i] = -1;
    int count = 0;
    waiting[count++] = box{0, a_rows, 0, b_rows};
    while (count > 0) {
        box at = waiting[--count];
        while (at.a_from < at.a_to && at.b_from < at.b_to && a[at.a_from] == b[at.b_from])
            matched[at.a_from++] = at.b_from++;
        while (at.a_from < at.a_to && at.b_from < at.b_to && a[at.a_to - 1] == b[at.b_to - 1])
            matched[--at.a_to] = --at.b_to;
        if (at.a_from == at.a_to || at.b_from == at.b_to)
            continue;
        split_point point = middle_snake(a, b, at);
        // Too deep a stack, or a split that would not end: the box's rows
        // stay unmatched, which loses nothing, only alignment.
        if (count + 2 > most_waiting || !splits(at, point))
            continue;
        waiting[count++] = box{point.a, at.a_to, point.b, at.b_to};
        waiting[count++] = box{at.a_from, point.a, at.b_from, point.b};
    }
}
