#pragma once

#include <QString>
#include <string>

class TForm1;

// What was last announced about the board: true while it is taken to answer,
// which the program assumes at start.
extern bool InterfaceAnnounced;
// Channel 1's voltage as its read-out writes it, without the unit.
extern QString SpeakValue;
// The text handed to the speech program for the value.
extern QString SpeakText;
// The text of the last value whose speech run returned.
extern QString LastSpoken;

void ResetSpokenOutput();

// The command line that speaks a value's text in the German female voice.
std::string ValueCommandLine(const QString& speakText);

// Announces by speech that the board has stopped or started answering.
void AnnounceInterfaceChange(TForm1& form);
// Speaks channel 1's voltage when it is due and has changed.
void SpeakValueWhenDue(TForm1& form);
// Thanks the user after the About box.
void SpeakThanks();
