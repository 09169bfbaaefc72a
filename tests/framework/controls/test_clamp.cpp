#include <climits>
#include <gtest/gtest.h>

#include "framework/controls/clamp.h"

TEST(ClampInt, Cases)
{
    struct Case {
        int value, lo, hi, result;
    } cases[] = {
        {5, 0, 10, 5},
        {-1, 0, 10, 0},
        {11, 0, 10, 10},
        {0, 0, 10, 0},
        {10, 0, 10, 10},
        {-5, -1, 1, -1},
        {-1, -1, 1, -1},
        {2, -1, 1, 1},
        {2, 2, 2, 2},
        {INT_MIN, 0, 1, 0},
        {INT_MAX, 0, 7, 7},
        {INT_MIN, INT_MIN, INT_MAX, INT_MIN},
        {INT_MAX, INT_MIN, INT_MAX, INT_MAX},
        {5, 3, 1, 1}, // lo above hi: a value from lo up gets hi
        {0, 3, 1, 3}, // and one below lo gets lo
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClampInt(c.value, c.lo, c.hi), c.result) << c.value << " in " << c.lo << ".." << c.hi;
}
