// The trace tool run as a process of its own beside the test, and its last line read back as
// the numbers it prints, so that a window's world can be held against it field by field.
#pragma once

#include <windows.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "sim/world.h"

#ifndef PLOVATKY_TRACE_FILE
#error "PLOVATKY_TRACE_FILE must name the built trace tool"
#endif

namespace app_test {

// The world values a trace line carries, in the order it prints them: tick, spawnedCount,
// spawnProgress, colourTicks, stuckCount, randState, then the 14 fields of every slot.
constexpr int traceCounterCount = 6;
constexpr int traceSlotFieldCount = 14;
constexpr int traceNumberCount = traceCounterCount + sim::slotCount * traceSlotFieldCount;
using TraceNumbers = std::array<long long, traceNumberCount>;

inline const char* const traceCounterNames[traceCounterCount] = {
    "tick", "spawnedCount", "spawnProgress", "colourTicks", "stuckCount", "randState"};
inline const char* const traceSlotFieldNames[traceSlotFieldCount] = {
    "left", "top", "right", "bottom", "xStep", "yStep", "xRun",
    "yRun", "xRunLength", "yRunLength", "colour", "flashSavedColour", "flashCountdown", "lastOverlap"};

// The same values taken from a world of ours after the given number of steps.
inline TraceNumbers WorldNumbers(const sim::World& w, long long tick) {
    TraceNumbers n{};
    int i = 0;
    for (long long v : {tick, static_cast<long long>(w.spawnedCount), static_cast<long long>(w.spawnProgress),
                        static_cast<long long>(w.colourTicks), static_cast<long long>(w.stuckCount),
                        static_cast<long long>(w.randState)}) {
        n[i++] = v;
    }
    for (const sim::Bubble& b : w.bubbles) {
        for (long long v : {b.left, b.top, b.right, b.bottom, b.xStep, b.yStep, b.xRun, b.yRun, b.xRunLength,
                            b.yRunLength}) {
            n[i++] = v;
        }
        n[i++] = b.colour;
        n[i++] = b.flashSavedColour;
        n[i++] = b.flashCountdown;
        n[i++] = b.lastOverlap;
    }
    return n;
}

// Every integer of a line in order; the keys of a trace line hold no digits. False when the
// line does not hold exactly the numbers of one trace line.
inline bool ParseTraceLine(const std::string& line, TraceNumbers& numbers) {
    int count = 0;
    std::size_t at = 0;
    while (at < line.size()) {
        const bool negative = line[at] == '-';
        if (!std::isdigit(static_cast<unsigned char>(line[negative ? at + 1 : at]))) {
            ++at;
            continue;
        }
        char* end = nullptr;
        const long long value = std::strtoll(line.c_str() + at, &end, 10);
        if (count == traceNumberCount) return false;
        numbers[count++] = value;
        at = static_cast<std::size_t>(end - line.c_str());
    }
    return count == traceNumberCount;
}

struct TraceResult {
    DWORD exitCode = 0xFFFFFFFFu;
    std::string output;  // its stdout and stderr together
};

// Runs the trace tool with the arguments and collects what it prints, within a deadline.
inline TraceResult RunTraceTool(const std::string& arguments) {
    TraceResult result;
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) {
        ADD_FAILURE() << "no pipe for the trace";
        return result;
    }
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    std::string commandLine = std::string("\"") + PLOVATKY_TRACE_FILE + "\" " + arguments;
    PROCESS_INFORMATION process = {};
    const BOOL started = CreateProcessA(PLOVATKY_TRACE_FILE, commandLine.data(), nullptr, nullptr, TRUE,
                                        CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process);
    CloseHandle(writeEnd);
    if (!started) {
        ADD_FAILURE() << "cannot start " << PLOVATKY_TRACE_FILE << ": error " << GetLastError();
        CloseHandle(readEnd);
        return result;
    }
    // Polled, so that a tool that hangs fails the test instead of holding it.
    const ULONGLONG deadline = GetTickCount64() + 60000;
    bool exited = false;
    for (;;) {
        DWORD waiting = 0;
        const BOOL open = PeekNamedPipe(readEnd, nullptr, 0, nullptr, &waiting, nullptr);
        if (open && waiting > 0) {
            std::string chunk(waiting, '\0');
            DWORD got = 0;
            if (ReadFile(readEnd, chunk.data(), waiting, &got, nullptr)) result.output.append(chunk, 0, got);
            continue;
        }
        // Everything written before the exit is in the pipe by now: one more look drains it.
        if (!open || exited) break;
        exited = WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0;
        if (exited) continue;
        if (GetTickCount64() > deadline) {
            ADD_FAILURE() << "the trace did not finish: " << arguments;
            TerminateProcess(process.hProcess, 1);
            break;
        }
        Sleep(5);
    }
    WaitForSingleObject(process.hProcess, 10000);
    GetExitCodeProcess(process.hProcess, &result.exitCode);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    CloseHandle(readEnd);
    return result;
}

// The trace of a full-screen world of the given size and settings after ticks steps.
struct TraceRequest {
    std::int32_t width, height, count, diameter, flash;
    std::uint32_t seed, monitor;
    long long ticks;
};

inline std::string TraceArguments(const TraceRequest& r) {
    return "--width " + std::to_string(r.width) + " --height " + std::to_string(r.height) + " --count " +
           std::to_string(r.count) + " --diameter " + std::to_string(r.diameter) + " --flash " +
           std::to_string(r.flash) + " --seed " + std::to_string(r.seed) + " --monitor " +
           std::to_string(r.monitor) + " --ticks " + std::to_string(r.ticks) + " --quiet";
}

// Holds a world against the trace of the same start, number by number, naming what differs.
inline void ExpectWorldMatchesTrace(const sim::World& w, const TraceRequest& request) {
    const std::string arguments = TraceArguments(request);
    SCOPED_TRACE("plovatky-trace " + arguments);
    const TraceResult run = RunTraceTool(arguments);
    ASSERT_EQ(run.exitCode, 0u) << run.output;
    ASSERT_FALSE(run.output.empty());
    ASSERT_EQ(run.output.back(), '\n') << "one whole line";
    ASSERT_EQ(run.output.find('\n'), run.output.size() - 1) << "one line only: " << run.output;
    TraceNumbers traced{};
    ASSERT_TRUE(ParseTraceLine(run.output, traced)) << run.output;
    const TraceNumbers ours = WorldNumbers(w, request.ticks);
    for (int i = 0; i < traceNumberCount; ++i) {
        if (i < traceCounterCount) {
            EXPECT_EQ(ours[i], traced[i]) << traceCounterNames[i];
        } else {
            const int slot = (i - traceCounterCount) / traceSlotFieldCount;
            const int field = (i - traceCounterCount) % traceSlotFieldCount;
            EXPECT_EQ(ours[i], traced[i]) << "slot " << slot << " " << traceSlotFieldNames[field];
        }
    }
}

}  // namespace app_test
