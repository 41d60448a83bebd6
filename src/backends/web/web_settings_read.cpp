// The browser keeps no settings file of the player's: the page's address gives the
// options, and the keys stay at the host key table's. So there is nothing to read.
#include "host/input/settings.h"

void read_settings(const std::string& path, Settings& settings, std::vector<std::string>&) {
    settings.path = path;
}
