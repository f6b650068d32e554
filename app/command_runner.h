#pragma once

#include <string>
#include <vector>

// Splits a command line into words at runs of blanks or line feeds. A quote
// (either kind) opens a stretch that the next quote of the same kind closes,
// in which separators do not end the word; a word that begins and ends with
// the same quote loses those two quotes, and every other quote stays.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);

// Runs the program that the command line names, without a shell, with the
// program's environment, working directory and standard streams, and
// returns when it has ended; its exit status is not looked at. A program
// that cannot be found throws std::runtime_error before anything starts.
void RunCommandLine(const std::string& commandLine);
