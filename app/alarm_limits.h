#pragma once

class TForm1;

// "Set HI" and "Set LO": ask for a limit and keep it.
void EnterHighLimit();
void EnterLowLimit();
