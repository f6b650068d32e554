#include "measure/spoken_output.h"

#include <cstdint>

#include "app/command_runner.h"
#include "app/form1.h"
#include "device/board_link.h"
#include "display/readout.h"
#include "measure/measure_state.h"

bool InterfaceAnnounced = true;
QString SpeakValue;
QString SpeakText;
QString LastSpoken;

namespace {

// The announcements use the speech program's default voice, the value and
// the thanks its German female voice.
const std::string kMissingInterface = "espeak \"      missing interface\"";
const std::string kInterfaceConnected = "espeak \"interface connected\"";
const std::string kValueVoice = "espeak -vde+f3 ";
const std::string kThanks = "espeak -vde+f3 \"Vielen Dank\"";

}  // namespace

void ResetSpokenOutput() {
    InterfaceAnnounced = true;
    SpeakValue.clear();
    SpeakText.clear();
    LastSpoken.clear();
}

std::string ValueCommandLine(const QString& speakText) {
    // The speech program reads a word that starts with "-" as an option and
    // then says nothing; "--" makes a negative voltage its text.
    const std::string endOfOptions = speakText.startsWith('-') ? "-- " : "";
    return kValueVoice + endOfOptions + speakText.toStdString();
}

void AnnounceInterfaceChange(TForm1& form) {
    // The flag changes first, so that an announcement that fails is not
    // tried again at every tick.
    if (form.Status() == kBoardAbsent && InterfaceAnnounced) {
        InterfaceAnnounced = false;
        RunCommandLine(kMissingInterface);
    } else if (form.Status() == kBoardPresent && !InterfaceAnnounced) {
        InterfaceAnnounced = true;
        RunCommandLine(kInterfaceConnected);
    }
}

void SpeakValueWhenDue(TForm1& form) {
    if (BlinkCounterOdd() || !form.CheckBox1->isChecked() || Recording) return;
    SpeakValue = VoltsText(Samples[SampleIndex][0], CalFactor);
    // The read-out's own number: cutting it to one digit before the point
    // would make 12.34 V sound like 1.3.
    SpeakText = SpeakValue;
    if (SpeakText == LastSpoken) return;
    RunCommandLine(ValueCommandLine(SpeakText));
    // Only a run that returned counts as spoken, so a failed one is tried
    // again at the next due tick.
    LastSpoken = SpeakText;
}

void SpeakThanks() { RunCommandLine(kThanks); }
