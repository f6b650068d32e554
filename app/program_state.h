#pragma once

// Puts every group of program state back to its value at program start.
void ResetProgramState();
