#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <string>

#include "device/link_state.h"
#include "files/text_file.h"

// What saving needs of the window.
class SaveView {
  public:
    virtual ~SaveView() = default;
    virtual void ShowProgress(int maximum) = 0;
    virtual void SetProgressPosition(int position) = 0;
    virtual void HideProgress() = 0;
    virtual void ReleaseSaveButton() = 0;
};

// The measurement file being written, if any.
extern std::unique_ptr<TextFileWriter> SaveFile;

void ResetMeasurementFileState();

// The header line: the record count, the interval and the factor with five
// decimals, ended by a line feed.
std::string MeasurementHeaderLine(std::int32_t records, std::int32_t intervalMs, double calFactor);
// One line of raw values: the index and the four channels, ";" between them,
// ended by a line feed.
std::string MeasurementDataLine(std::int32_t index, const TSample& sample);

// SAVE after the name was chosen: writes the header and the store's indices
// 0 to RecordCount to the file at path, as TextFileWriter writes a file. A
// failure throws a FileError at the line that failed and leaves the progress
// bar shown and the store as it was.
void SaveMeasurementFile(const QString& path, SaveView& view);
