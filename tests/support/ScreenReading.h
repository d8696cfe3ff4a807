// Reading the screen (Xvfb, Wine's X11 driver) once it shows what this
// thread's windows drew.  Wine draws a window into a picture of its own in
// memory and hands it to the X server when the thread next finds no message
// waiting (and in the middle of a drawing that has taken more than 50 ms):
// the screen read right after drawing may show an older picture, and read
// with the thread blocked never shows a newer one.  So a reading is taken
// each time the thread has gone idle, and compared, pixel for pixel, with
// the pictures the thread's windows hold (read from their own device
// contexts, which Wine serves from its memory) wherever each window is seen
// in z-order, until the two agree.  The checks then read the picture taken,
// never the live screen.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "classlib/graphics/Types.h"
#include "support/PumpMessages.h"

// A picture of the screen within Area and what was found comparing it.
struct TScreenReading {
    TRect Area;                    // screen coordinates, cut to the screen
    std::vector<uint32_t> Pixels;  // 0xRRGGBB, row by row from the top
    bool Settled = false;          // the screen showed what the windows hold
    int Readings = 0;
    int Compared = 0;              // pixels of this thread's windows compared, last reading
    std::string Difference;        // what the last reading found amiss

    // The pixel at the screen point (X, Y); 0 outside the picture.
    uint32_t At(int X, int Y) const;
    bool Holds(int X, int Y) const { return Area.Contains(TPoint(X, Y)); }
    // Success once the screen showed the windows' own pictures.
    testing::AssertionResult Shown() const;
    // Writes the picture as a PNG file; false when it cannot.
    bool SavePng(const std::string& Path) const;
};

// The screen's rectangle.
TRect ScreenArea();

// The screen's pixels within Area as they are now, compared with nothing:
// Area cut to the screen, no pixels when the screen cannot be read.
TScreenReading ReadScreen(const TRect& Area);

// Proves, once a process, that a window's own picture and the screen can
// be told apart, as the comparison needs: a probe window is made, drawn,
// waited for and destroyed.  ReadScreenWhenShown runs it on its first
// call; a test that may read the screen first from inside a modal loop (a
// menu's, through ReadScreenOnce) runs it beforehand, from its set-up, so
// the probe never runs inside that loop.
void PrepareScreenReading();

// Reads Area until the screen shows there what this thread's windows hold
// where they are seen (at least one pixel of them), letting the thread's
// messages run and the thread go idle before each reading; the last reading
// once TimeoutMs has passed.
TScreenReading ReadScreenWhenShown(const TRect& Area, DWORD TimeoutMs = pump::LongWaitMs);

// One reading compared, handling no message: for a look from inside a modal
// loop the test does not run (a menu's), taken when that loop has just gone
// idle (WM_ENTERIDLE); the caller looks again after the loop has run.
// PrepareScreenReading must have run: a reading without it fails the test.
TScreenReading ReadScreenOnce(const TRect& Area);

// A window of one colour over Area, above every other, that takes no
// activation: what a test puts over a part of the screen.  Destroyed with
// this.
class TColourWindow {
public:
    TColourWindow(const TRect& Area, COLORREF Colour);
    ~TColourWindow();
    TColourWindow(const TColourWindow&) = delete;
    TColourWindow& operator=(const TColourWindow&) = delete;

    HWND Handle() const { return FWnd; }
    // Draws Colour over the whole window at once, through its device
    // context (no message runs); its paints show Colour from now on.
    void Fill(COLORREF Colour);

private:
    HWND FWnd = nullptr;
};
