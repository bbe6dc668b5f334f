// The player's command line, answered before the show: --help and --version
// print and end, anything else is refused with the usage; then the show's
// data folder is looked for.
#pragma once

// -1 when the show is to start; otherwise the status to end with.
int AnswerCommandLine(int argc, char** argv);
