/*
 * Splits a command line into words, finds the program that the first word names, starts it with
 * posix_spawn and waits for it to end. SplitCommandLine feeds RunCommandLine. The argument vector
 * points into the words, which stay alive until the spawn returns.
 */
#include "app/command_runner.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <stdexcept>

extern char** environ;

namespace {

bool IsSeparator(char c) { return c == ' ' || c == '\n'; }
bool IsQuote(char c) { return c == '"' || c == '\''; }

std::string StripOuterQuotes(std::string word) {
    if (word.size() >= 2 && IsQuote(word.front()) && word.back() == word.front())
        return word.substr(1, word.size() - 2);
    return word;
}

bool IsExecutableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

std::optional<std::string> FindProgram(const std::string& name) {
    if (name.empty()) return std::nullopt;
    // A name that contains a slash is taken as a path as it stands, and the PATH directories are
    // not searched.
    if (name.find('/') != std::string::npos) {
        if (IsExecutableFile(name)) return name;
        return std::nullopt;
    }
    const char* searchPath = std::getenv("PATH");
    // This fixed list is used only when PATH is unset.
    const std::string directories = searchPath ? searchPath : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    // The loop uses <= so that a trailing colon still yields a last, empty entry. For example,
    // "/bin:" tries "/bin" and then ".".
    while (start <= directories.size()) {
        std::size_t end = directories.find(':', start);
        if (end == std::string::npos) end = directories.size();
        const std::string directory = directories.substr(start, end - start);
        const std::string candidate = (directory.empty() ? "." : directory) + "/" + name;
        if (IsExecutableFile(candidate)) return candidate;
        start = end + 1;
    }
    return std::nullopt;
}

}  // namespace

std::vector<std::string> SplitCommandLine(const std::string& commandLine) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    char openQuote = 0;
    for (const char c : commandLine) {
        if (openQuote) {
            word += c;
            // Only the quote kind that opened the stretch closes it; the other kind stays in the
            // word. Example: the input "a b" gives one word, a b, while x"a b" keeps both quotes.
            if (c == openQuote) openQuote = 0;
        } else if (IsSeparator(c)) {
            if (inWord) words.push_back(StripOuterQuotes(word));
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
            if (IsQuote(c)) openQuote = c;
        }
    }
    if (inWord) words.push_back(StripOuterQuotes(word));
    return words;
}

void RunCommandLine(const std::string& commandLine) {
    const std::vector<std::string> words = SplitCommandLine(commandLine);
    // An empty command line gives an empty name, which FindProgram rejects, so the call throws.
    const std::string name = words.empty() ? std::string() : words.front();
    const std::optional<std::string> program = FindProgram(name);
    if (!program) throw std::runtime_error("Executable not found: \"" + name + "\"");

    std::vector<char*> arguments;
    // posix_spawn takes non-const pointers, so each is cast here. The strings live in words until
    // the function returns.
    for (const std::string& word : words) arguments.push_back(const_cast<char*>(word.c_str()));
    arguments.push_back(nullptr);

    pid_t child = 0;
    if (::posix_spawn(&child, program->c_str(), nullptr, nullptr, arguments.data(), environ) != 0)
        throw std::runtime_error("Failed to execute \"" + name + "\"");
    int status = 0;
    // The wait is repeated after a signal interrupts it, so the call returns once the child has
    // ended or waitpid fails for another reason.
    while (::waitpid(child, &status, 0) == -1 && errno == EINTR) {
    }
}
