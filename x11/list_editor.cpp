// The programs list of ~/.xscreensaver: found by the resource file's own rules (name: value,
// a value continued over lines ending in a backslash, "\n" between programs), edited by
// inserting bytes only.
#include "x11/list_editor.h"

#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>

namespace {

constexpr char programName[] = "plovatky";
constexpr char fileName[] = ".xscreensaver";
constexpr char installedPath[] = "/usr/libexec/xscreensaver/plovatky";

struct LogicalLine {
    std::size_t start;      // first byte of its first physical line
    std::size_t end;        // just past its last physical line's line feed (or the end)
    std::size_t headerEnd;  // just past its first physical line's line feed
};

// The logical line from start: physical lines joined while they end in a backslash.
LogicalLine ReadLogicalLine(const std::string& text, std::size_t start) {
    LogicalLine line{start, start, 0};
    std::size_t at = start;
    for (;;) {
        const std::size_t feed = text.find('\n', at);
        const std::size_t next = feed == std::string::npos ? text.size() : feed + 1;
        if (line.headerEnd == 0) line.headerEnd = next;
        const bool continued = feed != std::string::npos && feed > at && text[feed - 1] == '\\';
        at = next;
        if (!continued || at >= text.size()) break;
    }
    line.end = at;
    return line;
}

bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || std::strchr("_.*-", c);
}

// The name of a "name: value" line; empty for a blank or comment line; false for anything else.
bool LineName(const std::string& text, const LogicalLine& line, std::string& name) {
    std::size_t at = line.start;
    while (at < line.end && (text[at] == ' ' || text[at] == '\t')) ++at;
    name.clear();
    if (at >= line.end || text[at] == '\n' || text[at] == '#' || text[at] == '!') return true;
    const std::size_t from = at;
    while (at < line.end && IsNameChar(text[at])) ++at;
    if (at == from || at >= line.end || text[at] != ':') return false;
    name.assign(text, from, at - from);
    if (!name.empty() && name[0] == '*') name.erase(0, 1);
    return true;
}

// The word that names a program in one entry: after the "-" of a disabled entry, a visual
// ("GL:") and a quoted title.
std::string EntryProgram(const std::string& entry) {
    std::size_t at = 0;
    auto skipBlanks = [&] {
        while (at < entry.size() && (entry[at] == ' ' || entry[at] == '\t' || entry[at] == '\\' || entry[at] == '\n')) {
            ++at;
        }
    };
    skipBlanks();
    if (at < entry.size() && entry[at] == '-') ++at;
    skipBlanks();
    std::size_t word = at;
    while (word < entry.size() && entry[word] != ' ' && entry[word] != '\t' && entry[word] != ':') ++word;
    if (word < entry.size() && entry[word] == ':') {
        at = word + 1;
        skipBlanks();
    }
    if (at < entry.size() && entry[at] == '"') {
        const std::size_t close = entry.find('"', at + 1);
        at = close == std::string::npos ? entry.size() : close + 1;
        skipBlanks();
    }
    std::size_t end = at;
    while (end < entry.size() && entry[end] != ' ' && entry[end] != '\t' && entry[end] != '\\') ++end;
    const std::string command = entry.substr(at, end - at);
    const std::size_t slash = command.rfind('/');
    return slash == std::string::npos ? command : command.substr(slash + 1);
}

bool ListsProgram(const std::string& value) {
    for (std::size_t at = 0; at < value.size();) {
        std::size_t end = value.find("\\n", at);
        if (end == std::string::npos) end = value.size();
        if (EntryProgram(value.substr(at, end - at)) == programName) return true;
        at = end + 2;
    }
    return false;
}

// The command XScreenSaver is to run: the bare name where the package installs it (the daemon
// looks there), else the program's own full path.
std::string OwnCommand() {
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return std::string(programName) + " --root";
    self[n] = '\0';
    if (std::strcmp(self, installedPath) == 0) return std::string(programName) + " --root";
    return std::string(self) + " --root";
}

std::string HomeFile() {
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') {
        const passwd* p = getpwuid(getuid());
        home = p != nullptr ? p->pw_dir : "";
    }
    return std::string(home) + "/" + fileName;
}

bool ReadWhole(const std::string& path, std::string& text, int& error) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return false;
    }
    char chunk[65536];
    for (;;) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0) {
            error = errno;
            close(fd);
            return false;
        }
        if (n == 0) break;
        text.append(chunk, static_cast<std::size_t>(n));
    }
    close(fd);
    return true;
}

// The bytes into path through a new file beside it, renamed over it at the end.
bool WriteReplacing(const std::string& path, const std::string& bytes, mode_t mode) {
    const std::string fresh = path + ".plovatky-new";
    const int fd = open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = fchmod(fd, mode) == 0;
    for (std::size_t done = 0; ok && done < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        ok = n > 0;
        if (ok) done += static_cast<std::size_t>(n);
    }
    ok = fsync(fd) == 0 && ok;
    ok = close(fd) == 0 && ok;
    if (ok) ok = rename(fresh.c_str(), path.c_str()) == 0;
    if (!ok) unlink(fresh.c_str());
    return ok;
}

}  // namespace

bool AddProgramLine(const std::string& text, const std::string& command, std::string& edited, bool& listed,
                    std::string& problem) {
    listed = false;
    if (text.find('\0') != std::string::npos) {
        problem = "it holds NUL bytes";
        return false;
    }
    const std::string entryLine = "\t\t\t\t" + command + "\t\t\t\t    \\n\\\n";
    std::size_t programsAt = std::string::npos;
    LogicalLine programs{};
    std::string name;
    for (std::size_t at = 0; at < text.size();) {
        const LogicalLine line = ReadLogicalLine(text, at);
        if (!LineName(text, line, name)) {
            problem = "line " + std::to_string(1 + std::count(text.begin(), text.begin() + at, '\n')) +
                      " is no 'name: value'";
            return false;
        }
        if (name == "programs" && programsAt == std::string::npos) {
            programsAt = at;
            programs = line;
        }
        at = line.end;
    }
    if (programsAt == std::string::npos) {
        // No list yet: one of our line, after everything else.
        edited = text;
        if (!edited.empty() && edited.back() != '\n') edited += '\n';
        edited += "programs:\t\t\t\t\t\t\t      \\\n" + entryLine + "\n";
        return true;
    }
    const std::size_t colon = text.find(':', programs.start) + 1;
    if (ListsProgram(text.substr(colon, programs.end - colon))) {
        listed = true;
        edited = text;
        return true;
    }
    // Inserted first in the list: only new bytes, the list's own lines as they were.
    bool headerAlone = programs.headerEnd >= colon + 2 && text[programs.headerEnd - 1] == '\n' &&
                       text[programs.headerEnd - 2] == '\\';
    for (std::size_t at = colon; headerAlone && at < programs.headerEnd - 2; ++at) {
        headerAlone = text[at] == ' ' || text[at] == '\t';  // nothing but the name on its line
    }
    if (headerAlone) {
        edited = text.substr(0, programs.headerEnd) + entryLine + text.substr(programs.headerEnd);
    } else {
        edited = text.substr(0, colon) + "\t\t\t\t\t\t\t      \\\n" + entryLine + text.substr(colon);
    }
    return true;
}

int AddToXscreensaver() {
    const std::string path = HomeFile();
    std::string text;
    int error = 0;
    if (!ReadWhole(path, text, error)) {
        if (error == ENOENT) {
            std::fprintf(stderr,
                         "plovatky: there is no %s yet: start xscreensaver-settings once and change a setting, "
                         "so that it writes the file, then run plovatky -add-to-xscreensaver again\n",
                         path.c_str());
        } else {
            std::fprintf(stderr, "plovatky: cannot read %s: %s; left as it is\n", path.c_str(), std::strerror(error));
        }
        return 1;
    }
    std::string edited, problem;
    bool listed = false;
    if (!AddProgramLine(text, OwnCommand(), edited, listed, problem)) {
        std::fprintf(stderr, "plovatky: %s is not in XScreenSaver's settings format (%s); left as it is\n",
                     path.c_str(), problem.c_str());
        return 1;
    }
    if (listed) {
        std::printf("plovatky: already in the programs of %s; nothing changed\n", path.c_str());
        return 0;
    }
    struct stat st{};
    const mode_t mode = stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
    const std::string backup = path + ".bak";
    if (!WriteReplacing(backup, text, mode) || !WriteReplacing(path, edited, mode)) {
        std::fprintf(stderr, "plovatky: cannot write %s: %s; left as it is\n", path.c_str(), std::strerror(errno));
        return 1;
    }
    std::printf("plovatky: added to the programs of %s (the old file is %s)\n", path.c_str(), backup.c_str());
    return 0;
}
