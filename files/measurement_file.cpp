/*
 * Writes a recording as a text file: a header line, then one line for each store index from 0 to
 * RecordCount. Each data line is built in a fixed stack buffer with to_chars. SaveMeasurementFile
 * drives the SaveView's progress bar around the writes and keeps the writer in SaveFile while it
 * runs.
 */
#include "files/measurement_file.h"

#include <charconv>

#include "display/run_settings.h"
#include "measure/measure_state.h"

std::unique_ptr<TextFileWriter> SaveFile;

void ResetMeasurementFileState() { SaveFile.reset(); }

namespace {

// Room for the longest data line, "9999;255;255;255;255\n", and more.
constexpr std::size_t kLineRoom = 64;

// The 12 characters given to to_chars hold any int32, with its sign, so the conversion cannot run
// out of room.
char* PutNumber(char* at, std::int32_t value) { return std::to_chars(at, at + 12, value).ptr; }

}  // namespace

std::string MeasurementHeaderLine(std::int32_t records, std::int32_t intervalMs, double calFactor) {
    return "Anzahl: " + std::to_string(records) + " Intervall [ms]: " + std::to_string(intervalMs) +
           " Kalibrierfaktor: " + FiveDecimalText(calFactor).toStdString() + "\n";
}

std::string MeasurementDataLine(std::int32_t index, const TSample& sample) {
    char line[kLineRoom];
    char* end = PutNumber(line, index);
    for (const std::uint8_t raw : sample) {
        *end++ = ';';
        end = PutNumber(end, raw);
    }
    *end++ = '\n';
    return std::string(line, end);
}

void SaveMeasurementFile(const QString& path, SaveView& view) {
    view.ShowProgress(RecordCount);
    SaveFile = std::make_unique<TextFileWriter>(path);
    SaveFile->Write(MeasurementHeaderLine(RecordCount, SampleIntervalMs, CalFactor));
    const std::int32_t records = RecordCount;
    // The loop runs from 0 through records, so 100 records write 101 data lines, the first being
    // the live sample at index 0.
    for (LoopIndex = 0; LoopIndex <= records; ++LoopIndex) {
        SaveFile->Write(MeasurementDataLine(LoopIndex, Samples[LoopIndex]));
        view.SetProgressPosition(LoopIndex);
    }
    // A full disk shows here, before the bar goes.
    SaveFile->Flush();
    view.HideProgress();
    SaveFile->Commit();
    SaveFile.reset();
    // The store keeps the series: a second SAVE writes it again.
    view.ReleaseSaveButton();
}
