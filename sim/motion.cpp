// The turn of one bubble as a small state machine: state 0 glides, state 1 saves the
// square and reverses both steps, states 2..10 try the places around the saved square
// clockwise from west, 11 and above give up.
#include "sim/motion.h"

#include "sim/census.h"
#include "sim/flash.h"
#include "sim/seeding.h"
#include "sim/wrap.h"

namespace sim {

namespace {

constexpr int firstDodgeState = 1;
constexpr int giveUpState = 11;

// Trial offsets of states 2..10 in units of a step: west, west again, then clockwise
// on the screen (y grows downwards), and finally the saved square itself.
struct Offset {
    int x;
    int y;
};
constexpr Offset trialOffsets[] = {
    {-1, 0},   // 2 west (state 1 tries the same place)
    {-1, -1},  // 3 north-west
    {0, -1},   // 4 north
    {+1, -1},  // 5 north-east
    {+1, 0},   // 6 east
    {+1, +1},  // 7 south-east
    {0, +1},   // 8 south
    {-1, +1},  // 9 south-west
    {0, 0},    // 10 back where the trouble was found
};

std::int32_t StepOf(const World& w, int unit) {
    return unit < 0 ? w.negStep : unit > 0 ? w.step : 0;
}

void ShiftX(Bubble& b, std::int32_t by) {
    b.left = WrapAdd(b.left, by);
    b.right = WrapAdd(b.right, by);
}

void ShiftY(Bubble& b, std::int32_t by) {
    b.top = WrapAdd(b.top, by);
    b.bottom = WrapAdd(b.bottom, by);
}

void Glide(World& w, int k) {
    Bubble& b = w.bubbles[k];
    // The edge tests come before the move, so a bubble gliding inside stays inside.
    // Every bounce replaces both runs, whichever axis it came from.
    if (b.xRun > 0) {
        if (b.left <= w.minX) {
            b.xStep = w.step;
            TakeRunLengths(w, k, PickRunLengths(w));
        }
        if (b.right >= w.screenWidth) {
            b.xStep = w.negStep;
            TakeRunLengths(w, k, PickRunLengths(w));
        }
        ShiftX(b, b.xStep);
        b.xRun = WrapSub(b.xRun, 1);
    }
    if (b.yRun > 0) {  // as left by the x part, so a pair drawn there counts
        if (b.top <= w.minY) {
            b.yStep = w.step;
            TakeRunLengths(w, k, PickRunLengths(w));
        }
        if (b.bottom >= w.screenHeight) {
            b.yStep = w.negStep;
            TakeRunLengths(w, k, PickRunLengths(w));
        }
        ShiftY(b, b.yStep);
        b.yRun = WrapSub(b.yRun, 1);
    }
    if (b.xRun == 0 && b.yRun == 0) {
        b.xRun = b.xRunLength;
        b.yRun = b.yRunLength;
    }
}

// The memo carries which way the step pointed, so that the reversal reads the old
// step before writing the new one.
void Reverse(World& w, std::int32_t& dirStep, std::int32_t& memo) {
    if (dirStep == w.step) {
        memo = 1;
    } else if (dirStep == w.negStep) {
        memo = 2;
    }
    if (memo == 1) {
        dirStep = w.negStep;
    } else if (memo == 2) {
        dirStep = w.step;
    }
    memo = 0;
}

// Takes the saved square moved by one of the trial offsets.
void TryAround(World& w, int k, Offset offset) {
    Bubble& b = w.bubbles[k];
    b.left = w.savedRect.left;
    b.top = w.savedRect.top;
    b.right = w.savedRect.right;
    b.bottom = w.savedRect.bottom;
    ShiftX(b, StepOf(w, offset.x));
    ShiftY(b, StepOf(w, offset.y));
}

void SaveAndReverse(World& w, int k) {
    Bubble& b = w.bubbles[k];
    w.savedRect = Rect{b.left, b.top, b.right, b.bottom};
    Reverse(w, b.xStep, w.xDirMemo);
    Reverse(w, b.yStep, w.yDirMemo);
}

void ApplyState(World& w, int k, int state) {
    if (state == 0) {
        Glide(w, k);
    } else if (state == firstDodgeState) {
        SaveAndReverse(w, k);
        TryAround(w, k, trialOffsets[0]);
    } else if (state < giveUpState) {
        TryAround(w, k, trialOffsets[state - 2]);
    }
    // giveUpState and above: nothing moves.
}

}  // namespace

bool IsOutside(const World& w, int k) {
    const Bubble& b = w.bubbles[k];
    return b.bottom > w.screenHeight || b.top < w.minY || b.right > w.screenWidth || b.left < w.minX;
}

void MoveBubble(World& w, int k) {
    CountOverlaps(w, k);
    for (;;) {
        // Only on the first pass can the census have moved the count past previousOverlap;
        // then a bubble both touching and outside starts in state 1, not 2.
        if (w.overlapCount == w.previousOverlap && IsOutside(w, k)) {
            ++w.overlapCount;
        }
        w.previousOverlap = w.overlapCount;
        ApplyState(w, k, w.overlapCount);
        CountOverlaps(w, k);
        const bool touched = w.overlapCount - w.previousOverlap == 1;
        if (!touched && !IsOutside(w, k)) {
            return;
        }
        if (w.overlapCount >= giveUpState) {
            return;
        }
        w.previousOverlap = w.overlapCount;
    }
}

void MoveBubbles(World& w) {
    for (int k = 0; k < slotCount; ++k) {
        if (w.spawnedCount == k) {
            break;
        }
        MoveBubble(w, k);
        FinishMove(w, k);
        w.overlapCount = 0;
        w.previousOverlap = 0;
    }
}

}  // namespace sim
