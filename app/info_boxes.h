#pragma once

class TForm1;

// The boxes of the "Info" menu, each with one OK button.
void ShowAboutBox();
void ShowKitBox();
void ShowUpdateBox();
// "Minimal Circuit" shows the wiring diagram; the pointer entering it hides it.
void ShowCircuitPicture(TForm1& form);
void HideCircuitPicture(TForm1& form);
