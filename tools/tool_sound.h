// The headless machine as the song and effect commands run it: the sound subsystem
// up, its audio into a WAV file, and the file finished after the sound has ended.
#pragma once
#include <string>

bool start_sound_tool(const char* wav, std::string& error);
int finish_sound_wav(const char* wav);
// A refused command: the sound shut down and the WAV file removed, so that nothing
// half made is left behind. Returns the status 1.
int abandon_sound_wav(const char* wav);
