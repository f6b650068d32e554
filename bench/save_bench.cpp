#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "app/dialogs.h"
#include "app/form1.h"
#include "app/program_state.h"
#include "display/run_settings.h"
#include "files/measurement_file.h"
#include "measure/measure_state.h"

namespace {

// A full store, as the longest run leaves it.
void FillStore() {
    RecordCount = 9999;
    for (int index = 0; index <= RecordCount; ++index)
        for (int channel = 0; channel < 4; ++channel)
            Samples[index][channel] = static_cast<std::uint8_t>((index * 7 + channel * 61) % 256);
}

class NoView : public SaveView {
  public:
    void ShowProgress(int) override {}
    void SetProgressPosition(int) override {}
    void HideProgress() override {}
    void ReleaseSaveButton() override {}
};

// The file alone: 10,001 data lines written and put in place.
void BM_SaveFile9999(benchmark::State& state) {
    ResetProgramState();
    FillStore();
    QTemporaryDir folder;
    const QString path = folder.filePath("run.txt");
    NoView view;
    for (auto _ : state) SaveMeasurementFile(path, view);
    state.counters["bytes"] = static_cast<double>(QFile(path).size());
    ResetProgramState();
}
BENCHMARK(BM_SaveFile9999)->Unit(benchmark::kMillisecond);

// SAVE as the user presses it on the shown window, the progress bar moved
// once per line; the dialog answers at once.
void BM_SaveButton9999(benchmark::State& state) {
    ResetProgramState();
    FillStore();
    QTemporaryDir folder;
    const QString path = folder.filePath("run.txt");
    ShowSaveDialog = [&path](const SaveDialogSettings&) { return std::optional<QString>(path); };
    ShowErrorReport = [&state](const QString& text) {
        state.SkipWithError(text.toStdString().c_str());
        return true;
    };
    {
        TForm1 form;
        form.show();
        form.Panel1->show();
        form.SpeedButton5->setEnabled(true);
        for (auto _ : state) form.SpeedButton5->click();
        state.counters["bytes"] = static_cast<double>(QFile(path).size());
    }
    RestoreStandardDialogs();
    ResetProgramState();
}
BENCHMARK(BM_SaveButton9999)->Unit(benchmark::kMillisecond);

}  // namespace
