// Whole files as bytes: the one reader and writer of the tests' files.
#pragma once

#include "support/little_endian.h"

#include <string>

// Creates or empties the file and writes bytes into it.
void WriteBytes(const std::string& path, const Bytes& bytes);
// The file's bytes; none if it cannot be read.
Bytes ReadBytes(const std::string& path);
bool Exists(const std::string& path);
