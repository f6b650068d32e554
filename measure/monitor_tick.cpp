/*
 * Runs the monitor timer's tick. When not recording, it asks for the board, takes a live sample
 * into index 0 and announces a change. In every mode it then moves the progress bar, draws a step
 * of the live or recording trace, shows the readouts and title, speaks when due, ends a finished
 * run and latches over-range. SampleIndex decides which stored sample the readouts, title and
 * latch read.
 */
#include "measure/monitor_tick.h"

#include <cmath>

#include "app/form1.h"
#include "device/board_link.h"
#include "device/line_pause.h"
#include "display/chart.h"
#include "display/readout.h"
#include "display/run_settings.h"
#include "measure/measure_state.h"
#include "measure/run_lifecycle.h"
#include "measure/spoken_output.h"

namespace {

void CheckInterfaceAndSample(TForm1& form) {
    const bool present = IdentifyExchange();
    form.SetStatus(present ? kBoardPresent : kBoardAbsent);
    if (form.Status() == kBoardPresent) form.MenuItem23->setEnabled(true);
    PauseMs(20);
    SampleIndex = 0;
    Samples[0] = MonitorSampleExchange();
    // The count runs on for ever; it wraps rather than overflow.
    BlinkCounter = static_cast<std::int32_t>(static_cast<std::uint32_t>(BlinkCounter) + 1u);
    NoInterface = form.Status() == kBoardAbsent;
    if (form.Status() == kBoardAbsent) {
        // With no board, Label8 follows the tick count's parity: it is shown after an even count
        // and hidden after an odd one.
        form.Label8->setVisible(!BlinkCounterOdd());
    } else if (form.Status() == kBoardPresent) {
        form.Label8->setVisible(true);
    }
}

void ShowProgress(TForm1& form) {
    form.SpeedButton4->setChecked(false);
    LoopIndex = SampleIndex;
    // The bar's colours are kept as set; the style draws the bar its own way.
    form.ProgressBar1->setProperty("Color", 0x00FF00);
    form.ProgressBar1->setProperty("BrushColor", 0x0000FF);
    // LoopIndex is SampleIndex, which TakeRecord returns to 0 after the last record, so the bar
    // only moves while a recording is below RecordCount.
    if (Recording && LoopIndex < RecordCount) form.ProgressBar1->setValue(LoopIndex);
}

void ShowElapsedTime(TForm1& form) {
    form.StaticText1->setText(ElapsedTimeText(NowInDays() - RecordStartTime));
    form.StaticText1->adjustSize();
}

void ShowReadouts(TForm1& form) {
    QLabel* const readouts[4] = {form.Label1, form.Label2, form.Label4, form.Label5};
    const TSample& sample = Samples[SampleIndex];
    for (int channel = 0; channel < 4; ++channel)
        readouts[channel]->setText(VoltsText(sample[channel], CalFactor) + " V");
}

void ShowTitleAndCaption(TForm1& form) {
    ApplicationTitle = "    " + form.Label1->text() + "    " + form.Label2->text();
    form.setWindowTitle(form.Label1->text() + "  " + form.Label2->text());
}

void LatchOverrange(TForm1& form) {
    for (const std::uint8_t raw : Samples[SampleIndex]) {
        // A raw value of 254 or 255 sets the latch. Nothing in the tick hides it again; only
        // ResetOverrange does.
        if (raw > 253) {
            form.Image7->show();
            form.Label11->setEnabled(true);
            return;
        }
    }
}

}  // namespace

std::uint8_t DemoValue(std::int32_t chartX) {
    // The angle is in radians, with pi taken as 3.1415, so 125 x steps make one period. For
    // example, chartX 0 gives 100, and about 31 gives the peak of 160.
    const long double angle = chartX / 125.0L * 360.0L * 3.1415L / 180.0L;
    const long double value = std::sin(angle) * 60.0L + 100.0L;
    return static_cast<std::uint8_t>(std::nearbyint(value));
}

void StoreDemoValue() {
    if (NoInterface) Samples[0][0] = DemoValue(ChartX);
}

void MonitorTick(TForm1& form) {
    if (!Recording) form.UpDown4->setEnabled(true);
    if (!Recording) {
        CheckInterfaceAndSample(form);
        AnnounceInterfaceChange(form);
    }
    ShowProgress(form);
    if (!Recording && !MonitorPaused) DrawLiveTrace();
    if (Recording) {
        DrawRecordingTrace();
        ShowElapsedTime(form);
    }
    ShowReadouts(form);
    ShowTitleAndCaption(form);
    SpeakValueWhenDue(form);
    if (RecordDone) EndRunWhenDone(form);
    LatchOverrange(form);
}

void ResetOverrange(TForm1& form) {
    form.Shape1->hide();
    form.Image7->hide();
    form.Label11->setEnabled(false);
}
