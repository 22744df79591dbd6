// "quirlo --help": what the program takes, printed before any display is
// opened, as every Linux program answers -h and --help.
#pragma once

#include <cstdio>

// Whether any argument asks for the usage.
bool AsksForUsage(int argc, char** argv);

void PrintUsage(std::FILE* out);
