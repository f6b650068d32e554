#pragma once

#include <QString>
#include <functional>

// The calibration file, in the working directory: the factor text, the
// interval and the record count, one to a line.
inline const QString kCalibrationFileName = QStringLiteral("MORLU.cal");

// The calibration dialog: offers the file's factor, creating the file with
// the current values first when it cannot be read, sets CalFactor from the
// answer (the built-in factor when it does not convert) and writes the file
// anew. askFactor shows the factor text and gives the text to take. Only the
// last write's failure is thrown, as a FileError, after CalFactor is set.
void CalibrateFactor(const std::function<QString(const QString& factorText)>& askFactor);
