// The actions WhenStopSignalled registers, kept for each platform's stop
// watcher to run once a stop is requested.
#pragma once

// Runs every registered action, once; an action registered later runs at once.
void RunStopActions();
