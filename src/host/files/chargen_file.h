// The character generator's file, zelb.cg: read into the chip from the data folder (or
// from any path, for the tools and tests) and written by the data tool.
#pragma once
#include <string>

#include "hardware/chargen.h"

// Reads the glyphs from a file; false with a message naming the file.
bool chargen_load(const std::string& path, std::string& error);
bool chargen_save(const std::string& path, const Chargen& glyphs, std::string& error);
// The source the host gives the chip at power-on: zelb.cg in the data folder.
bool chargen_load_from_data_folder(std::string& error);
