#pragma once

#include <gtest/gtest.h>

#include "tests/sim_board.h"

// A test that needs the simulated board to answer inside the exchanges'
// windows (2 ms for the identify answer) is skipped where the board's thread
// could not take real-time priority: on a busy machine such a board answers
// late now and then, and the test would fail for no fault of the program.
// Tests that need no answer in time run either way.
inline constexpr char kBoardWithoutRealTime[] =
    "the simulated board's thread has no real-time priority here, so on a busy machine it may "
    "answer after the exchanges' windows; run the tests as root, or allow real-time priority "
    "(ulimit -r, an rtprio limit in limits.conf), to run this test";

#define SKIP_UNLESS_PROMPT(board) \
    if (!(board).RealTime()) GTEST_SKIP() << kBoardWithoutRealTime
