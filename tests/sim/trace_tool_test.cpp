// plovatky-trace run as a process: its lines, the tick selection, and bad input.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "sim/random.h"
#include "sim/seeding.h"
#include "sim/step.h"
#include "sim/world.h"
#include "sim_fixtures.h"

#ifndef PLOVATKY_TRACE_PATH
#error "PLOVATKY_TRACE_PATH must name the built tool"
#endif

namespace {

// Each test starts the built tool through RunTrace, which collects its exit status, standard
// output and standard error. Field and SlotFields then cut single values out of the JSON lines by
// plain text search, so they rely on the compact layout that the first test pins down. The results
// are compared with a world stepped inside the test process, with a second run of the tool, or
// with fixed expectations.
struct TraceRun {
    // Stays -1 when the tool could not be started or did not exit normally, so it cannot pass for
    // a real exit code.
    int status = -1;
    std::vector<std::string> out;  // stdout lines
    std::string err;                // stderr as it came
    // The unsplit bytes, so comparing two runs also covers line ends.
    std::string rawOut;
};

// A file that cannot be opened reads as an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the tool with the arguments (already quoted for the shell).
TraceRun RunTrace(const std::string& args) {
    // Must be a writable array: mkstemp replaces the X's in place, and the later steps use the
    // resulting name. The descriptor is closed at once because the shell opens the file by that
    // name.
    char errPath[] = "/tmp/plovatky-trace-err-XXXXXX";
    const int fd = mkstemp(errPath);
    EXPECT_GE(fd, 0);
    close(fd);
    // popen gives only one pipe, so standard error goes to the file. The arguments stay unquoted
    // here so that the shell splits them and handles their own quotes.
    const std::string command = std::string("'") + PLOVATKY_TRACE_PATH + "' " + args + " 2>'" + errPath + "'";
    TraceRun run;
    FILE* pipe = popen(command.c_str(), "r");
    EXPECT_NE(pipe, nullptr);
    if (pipe != nullptr) {
        char chunk[65536];
        std::size_t n;
        // The pipe is drained to its end before pclose; a tool with much to print would otherwise
        // block or be cut off.
        while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0) {
            run.rawOut.append(chunk, n);
        }
        const int status = pclose(pipe);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Read only after pclose has waited for the tool, when its error output is complete.
    run.err = ReadFile(errPath);
    std::remove(errPath);
    std::istringstream lines(run.rawOut);
    // getline drops the line end and yields no extra empty line after the last one, so out.size()
    // is the number of lines printed.
    for (std::string line; std::getline(lines, line);) {
        run.out.push_back(line);
    }
    return run;
}

// Returns the text of the first value under the key, up to a comma or closing bracket, so it suits
// plain numbers and not arrays. The quotes in the tag keep a key from matching inside a longer
// one. The fallback text can never equal a number.
std::string Field(const std::string& line, const std::string& key) {
    const std::string tag = "\"" + key + "\":";
    const std::size_t at = line.find(tag);
    if (at == std::string::npos) {
        return "<missing>";
    }
    const std::size_t from = at + tag.size();
    return line.substr(from, line.find_first_of(",]}", from) - from);
}

// The 11 is the length of the searched text, which leaves the position on the first slot's own
// bracket. Each pass moves to the next slot's bracket, two characters into the separator. The slot
// must exist in the line, since a failed search is not caught. In the result, 0 to 3 are left,
// top, right and bottom, and 10 is the colour.
std::vector<long long> SlotFields(const std::string& line, int slot) {
    std::size_t at = line.find("\"bubbles\":[") + 11;
    for (int k = 0; k < slot; ++k) {
        at = line.find("],[", at) + 2;
    }
    std::vector<long long> values;
    std::istringstream s(line.substr(at + 1, line.find(']', at) - at - 1));
    for (std::string v; std::getline(s, v, ',');) {
        values.push_back(std::stoll(v));
    }
    return values;
}

TEST(TraceTool, DefaultFirstLine) {
    const TraceRun run = RunTrace("");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    ASSERT_EQ(run.out.size(), 101u);  // ticks 0..100
    const std::string& first = run.out[0];
    const std::string prefix =
        "{\"tick\":0,\"spawnedCount\":0,\"spawnProgress\":0,\"colourTicks\":0,\"stuckCount\":0,\"randState\":";
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(first.rfind(prefix, 0), 0u) << first.substr(0, 200);
    EXPECT_NE(first.find(",\"bubbles\":[[0,1000,0,1000,1,1,1,10,1,10,12271620,0,0,0],"), std::string::npos);
    EXPECT_EQ(first.substr(first.size() - 3), "]]}");
    EXPECT_EQ(first.find(' '), std::string::npos);

    // The same set-up in this process gives the same state.
    sim::World w = simtest::RunningWorld({});
    EXPECT_EQ(Field(first, "randState"), std::to_string(w.randState));
    for (int k = 0; k < sim::slotCount; ++k) {
        const std::vector<long long> v = SlotFields(first, k);
        ASSERT_EQ(v.size(), 14u) << k;
        EXPECT_EQ(v[10], static_cast<long long>(w.bubbles[k].colour)) << k;
    }
    for (int t = 1; t <= 100; ++t) {
        sim::StepWorld(w);
        ASSERT_EQ(Field(run.out[t], "tick"), std::to_string(t));
    }
    EXPECT_EQ(Field(run.out[100], "randState"), std::to_string(w.randState));
    EXPECT_EQ(Field(run.out[100], "spawnedCount"), std::to_string(w.spawnedCount));
    EXPECT_EQ(SlotFields(run.out[100], 0)[0], w.bubbles[0].left);
    EXPECT_EQ(SlotFields(run.out[100], 0)[1], w.bubbles[0].top);
}

// The final tick is printed even when it is no multiple of the interval: 25 ticks by tens give 0,
// 10, 20 and 25. Comparing whole lists also catches a final multiple printed twice.
TEST(TraceTool, TickSelection) {
    struct Case {
        const char* name;
        const char* args;
        std::vector<std::string> ticks;
    };
    const Case cases[] = {
        {"every 10 of 25", "--every 10 --ticks 25", {"0", "10", "20", "25"}},
        {"every 5 of 10 ends on a multiple", "--every 5 --ticks 10", {"0", "5", "10"}},
        {"quiet", "--quiet --ticks 37", {"37"}},
        {"quiet with no ticks", "--quiet --ticks 0", {"0"}},
        {"no ticks", "--ticks 0", {"0"}},
        {"every beyond the end", "--every 1000 --ticks 3", {"0", "3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TraceRun run = RunTrace(c.args);
        ASSERT_EQ(run.status, 0) << run.err;
        std::vector<std::string> ticks;
        for (const std::string& line : run.out) {
            ticks.push_back(Field(line, "tick"));
        }
        EXPECT_EQ(ticks, c.ticks);
    }
}

// Leaving out lines must not alter the simulation, so both runs have to end in the same state.
TEST(TraceTool, QuietLineEqualsTheFullRunsLastLine) {
    const TraceRun full = RunTrace("--ticks 300 --count 5 --flash 3 --seed 77 --width 200 --height 150 --diameter 12");
    const TraceRun quiet = RunTrace("--quiet --ticks 300 --count 5 --flash 3 --seed 77 --width 200 --height 150 --diameter 12");
    ASSERT_EQ(full.out.size(), 301u);
    ASSERT_EQ(quiet.out.size(), 1u);
    EXPECT_EQ(quiet.out[0], full.out.back());
}

TEST(TraceTool, RepeatedOptionsLastWins) {
    const TraceRun plain = RunTrace("--ticks 20 --seed 9");
    // The overridden values all differ from the final ones; width ends at 1024, the default that
    // the plain run uses.
    const TraceRun repeated = RunTrace("--ticks 3 --seed 5 --width 7 --width 1024 --ticks 20 --seed 9");
    ASSERT_EQ(repeated.status, 0) << repeated.err;
    EXPECT_EQ(repeated.rawOut, plain.rawOut);
}

TEST(TraceTool, PreviewIgnoresFieldAndDiameter) {
    const TraceRun a = RunTrace("--preview --ticks 200 --diameter 99 --width 5 --height 5");
    const TraceRun b = RunTrace("--preview --ticks 200");
    ASSERT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(a.rawOut, b.rawOut);
    const std::vector<long long> slot0 = SlotFields(a.out[1], 0);
    EXPECT_EQ(slot0[2] - slot0[0], 10);
    EXPECT_EQ(slot0[3] - slot0[1], 10);
    // The preview field keeps slot 0 within 150 x 110 (give or take a pixel after a give-up).
    for (std::size_t t = 1; t < a.out.size(); ++t) {
        const std::vector<long long> v = SlotFields(a.out[t], 0);
        ASSERT_LE(v[2], 151);
        ASSERT_LE(v[3], 111);
    }
    // Count and flash still apply.
    const TraceRun few = RunTrace("--preview --quiet --ticks 400 --count 2");
    EXPECT_EQ(Field(few.out[0], "spawnedCount"), "2");
}

TEST(TraceTool, BadInput) {
    struct Case {
        const char* args;
        const char* named;  // the option the message must name
    };
    // The numeric rows sit just past the type limits: 2147483648 is one above the signed 32-bit
    // maximum and 4294967296 one above the unsigned. The --help row shows that help does not hide
    // a later error.
    const Case cases[] = {
        {"--bogus", "--bogus"},
        {"stray", "stray"},
        {"--ticks 5 stray", "stray"},
        {"--width", "--width"},
        {"--width abc", "--width"},
        {"--height 12ab", "--height"},
        {"--count ''", "--count"},
        {"--diameter ' 5'", "--diameter"},
        {"--flash 2147483648", "--flash"},
        {"--width -2147483649", "--width"},
        {"--seed -1", "--seed"},
        {"--seed 4294967296", "--seed"},
        {"--ticks -1", "--ticks"},
        {"--ticks 1.5", "--ticks"},
        {"--every 0", "--every"},
        {"--every -3", "--every"},
        {"--width=5", "--width=5"},
        {"--quiet --ticks 10 --every", "--every"},
        {"--help --bogus", "--bogus"},
        {"--count $'7\\nx'", "--count"},
        {"--flashes 2147483648", "--flashes"},
        {"--flashes", "--flashes"},
        {"--flashes ''", "--flashes"},
        {"-flashes 3", "-flashes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // The leading tick count keeps a wrongly accepted row short, and a row with its own
        // --ticks overrides it.
        const TraceRun run = RunTrace(std::string("--ticks 1 ") + c.args);
        EXPECT_EQ(run.status, 2);
        // Nothing on standard output means the arguments are rejected before any line is printed.
        EXPECT_EQ(run.rawOut, "");
        ASSERT_FALSE(run.err.empty());
        // The first line end must be the last character. Where the shell understands $'...', one
        // row puts a real line break in the value, which the message must not repeat raw.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;  // exactly one line
        EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
    }
}

TEST(TraceTool, Help) {
    const TraceRun run = RunTrace("--help");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    ASSERT_FALSE(run.out.empty());
    EXPECT_EQ(run.out[0].rfind("usage: plovatky-trace [--width W]", 0), 0u);
    EXPECT_NE(run.rawOut.find("last one wins"), std::string::npos);
    // The settings under the names every tool gives them, with their defaults.
    for (const char* line : {"\n  --count N     number of bubbles (default 32",
                             "\n  --diameter N  bubble diameter in pixels (default 50",
                             "\n  --flashes N   ticks a bubble flashes white after a dodge (default 0"}) {
        EXPECT_NE(run.rawOut.find(line), std::string::npos) << line;
    }
    // The trailing space matters, as --flashes itself begins with the older name.
    EXPECT_EQ(run.rawOut.find("--flash "), std::string::npos) << "the older name is not shown";
}

// The settings take the names the X11 program gives them; the flash's older name still works.
TEST(TraceTool, SettingsByTheNamesOfEveryTool) {
    // In the last row both sides must end at 6, whichever name comes second, so neither name may
    // take fixed priority over the other.
    struct Case {
        const char* name;
        const char* args;
        const char* sameAs;
    } cases[] = {
        {"--flashes as --flash", "--flashes 3", "--flash 3"},
        {"with the others, full screen", "--count 5 --diameter 12 --flashes 4", "--count 5 --diameter 12 --flash 4"},
        {"the preview", "--preview --count 9 --flashes 2", "--preview --count 9 --flash 2"},
        {"the last wins across the names", "--flash 1 --flashes 6", "--flashes 1 --flash 6"},
    };
    // A baseline without the settings: if both names were ignored, the two runs would still be
    // equal, and only this comparison would fail.
    const TraceRun none = RunTrace("--quiet --ticks 3000 --width 300 --height 200");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TraceRun run = RunTrace(std::string("--quiet --ticks 3000 --width 300 --height 200 ") + c.args);
        const TraceRun same = RunTrace(std::string("--quiet --ticks 3000 --width 300 --height 200 ") + c.sameAs);
        ASSERT_EQ(run.status, 0) << run.err;
        ASSERT_EQ(run.out.size(), 1u);
        EXPECT_EQ(run.rawOut, same.rawOut);
        EXPECT_NE(run.rawOut, none.rawOut) << "the settings made no difference";
    }
}

// The counterpart of the rejected values: the exact limits must parse, and the run must reach tick
// 50 with them. A crash would show as status -1.
TEST(TraceTool, ExtremeValuesAccepted) {
    const TraceRun run = RunTrace(
        "--width -2147483648 --height 2147483647 --count -2147483648 --diameter 2147483647 --flash -2147483648 "
        "--seed 4294967295 --ticks 50 --every 9223372036854775807 --quiet");
    EXPECT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(run.out.size(), 1u);
    EXPECT_EQ(Field(run.out[0], "tick"), "50");
}

}  // namespace
