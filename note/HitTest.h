#pragma once

// Hit-test codes of the borderless note: which frame service a point of the window's own
// surface stands for. The numbers are the classic window-manager codes, kept so that the
// answers read the same everywhere.
constexpr int HTCLIENT = 1;
constexpr int HTCAPTION = 2;
constexpr int HTLEFT = 10;
constexpr int HTRIGHT = 11;
constexpr int HTTOP = 12;
constexpr int HTTOPLEFT = 13;
constexpr int HTTOPRIGHT = 14;
constexpr int HTBOTTOM = 15;
constexpr int HTBOTTOMLEFT = 16;
constexpr int HTBOTTOMRIGHT = 17;

// The move and resize map of the note window. x and y are client coordinates, width and
// height the window's size, platformAnswer what the window system would answer on its own
// (HTCLIENT for the window's plain surface). The left and top bands are six pixels deep
// (0..5), the right and bottom ones five; left wins over right and top over bottom.
int NoteHitTest(int x, int y, int width, int height, int platformAnswer);
