// kofhost's page commands (kofpage.cpp):
//
//   page        creates a window from the core's template 176 and calls the factory of
//               the proxy's information record on it twice; records both results
//   unpage      destroys the page's window
//   tree        the function tree's items: depth, text, image, bold / grey marks
//   treeadd <text>   puts an item of the host's into the tree (seen to go on a reload)
//   cells       per row the texts of the visible cells from left to right
//   highlight   the direction pictures that show their highlight, each by its place:
//               "left" or "right" of the mapping control and its row from the top
//   shadow      the box of the black pixels the preview shows
#pragma once
#include <windows.h>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

// Handles a page command; false when the word is not one.
bool PageCommand(const std::vector<std::wstring>& args, HMODULE core, HWND hidden,
                 const std::function<void(const std::wstring&)>& record);
HWND PageWindow();
