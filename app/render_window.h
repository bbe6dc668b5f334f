// The program's one window and its OpenGL rendering context.
#pragma once

#include <windows.h>

// The presentation's name, the window's title.
extern bool FullscreenMode;
extern bool WindowActive;
extern bool KeyTable[256];
extern HWND WindowHandle;
extern HDC DeviceContext;
extern HGLRC RenderContext;
extern HINSTANCE InstanceHandle;

bool CreateRenderWindow(const char* title, int width, int height, int bits, bool fullscreen);
void DestroyRenderWindow();
LRESULT CALLBACK RenderWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void ResizeView(int width, int height);
// The view set again for the window's last size (after the show's shape changed).
void ReshapeView();
