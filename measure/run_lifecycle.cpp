#include "measure/run_lifecycle.h"

#include <algorithm>

#include "app/form1.h"
#include "device/board_link.h"
#include "display/chart.h"
#include "display/readout.h"
#include "display/run_settings.h"
#include "measure/measure_state.h"

namespace {

// The lamps under the run buttons: yellow monitoring, red recording, green
// the run has ended.
void ShowLamps(TForm1& form, bool yellow, bool red, bool green) {
    form.Image4->setVisible(yellow);
    form.Image5->setVisible(red);
    form.Image6->setVisible(green);
}

void HideProgress(TForm1& form) {
    form.ProgressBar1->hide();
    form.ProgressBar1->setValue(0);
}

// Records of an earlier, longer run must not show through in a later run's
// replot or file, so the whole store is cleared, not only its first part.
void ClearStore(std::size_t first) {
    std::fill(Samples.begin() + static_cast<std::ptrdiff_t>(first), Samples.end(), TSample{});
}

}  // namespace

void StartRecording(TForm1& form) {
    // Nothing shows a recording that the missing board refuses.
    if (form.Status() == kBoardAbsent) {
        // The click latched REC down and released whichever button was down.
        form.RestoreRunButtonsBeforeClick();
        return;
    }
    ShowLamps(form, false, true, false);
    Recording = true;
    RecordDone = false;
    form.ProgressBar1->setMaximum(RecordCount);
    form.ProgressBar1->setMinimum(0);
    form.ProgressBar1->show();
    form.ProgressBar1->setValue(0);
    form.SpeedButton4->setEnabled(true);
    form.SpeedButton5->setEnabled(false);
    MonitorPaused = true;
    form.Timer1->SetInterval(333);
    // Through 0, so that the sampler restarts from now even at the same
    // interval: its first record comes one full interval after the click.
    form.Timer2->SetInterval(0);
    form.Timer2->SetInterval(SampleIntervalMs);
    form.Timer2->SetEnabled(true);
    SampleIndex = 0;
    DrawChart(kRecordingBackground, false);
    form.SpeedButton3->setChecked(true);
    form.Image3Canvas().TextOut(128, 128, QStringLiteral("MESSUNG LÄUFT"));
    form.StaticText1->show();
    form.UpDown4->setEnabled(false);
    ClearStore(1);
    RecordStartTime = NowInDays();
}

void StopRecording(TForm1& form) {
    if (!Recording) return;
    ShowLamps(form, false, false, true);
    SampleIndex = 0;
    RecordDone = true;
    form.Timer2->SetEnabled(false);
    Recording = false;
    MonitorPaused = true;
    HideProgress(form);
    form.Timer1->SetInterval(333);
    form.SpeedButton3->setChecked(false);
    form.SpeedButton5->setEnabled(true);
}

void ReturnToMonitoring(TForm1& form) {
    ShowLamps(form, true, false, false);
    ClearStore(0);
    form.StaticText1->hide();
    form.SpeedButton6->setChecked(true);
    Recording = false;
    MonitorPaused = false;
    RecordDone = false;
    form.Timer2->SetEnabled(false);
    HideProgress(form);
    form.Timer1->SetInterval(333);
    form.Timer1->SetEnabled(true);
    form.SpeedButton3->setChecked(false);
    form.SpeedButton4->setEnabled(false);
    form.SpeedButton5->setEnabled(false);
    DrawChart(kLiveBackground, false);
}

void TakeRecord(TForm1& form) {
    SampleIndex = SampleIndex + 1;
    RecordingSampleExchange();
    Samples[SampleIndex] = RxBuffer;
    if (SampleIndex >= RecordCount) {
        SampleIndex = 0;
        RecordDone = true;
        form.Timer2->SetEnabled(false);
        form.Image5->hide();
        form.Image6->show();
    }
}

void EndRunWhenDone(TForm1& form) {
    form.SpeedButton3->setChecked(false);
    Recording = false;
    form.ProgressBar1->hide();
    form.SpeedButton5->setEnabled(true);
    form.Timer1->SetInterval(333);
    DrawChart(kRunEndBackground, true);
    form.SpeedButton4->setEnabled(false);
    RecordDone = false;
}
