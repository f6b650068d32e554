/*
 * Holds the next recording's interval and record count and shows them on the form. An interval
 * button or the record-count control sets the globals, and each change recomputes the planned
 * duration into the Dur fields and StaticText7. TakeRecordCount also sets the chart's XScale so
 * that a full recording spans the chart image's width. ResetRunSettings puts every value back to
 * its start.
 */
#include "display/run_settings.h"

#include <cmath>

#include "app/form1.h"
#include "display/chart.h"
#include "display/readout.h"

std::int32_t SampleIntervalMs = 1000;
std::int32_t RecordCount = 100;
double TotalSeconds = 0.0;
std::int32_t DurHours = 0;
std::int32_t DurMinutes = 0;
std::int32_t DurSeconds = 0;
QString DurHoursText;
QString DurMinutesText;
QString DurSecondsText;

namespace {

void ShowRecordCountText(TForm1& form) {
    form.StaticText8->setText("Datensätze: " + QString::number(RecordCount));
}

}  // namespace

void ResetRunSettings() {
    SampleIntervalMs = 1000;
    RecordCount = 100;
    TotalSeconds = 0.0;
    DurHours = DurMinutes = DurSeconds = 0;
    DurHoursText.clear();
    DurMinutesText.clear();
    DurSecondsText.clear();
}

void ChooseSampleInterval(TForm1& form, const QRadioButton* button, std::int32_t intervalMs) {
    // The button losing the check mark reports too, before or after the one
    // gaining it; only the checked one counts.
    if (!button->isChecked()) return;
    SampleIntervalMs = intervalMs;
    ShowRunDuration(form);
}

void TakeRecordCount(TForm1& form) {
    RecordCount = form.UpDown4->Position();
    // A 600-pixel image with 100 records gives 6.0 pixels per record.
    XScale = form.Image3->width() / static_cast<double>(RecordCount);
    ShowRecordCountText(form);
    ShowRunDuration(form);
}

void ShowRecordCount(TForm1& form) {
    form.UpDown4->SetPosition(RecordCount);
    ShowRecordCountText(form);
}

void ShowRunDuration(TForm1& form) {
    // The product is taken in double and rounded to the nearest second. For example, 50 ms × 9999
    // records gives 499.95, which becomes 500. The lines below then split that into 0 h, 8 min and
    // 20 s, shown as 00:08:20.
    TotalSeconds = std::nearbyint(static_cast<double>(SampleIntervalMs) * RecordCount / 1000.0);
    DurHours = static_cast<std::int32_t>(TotalSeconds / 3600);
    DurMinutes = static_cast<std::int32_t>((TotalSeconds - 3600.0 * DurHours) / 60);
    DurSeconds = static_cast<std::int32_t>(TotalSeconds - 3600.0 * DurHours - 60.0 * DurMinutes);
    DurHoursText = TwoDigitText(DurHours);
    DurMinutesText = TwoDigitText(DurMinutes);
    DurSecondsText = TwoDigitText(DurSeconds);
    form.StaticText7->setText("MESSDAUER: " + DurHoursText + ":" + DurMinutesText + ":" +
                              DurSecondsText);
}
