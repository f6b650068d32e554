#pragma once

class TForm1;

// The boxes of the "Info" menu and the circuit picture.
void ShowAboutBox();
void ShowKitBox();
void ShowUpdateBox();
void ShowCircuitPicture(TForm1& form);
void HideCircuitPicture(TForm1& form);
