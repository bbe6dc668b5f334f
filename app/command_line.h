// The player's command line, answered before the show: --help, --version,
// --print-show and --check print and end, anything unknown is refused with
// the usage; then the show is chosen (--show FILE, else show.toml in the
// working directory, else the built-in one over the data folder found) and
// checked, and a show with problems is refused.
#pragma once

// -1 when the show is to start; otherwise the status to end with.
int AnswerCommandLine(int argc, char** argv);
