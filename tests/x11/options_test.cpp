// The X11 program's command line as rows: the settings' options from their rows with one dash
// or two, an option accepted and ignored, and a usage that shows every listed option.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "config/setting_rows.h"
#include "x11/options.h"

namespace {

// Feeds argument lists to the real option parser and captures the real usage text, then checks
// both against the option tables. Parse and Usage turn the C-style interfaces into plain strings
// and values, so each test starts from fresh state and none depends on another. Expected values
// and messages are built from the rows themselves, so a changed name, default or help text needs
// no edit here.
struct Parsed {
    bool ok;
    Options o;
    std::string error;
};

Parsed Parse(std::vector<std::string> args) {
    args.insert(args.begin(), "plovatky");
    std::vector<char*> argv;
    // Pointers are taken only after the program name is inserted, because the insertion moves the
    // strings. They stay valid for the call since args lives until the return.
    for (std::string& a : args) argv.push_back(a.data());
    Parsed p{};
    char error[512] = "";
    p.ok = ParseOptions(static_cast<int>(argv.size()), argv.data(), p.o, error, sizeof error);
    p.error = error;
    return p;
}

// Comparing bytes covers every field, including ones added later, but would compare padding as
// well if the struct had it.
bool SameSettings(const sim::Settings& a, const sim::Settings& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

std::string Usage() {
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    PrintUsage(out);
    // Closing the stream brings text and size up to date, so they are read only afterwards. The
    // buffer then belongs to the caller, hence the free.
    std::fclose(out);
    std::string usage(text, size);
    std::free(text);
    return usage;
}

// An item of the synopsis: alone in its brackets, one of alternatives, or a use of its own.
bool InSynopsisText(const std::string& synopsis, const std::string& spelled) {
    // A delimiter is required on both sides so that a name does not match as the start of a longer
    // one: "-window" is not found in "[-window-id ID]".
    for (const char* before : {"[", "| ", "plovatky "}) {
        for (const char* after : {"]", " |", "\n"}) {
            if (synopsis.find(before + spelled + after) != std::string::npos) return true;
        }
    }
    return false;
}

std::vector<const OptionRow*> OwnRows() {
    std::vector<const OptionRow*> rows;
    for (const auto& own : {placeOptions, runOptions}) {
        for (const OptionRow& row : own) rows.push_back(&row);
    }
    return rows;
}

TEST(X11Options, EverySettingWithANameIsAnOptionWithOneDashOrTwo) {
    int named = 0;
    for (const config::SettingRow& row : config::settingRows) {
        if (row.optionName == nullptr) continue;
        ++named;
        for (const char* dashes : {"-", "--"}) {
            SCOPED_TRACE(std::string(dashes) + row.optionName);
            // 4294967295 is the top of the accepted range, 2^32 - 1: all 32 bits set, which a
            // signed field holds as -1.
            const Parsed p = Parse({std::string(dashes) + row.optionName, "4294967295"});
            ASSERT_TRUE(p.ok) << p.error;
            sim::Settings expected = sim::defaultSettings;
            expected.*row.field = -1;  // the stored bits read signed
            EXPECT_TRUE(SameSettings(p.o.settings, expected)) << "only its own setting changes";

            const Parsed bad = Parse({std::string(dashes) + row.optionName, "lots"});
            EXPECT_FALSE(bad.ok);
            // The message names the option with one dash even when two were given, so both
            // spellings expect the same text.
            EXPECT_EQ(bad.error, std::string("plovatky: -") + row.optionName +
                                     " must be a whole number (-2147483648..4294967295), not 'lots'");
            const Parsed missing = Parse({std::string(dashes) + row.optionName});
            EXPECT_EQ(missing.error, std::string("plovatky: -") + row.optionName + " needs a value");
        }
    }
    // Also keeps the loop from passing without having checked a row.
    EXPECT_EQ(named, 3) << "the count, the diameter and the flash";
    EXPECT_FALSE(Parse({"-monitors", "1"}).ok) << "the monitor mode is no option: a process per monitor";
}

TEST(X11Options, NamesAreDistinctFromEachOtherAndFromTheSettings) {
    std::set<std::string> names;
    for (const OptionRow* row : OwnRows()) {
        SCOPED_TRACE(row->name);
        EXPECT_TRUE(names.insert(row->name).second) << "two rows of one name";
        // Settings and the program's own options share one namespace on the command line, so a
        // name found in both would be ambiguous.
        EXPECT_EQ(config::SettingByOption(row->name), nullptr) << "a setting of the same name";
        // Names are stored without dashes; the tests and the messages put them in front.
        EXPECT_NE(row->name[0], '-');
        // A value that can be bad has the words of its fault.
        if (row->valueName != nullptr && row->take != nullptr) {
            EXPECT_NE(row->valueWhat, nullptr);
        }
    }
}

// -window names the default: accepted, and nothing changes.
TEST(X11Options, ARowWithoutATakeIsAcceptedAndIgnored) {
    const OptionRow* window = nullptr;
    for (const OptionRow* row : OwnRows()) {
        if (std::strcmp(row->name, "window") == 0) window = row;
    }
    // Stops here if no row has the name, before the pointer is used.
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->take, nullptr);
    for (const char* arg : {"-window", "--window"}) {
        SCOPED_TRACE(arg);
        const Parsed p = Parse({arg});
        ASSERT_TRUE(p.ok) << p.error;
        // A default-constructed Options is the baseline: parsing the ignored option must leave
        // these fields as they started.
        const Options fresh;
        EXPECT_EQ(p.o.where, fresh.where);
        EXPECT_EQ(p.o.rootGiven, fresh.rootGiven);
        EXPECT_EQ(p.o.windowIdGiven, fresh.windowIdGiven);
        EXPECT_EQ(p.o.help, fresh.help);
        EXPECT_TRUE(SameSettings(p.o.settings, fresh.settings));
    }
}

// Every option the usage lists has its line and its place in the synopsis; each setting's line
// gives its default from its row.
TEST(X11Options, TheUsageShowsEveryListedOption) {
    const std::string usage = Usage();
    // The synopsis ends at the first blank line. The + 1 keeps its last newline, which
    // InSynopsisText needs to match a use that ends the line. With no blank line, npos + 1 is 0
    // and the synopsis is empty, so the searches for settings fail.
    const std::string synopsis = usage.substr(0, usage.find("\n\n") + 1);
    for (const config::SettingRow& row : config::settingRows) {
        if (row.optionName == nullptr) continue;
        SCOPED_TRACE(row.optionName);
        const std::string item = std::string("[-") + row.optionName + " N]";
        EXPECT_NE(synopsis.find(item), std::string::npos) << synopsis;
        // The newline and two spaces tie the match to the start of an option's line, so a mention
        // inside other help text does not count.
        const std::string line = std::string("\n  -") + row.optionName + " N ";
        const std::size_t at = usage.find(line);
        ASSERT_NE(at, std::string::npos) << usage;
        // Cuts out that line alone, so help or a default from another row cannot satisfy the
        // checks. With at = 10 and the next newline at 50 it takes 39 characters, 11 to 49.
        const std::string rest = usage.substr(at + 1, usage.find('\n', at + 1) - at - 1);
        EXPECT_NE(rest.find(row.optionHelp), std::string::npos) << rest;
        // The bracket is not closed in the search, so more words may follow the number.
        EXPECT_NE(rest.find("(default " + std::to_string(row.defaultValue)), std::string::npos) << rest;
    }
    for (const OptionRow* row : OwnRows()) {
        SCOPED_TRACE(row->name);
        const std::string spelled = std::string("-") + row->name + (row->valueName ? std::string(" ") + row->valueName : "");
        // Checked in both directions: a row marked as not in the synopsis must be absent from it.
        EXPECT_EQ(InSynopsisText(synopsis, spelled), row->synopsis != InSynopsis::no) << synopsis;
        // A null usage marks an option without a line of its own, so no line is demanded.
        if (row->usage != nullptr) {
            EXPECT_NE(usage.find("\n  " + spelled + " "), std::string::npos) << usage;
        }
    }
}

}  // namespace
