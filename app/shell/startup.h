#pragma once
// The start sequence of the program: guard, splash, windows, headers, state, then the loop.
class QApplication;

int runApplication(QApplication &app, int splashMs = 1000);
