#pragma once

class TForm1;

// Announces by speech that the board has stopped or started answering.
void AnnounceInterfaceChange(TForm1& form);
// Speaks channel 1's voltage when it is due and has changed.
void SpeakValueWhenDue(TForm1& form);
// Thanks the user after the About box.
void SpeakThanks();
