// The player's window title: the presentation's name, and while a maker
// works on a show, the moment it stands at.
#pragma once

#include <string>

// Sets the window's title from UTF-8 text.
void SetWindowTitle(const std::string& title);
