// XScreenSaver's settings form (plovatky.xml) and the man page against the rows they describe:
// every setting with a command-line name, its option and its default, and only options the
// program takes. The files are written by hand for their readers; this keeps them true.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "config/setting_rows.h"
#include "x11/options.h"

#ifndef PLOVATKY_X11_DIR
#error "PLOVATKY_X11_DIR must name the folder of the X11 program's sources"
#endif

namespace {

std::string ReadFile(const std::string& name) {
    std::ifstream in(std::string(PLOVATKY_X11_DIR) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// An option as the program takes it: whether it has a value, and the setting it stands for.
struct Known {
    bool takesValue;
    const config::SettingRow* setting;
};

std::map<std::string, Known> KnownOptions() {
    std::map<std::string, Known> known;
    for (const auto& rows : {placeOptions, runOptions}) {
        for (const OptionRow& row : rows) known[row.name] = {row.valueName != nullptr, nullptr};
    }
    for (const config::SettingRow& row : config::settingRows) {
        if (row.optionName != nullptr) known[row.optionName] = {true, &row};
    }
    return known;
}

std::string Attribute(const std::string& element, const std::string& name) {
    std::smatch m;
    const std::regex pattern("\\s" + name + "=\"([^\"]*)\"");
    return std::regex_search(element, m, pattern) ? m[1].str() : std::string("<none>");
}

// "--name %" or "-name": the option's name without its dashes.
std::string OptionOf(const std::string& arg) {
    std::smatch m;
    return std::regex_match(arg, m, std::regex("--?([a-z][a-z-]*)( %)?")) ? m[1].str() : "<not an option: " + arg + ">";
}

TEST(X11Forms, TheSettingsFormHasANumberForEverySettingWithItsDefault) {
    const std::string form = ReadFile("plovatky.xml");
    const auto known = KnownOptions();
    std::set<std::string> numbers;
    const std::regex element("<number\\s[^>]*>");
    for (auto it = std::sregex_iterator(form.begin(), form.end(), element); it != std::sregex_iterator(); ++it) {
        const std::string number = it->str();
        SCOPED_TRACE(number);
        const std::string option = OptionOf(Attribute(number, "arg"));
        const auto found = known.find(option);
        ASSERT_NE(found, known.end()) << "the program takes no option " << option;
        const config::SettingRow* row = found->second.setting;
        ASSERT_NE(row, nullptr) << "a number for an option that is no setting";
        EXPECT_EQ(Attribute(number, "arg"), "--" + option + " %");
        EXPECT_EQ(Attribute(number, "id"), option);
        EXPECT_EQ(Attribute(number, "default"), std::to_string(row->defaultValue));
        const long long low = std::stoll(Attribute(number, "low"));
        const long long high = std::stoll(Attribute(number, "high"));
        EXPECT_LE(row->low, low);
        EXPECT_LE(low, row->defaultValue);
        EXPECT_LE(row->defaultValue, high);
        EXPECT_LE(high, row->high);
        EXPECT_TRUE(numbers.insert(option).second) << "two numbers for one setting";
    }
    for (const config::SettingRow& row : config::settingRows) {
        if (row.optionName != nullptr) {
            EXPECT_EQ(numbers.count(row.optionName), 1u) << row.optionName;
        }
    }
}

TEST(X11Forms, TheSettingsFormsOtherArgumentsAreOptionsOfTheProgram) {
    const std::string form = ReadFile("plovatky.xml");
    const auto known = KnownOptions();
    const std::regex argument("\\s(arg|arg-set|arg-unset)=\"([^\"]*)\"");
    int seen = 0;
    for (auto it = std::sregex_iterator(form.begin(), form.end(), argument); it != std::sregex_iterator(); ++it) {
        const std::string kind = (*it)[1].str();
        const std::string arg = (*it)[2].str();
        SCOPED_TRACE(arg);
        ++seen;
        const std::string option = OptionOf(arg);
        const auto found = known.find(option);
        ASSERT_NE(found, known.end()) << "the program takes no option " << option;
        // A number's argument carries its value; a switch's and the command's none.
        EXPECT_EQ(found->second.takesValue, arg.ends_with(" %"));
        EXPECT_EQ(arg.ends_with(" %"), kind == "arg" && found->second.setting != nullptr);
    }
    EXPECT_GE(seen, 5) << "the command, three numbers and the frame rate";
}

// The page's sections by their .SH names.
std::map<std::string, std::string> Sections(const std::string& page) {
    std::map<std::string, std::string> sections;
    std::string name;
    std::istringstream lines(page);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(".SH ", 0) == 0) {
            name = line.substr(4);
        } else {
            sections[name] += line + "\n";
        }
    }
    return sections;
}

// Every "\-name" of a text that starts a word, as the option's name ("xscreensaver\-settings"
// names a program).
std::set<std::string> OptionsNamed(const std::string& text) {
    std::set<std::string> names;
    const std::regex option("(?:^|[\\s\\[(|])\\\\-([a-z](?:[a-z]|\\\\-)*)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), option); it != std::sregex_iterator(); ++it) {
        names.insert(std::regex_replace((*it)[1].str(), std::regex("\\\\-"), "-"));
    }
    return names;
}

TEST(X11Forms, TheManPageNamesOnlyOptionsOfTheProgram) {
    const auto known = KnownOptions();
    for (const std::string& name : OptionsNamed(ReadFile("plovatky.6"))) {
        EXPECT_EQ(known.count(name), 1u) << "the page names -" << name << ", which the program does not take";
    }
}

TEST(X11Forms, TheManPageSynopsisShowsWhatTheUsageShows) {
    const std::set<std::string> inSynopsis = OptionsNamed(Sections(ReadFile("plovatky.6"))["SYNOPSIS"]);
    for (const auto& rows : {placeOptions, runOptions}) {
        for (const OptionRow& row : rows) {
            EXPECT_EQ(inSynopsis.count(row.name) == 1, row.synopsis != InSynopsis::no) << row.name;
        }
    }
    for (const config::SettingRow& row : config::settingRows) {
        if (row.optionName != nullptr) {
            EXPECT_EQ(inSynopsis.count(row.optionName), 1u) << row.optionName;
        }
    }
}

// OPTIONS has an entry for every option with a line in the usage, each with a value exactly when
// the option takes one, and every setting's entry tells its default.
TEST(X11Forms, TheManPageOptionsListEveryListedOptionAndTheSettingsDefaults) {
    const std::string options = Sections(ReadFile("plovatky.6"))["OPTIONS"];
    const auto known = KnownOptions();
    std::map<std::string, std::string> entries;  // option: its entry's text
    const std::regex entry("\\.TP\\n\\.B \\\\-([a-z](?:[a-z]|\\\\-)*)([^\\n]*)\\n((?:[^.][^\\n]*\\n)*)");
    for (auto it = std::sregex_iterator(options.begin(), options.end(), entry); it != std::sregex_iterator(); ++it) {
        const std::string name = std::regex_replace((*it)[1].str(), std::regex("\\\\-"), "-");
        SCOPED_TRACE(name);
        const auto found = known.find(name);
        ASSERT_NE(found, known.end());
        EXPECT_EQ((*it)[2].str().find("\\fI") != std::string::npos, found->second.takesValue) << (*it)[2].str();
        entries[name] = (*it)[3].str();
    }
    for (const auto& rows : {placeOptions, runOptions}) {
        for (const OptionRow& row : rows) {
            if (row.usage != nullptr) {
                EXPECT_EQ(entries.count(row.name), 1u) << row.name;
            }
        }
    }
    for (const config::SettingRow& row : config::settingRows) {
        if (row.optionName == nullptr) continue;
        SCOPED_TRACE(row.optionName);
        ASSERT_EQ(entries.count(row.optionName), 1u);
        EXPECT_NE(entries[row.optionName].find("default " + std::to_string(row.defaultValue)), std::string::npos)
            << entries[row.optionName];
    }
}

}  // namespace
