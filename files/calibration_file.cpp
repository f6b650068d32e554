#include "files/calibration_file.h"

#include <QFile>
#include <optional>
#include <string>

#include "display/run_settings.h"
#include "files/decimal_number.h"
#include "files/text_file.h"
#include "measure/measure_state.h"

namespace {

bool CalibrationFileReadable() {
    QFile file(kCalibrationFileName);
    return file.open(QIODevice::ReadOnly);
}

void WriteCalibrationFile(const QString& factorText) {
    TextFileWriter file(kCalibrationFileName);
    file.Write(factorText.toStdString() + "\n");
    file.Write(std::to_string(SampleIntervalMs) + "\n");
    file.Write(std::to_string(RecordCount) + "\n");
    file.Commit();
}

}  // namespace

void CalibrateFactor(const std::function<QString(const QString& factorText)>& askFactor) {
    QString factorText = FiveDecimalText(CalFactor);
    if (!CalibrationFileReadable()) {
        // A file that cannot be made now leaves the dialog to go on without it.
        try {
            WriteCalibrationFile(factorText);
        } catch (const FileError&) {
        }
    }
    // Only the first line counts; the interval and the record count stored
    // after it are rewritten from the current settings.
    if (const std::optional<QString> firstLine = ReadFirstLine(kCalibrationFileName))
        factorText = *firstLine;
    factorText = askFactor(factorText);
    if (const std::optional<double> factor = ParseDecimalNumber(factorText)) {
        CalFactor = *factor;
    } else {
        CalFactor = kBuiltInCalFactor;
        factorText = FiveDecimalText(kBuiltInCalFactor);
    }
    WriteCalibrationFile(factorText);
}
