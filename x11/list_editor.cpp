// The programs list of ~/.xscreensaver, read as XScreenSaver 6 reads it (name: value lines
// continued by a backslash, backslash escapes, entries between newlines, the last programs:
// the one used) and edited by inserting bytes only; the file replaced through a fresh one.
#include "x11/list_editor.h"

#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <stdlib.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr char programName[] = "plovatky";
constexpr char fileName[] = ".xscreensaver";
constexpr char installedPath[] = "/usr/libexec/xscreensaver/plovatky";
// XScreenSaver runs a command holding any of these as /bin/sh -c "exec COMMAND".
constexpr char shellChars[] = "*?$&!<>[];`'\\\"=";
// The backup goes to the first of .bak, .bak.1, ... .bak.99 that is free.
constexpr int backupNames = 100;

// ---- The file's lines

struct LogicalLine {
    std::size_t start;      // first byte of its first physical line
    std::size_t end;        // just past its last physical line's line feed (or the end)
    std::size_t headerEnd;  // just past its first physical line's line feed
};

// The logical line from start: physical lines joined while they end in a backslash (not when
// the backslash is all the line holds, as XScreenSaver reads it).
LogicalLine ReadLogicalLine(const std::string& text, std::size_t start) {
    LogicalLine line{start, start, 0};
    std::size_t at = start;
    for (;;) {
        const std::size_t feed = text.find('\n', at);
        const std::size_t next = feed == std::string::npos ? text.size() : feed + 1;
        if (line.headerEnd == 0) line.headerEnd = next;
        const bool continued = feed != std::string::npos && feed - start >= 2 && text[feed - 1] == '\\';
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
    if (at >= line.end || std::strchr("\n#!;", text[at])) return true;
    const std::size_t from = at;
    while (at < line.end && IsNameChar(text[at])) ++at;
    if (at == from || at >= line.end || text[at] != ':') return false;
    name.assign(text, from, at - from);
    if (!name.empty() && name[0] == '*') name.erase(0, 1);
    return true;
}

bool IsBlank(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The value after the colon as XScreenSaver has it: the continuations joined, the escapes read
// (\n, \r, \t, and a backslash before anything else is that thing), blanks at both ends gone.
std::string ValueOf(const std::string& text, const LogicalLine& line, std::size_t colon) {
    std::string joined;
    for (std::size_t at = colon; at < line.end;) {
        const std::size_t feed = text.find('\n', at);
        const std::size_t next = feed == std::string::npos || feed >= line.end ? line.end : feed + 1;
        const bool continued = next < line.end;  // then its last two bytes are the backslash and the line feed
        joined.append(text, at, (continued ? next - 2 : next) - at);
        at = next;
    }
    std::string value;
    for (std::size_t at = 0; at < joined.size(); ++at) {
        char c = joined[at];
        if (c == '\\' && at + 1 < joined.size()) {
            c = joined[++at];
            c = c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c;
        }
        value += c;
    }
    const auto stripped = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!value.empty() && stripped(value.back())) value.pop_back();
    const std::size_t first = std::find_if_not(value.begin(), value.end(), stripped) - value.begin();
    return value.substr(first);
}

// ---- The entries of programs:, as the daemon reads each one

struct Entry {
    bool enabled;
    std::string command;  // blanks squeezed to one space up to the first quote or backslash
};

// "- visual: "title" command": a leading "-" disables it; a word up to a colon, holding no
// blank or quote, is a visual; a leading double-quoted word is the title, not the command.
Entry ReadEntry(const std::string& text) {
    Entry e{true, {}};
    std::size_t at = 0;
    const auto skipBlanks = [&] {
        while (at < text.size() && IsBlank(text[at])) ++at;
    };
    skipBlanks();
    if (at < text.size() && text[at] == '-') {
        e.enabled = false;
        ++at;
        skipBlanks();
    }
    std::size_t word = at;
    while (word < text.size() && text[word] != ':' && text[word] != '"' && !IsBlank(text[word])) ++word;
    if (word < text.size() && text[word] == ':') {
        at = word + 1;
        skipBlanks();
    }
    if (at < text.size() && text[at] == '"') {
        const std::size_t close = text.find('"', at + 1);
        at = close == std::string::npos ? text.size() : close + 1;
        skipBlanks();
    }
    for (; at < text.size(); ++at) {
        if (std::strchr("'\"`\\", text[at])) {
            e.command.append(text, at, std::string::npos);
            break;
        }
        const bool squeeze = (text[at] == ' ' || text[at] == '\t');
        if (!squeeze) {
            e.command += text[at];
        } else if (e.command.empty() || e.command.back() != ' ') {
            e.command += ' ';
        }
    }
    while (!e.command.empty() && IsBlank(e.command.back())) e.command.pop_back();
    return e;
}

// Where the shell's command starts: after the leading NAME=value words, found as the daemon
// finds them before it puts "exec" there (a space after a word holding "=").
std::size_t AfterAssignments(const std::string& command) {
    std::size_t s = 0;
    while (s < command.size() && (command[s] == ' ' || command[s] == '\t')) ++s;
    std::size_t after = s;
    bool gotEquals = false;
    for (; s < command.size(); ++s) {
        if (command[s] == '=') {
            gotEquals = true;
        } else if (command[s] == ' ') {
            if (!gotEquals) break;
            while (s < command.size() && (command[s] == ' ' || command[s] == '\t')) ++s;
            after = s;
            gotEquals = false;
            // The loop's step then passes over the byte at s, as the daemon's does.
        }
    }
    return after;
}

// The first word from at as /bin/sh reads it: quotes and backslashes (no expansions).
std::string ShellWord(const std::string& command, std::size_t at) {
    std::string word;
    while (at < command.size() && !std::strchr(" \t\n;&|<>()", command[at])) {
        const char c = command[at++];
        if (c == '\'') {
            const std::size_t close = std::min(command.find('\'', at), command.size());
            word.append(command, at, close - at);
            at = close + 1;
        } else if (c == '"') {
            while (at < command.size() && command[at] != '"') {
                if (command[at] == '\\' && at + 1 < command.size() && std::strchr("$`\"\\\n", command[at + 1])) ++at;
                word += command[at++];
            }
            ++at;
        } else if (c == '\\') {
            if (at < command.size()) word += command[at++];
        } else {
            word += c;
        }
    }
    return word;
}

// The name of the program an entry's command runs: through the shell when it holds a shell
// character, else its first word split at spaces and tabs.
std::string ProgramOf(const std::string& command) {
    std::string file;
    if (command.find_first_of(shellChars) != std::string::npos) {
        file = ShellWord(command, AfterAssignments(command));
    } else {
        const std::size_t from = command.find_first_not_of(" \t");
        if (from != std::string::npos) file = command.substr(from, command.find_first_of(" \t", from) - from);
    }
    const std::size_t slash = file.rfind('/');
    return slash == std::string::npos ? file : file.substr(slash + 1);
}

enum class Listed { no, enabled, disabled };

Listed ListingOf(const std::string& value) {
    Listed found = Listed::no;
    for (std::size_t at = 0; at < value.size();) {
        while (at < value.size() && (value[at] == ' ' || value[at] == '\t' || value[at] == '\n')) ++at;
        const std::size_t end = std::min(value.find('\n', at), value.size());
        const Entry e = ReadEntry(value.substr(at, end - at));
        if (ProgramOf(e.command) == programName) {
            if (e.enabled) return Listed::enabled;
            found = Listed::disabled;
        }
        at = end + 1;
    }
    return found;
}

// ---- The edit

struct ProgramsList {
    bool found;
    LogicalLine line;   // the last programs: line: X resources take the last
    std::size_t colon;  // just past its colon
    Listed listed;
};

// The file's last programs: list and whether it lists the program; false when the text is not
// in XScreenSaver's format (why into problem).
bool FindProgramsList(const std::string& text, ProgramsList& list, std::string& problem) {
    list = ProgramsList{false, {}, 0, Listed::no};
    if (text.find('\0') != std::string::npos) {
        problem = "it holds NUL bytes";
        return false;
    }
    std::string name;
    for (std::size_t at = 0; at < text.size();) {
        const LogicalLine line = ReadLogicalLine(text, at);
        if (!LineName(text, line, name)) {
            problem = "line " + std::to_string(1 + std::count(text.begin(), text.begin() + at, '\n')) +
                      " is no 'name: value'";
            return false;
        }
        if (strcasecmp(name.c_str(), "programs") == 0) {
            list.found = true;
            list.line = line;
            list.colon = text.find(':', line.start) + 1;
        }
        at = line.end;
    }
    if (list.found) list.listed = ListingOf(ValueOf(text, list.line, list.colon));
    return true;
}

// The text with the command's line first in the list (only new bytes, the list's own lines as
// they were), or with a list of that line after everything else when there is none.
std::string WithEntry(const std::string& text, const ProgramsList& list, const std::string& command) {
    const std::string entryLine = "\t\t\t\t" + command + "\t\t\t\t    \\n\\\n";
    const std::string header = "\t\t\t\t\t\t\t      \\\n";
    if (!list.found) {
        std::string edited = text;
        if (!edited.empty() && edited.back() != '\n') edited += '\n';
        return edited + "programs:" + header + entryLine + "\n";
    }
    const std::size_t headerEnd = list.line.headerEnd;
    bool headerAlone = headerEnd >= list.colon + 2 && text[headerEnd - 1] == '\n' && text[headerEnd - 2] == '\\';
    for (std::size_t at = list.colon; headerAlone && at < headerEnd - 2; ++at) {
        headerAlone = text[at] == ' ' || text[at] == '\t';  // nothing but the name on its line
    }
    if (headerAlone) return text.substr(0, headerEnd) + entryLine + text.substr(headerEnd);
    return text.substr(0, list.colon) + header + entryLine + text.substr(list.colon);
}

// The command that makes XScreenSaver run this very program in every mode: the bare name for
// the installed hack (the daemon looks in its folder), else the full path, after a visual of
// its own when the path holds a colon (a colon before any blank would end a visual's name).
// False when no command can (why into problem): random mode runs a command only when its text
// up to the first space is a file, and a shell would read a shell character otherwise than as
// part of a file's name.
bool OwnCommand(std::string& self, std::string& command, std::string& problem) {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    self = n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string(installedPath);
    if (self == installedPath) {
        command = std::string(programName) + " --root";
        return true;
    }
    for (const char c : self) {
        if (IsBlank(c)) {
            problem = "its path holds a blank";
            return false;
        }
        if (std::strchr(shellChars, c)) {
            problem = std::string("its path holds '") + c + "', which XScreenSaver hands to the shell";
            return false;
        }
    }
    command = (self.find(':') != std::string::npos ? "default: " : "") + self + " --root";
    return true;
}

// ---- The files

struct SettingsFile {
    std::string name;    // as the user knows it: $HOME/.xscreensaver
    std::string target;  // the file itself, at the end of the name's links
    std::string text;
    mode_t mode;
};

std::string HomeFile() {
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') {
        const passwd* p = getpwuid(getuid());
        home = p != nullptr ? p->pw_dir : "";
    }
    return std::string(home) + "/" + fileName;
}

// The file named, at the end of any chain of links (relative ones too).
bool FindTarget(SettingsFile& f) {
    char resolved[PATH_MAX];
    if (realpath(f.name.c_str(), resolved) != nullptr) {
        f.target = resolved;
        return true;
    }
    const int error = errno;
    char link[PATH_MAX];
    const ssize_t n = readlink(f.name.c_str(), link, sizeof link - 1);
    if (error == ENOENT && n > 0) {
        std::fprintf(stderr, "plovatky: %s links to %.*s, which is not there; left as it is\n", f.name.c_str(),
                     static_cast<int>(n), link);
    } else if (error == ENOENT) {
        std::fprintf(stderr,
                     "plovatky: there is no %s yet: start xscreensaver-settings once and change a setting, "
                     "so that it writes the file, then run plovatky -add-to-xscreensaver again\n",
                     f.name.c_str());
    } else {
        std::fprintf(stderr, "plovatky: cannot read %s: %s; left as it is\n", f.name.c_str(), std::strerror(error));
    }
    return false;
}

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    return "a device";
}

bool ReadAll(int fd, std::string& text) {
    char chunk[65536];
    for (;;) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        text.append(chunk, static_cast<std::size_t>(n));
    }
}

// The file's bytes and mode; not blocking on a FIFO or a device, which it refuses. False with
// the message printed.
bool ReadSettingsFile(SettingsFile& f) {
    if (!FindTarget(f)) return false;
    const int fd = open(f.target.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    struct stat st{};
    const bool opened = fd >= 0 && fstat(fd, &st) == 0;
    if (opened && !S_ISREG(st.st_mode)) {
        close(fd);
        std::fprintf(stderr, "plovatky: cannot read %s: not a regular file (%s); left as it is\n", f.target.c_str(),
                     KindOf(st.st_mode));
        return false;
    }
    const bool ok = opened && ReadAll(fd, f.text);
    const int error = errno;
    if (fd >= 0) close(fd);
    if (!ok) {
        std::fprintf(stderr, "plovatky: cannot read %s: %s; left as it is\n", f.target.c_str(), std::strerror(error));
        return false;
    }
    f.mode = st.st_mode & 07777;
    return true;
}

// Writes all the bytes to fd with the mode, on the disk before it is closed; errno into error
// on a failure.
bool WriteAndClose(int fd, const std::string& bytes, mode_t mode, int& error) {
    bool ok = fchmod(fd, mode) == 0;
    for (std::size_t done = 0; ok && done < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<std::size_t>(n);
    }
    ok = ok && fsync(fd) == 0;
    if (!ok) error = errno;
    if (close(fd) != 0 && ok) {
        error = errno;
        ok = false;
    }
    return ok;
}

// The old bytes under the first free name of name.bak, name.bak.1, ...: made exclusively, so
// that it replaces nothing, a backup of the user's own included, and follows no link. The name
// tried last into backup.
bool WriteBackup(const SettingsFile& f, std::string& backup, int& error) {
    for (int i = 0; i < backupNames; ++i) {
        backup = f.name + ".bak" + (i == 0 ? std::string() : "." + std::to_string(i));
        const int fd = open(backup.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) {
            error = errno;
            return false;
        }
        if (WriteAndClose(fd, f.text, f.mode, error)) return true;
        unlink(backup.c_str());
        return false;
    }
    error = EEXIST;
    return false;
}

// The bytes into the target through a fresh file beside it (a new name, made exclusively, so
// that no link planted there is followed), renamed over it: the file is whole, old or new, at
// every moment, and the links to it stay. The fresh file is removed on any failure.
bool WriteReplacing(const SettingsFile& f, const std::string& bytes, int& error) {
    std::string fresh = f.target + ".plovatky-XXXXXX";
    const int fd = mkostemp(fresh.data(), O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return false;
    }
    bool ok = WriteAndClose(fd, bytes, f.mode, error);
    if (ok && rename(fresh.c_str(), f.target.c_str()) != 0) {
        error = errno;
        ok = false;
    }
    if (!ok) unlink(fresh.c_str());
    return ok;
}

// The file for the messages: the file itself, and the name the user knows when that is a link.
std::string Described(const SettingsFile& f) {
    return f.target == f.name ? f.target : f.target + " (which " + f.name + " links to)";
}

}  // namespace

int AddToXscreensaver() {
    SettingsFile f{HomeFile(), {}, {}, 0644};
    if (!ReadSettingsFile(f)) return 1;
    ProgramsList list{};
    std::string problem;
    if (!FindProgramsList(f.text, list, problem)) {
        std::fprintf(stderr, "plovatky: %s is not in XScreenSaver's settings format (%s); left as it is\n",
                     Described(f).c_str(), problem.c_str());
        return 1;
    }
    if (list.listed == Listed::enabled) {
        std::printf("plovatky: already in the programs of %s; nothing changed\n", Described(f).c_str());
        return 0;
    }
    if (list.listed == Listed::disabled) {
        std::printf("plovatky: already in the programs of %s, but disabled: tick its box in the list of "
                    "xscreensaver-settings to enable it; nothing changed\n",
                    Described(f).c_str());
        return 0;
    }
    std::string self, command;
    if (!OwnCommand(self, command, problem)) {
        std::fprintf(stderr,
                     "plovatky: XScreenSaver cannot run %s in every mode: %s; copy the program to a folder "
                     "whose path has no blanks or shell characters (~/.local/bin, say) or install the package, "
                     "and run plovatky -add-to-xscreensaver from there; nothing changed\n",
                     self.c_str(), problem.c_str());
        return 1;
    }
    std::string backup;
    int error = 0;
    if (!WriteBackup(f, backup, error)) {
        std::fprintf(stderr, "plovatky: cannot write the backup %s: %s; %s left as it is\n", backup.c_str(),
                     std::strerror(error), f.target.c_str());
        return 1;
    }
    if (!WriteReplacing(f, WithEntry(f.text, list, command), error)) {
        unlink(backup.c_str());
        std::fprintf(stderr, "plovatky: cannot write %s: %s; left as it is\n", f.target.c_str(), std::strerror(error));
        return 1;
    }
    std::printf("plovatky: added to the programs of %s; the old file is %s\n", Described(f).c_str(), backup.c_str());
    return 0;
}
