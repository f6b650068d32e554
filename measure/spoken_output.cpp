#include "measure/spoken_output.h"

#include "app/form1.h"

void AnnounceInterfaceChange(TForm1&) {}

void SpeakValueWhenDue(TForm1&) {}

void SpeakThanks() {}
