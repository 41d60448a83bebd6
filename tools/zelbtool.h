// The subcommands of zelbtool, each in its own file; argv[0] is the command name.
// Each returns the exit status: 0 done, 1 failed (message printed), 2 bad usage.
#pragma once
