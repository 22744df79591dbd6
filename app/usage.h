// "quirlo --help": what the program takes, printed before any display is
// opened, as every Linux program answers -h and --help.
#pragma once

#include <cstdio>

// Whether any argument asks for the usage.
bool AsksForUsage(int argc, char** argv);

// Whether the word is the option, with one dash or two ("-name" given).
bool IsOption(const char* word, const char* name);

void PrintUsage(std::FILE* out);
