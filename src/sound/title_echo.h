// Echo of the songs' quoted titles while zelb.bgm is read: each character through
// direct console output, and CR LF after each title.
#pragma once

void title_echo_char(char c);
