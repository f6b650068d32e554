/*
 * Resets each state group in turn and clears the application title, so that tests and benchmarks
 * start from values like those at program start.
 */
#include "app/program_state.h"

#include "app/alarm_limits.h"
#include "app/form1.h"
#include "device/link_state.h"
#include "display/chart.h"
#include "display/readout.h"
#include "display/run_settings.h"
#include "files/measurement_file.h"
#include "measure/measure_state.h"
#include "measure/spoken_output.h"

void ResetProgramState() {
    ResetLinkState();
    ResetMeasureState();
    ResetRunSettings();
    ResetChartState();
    ResetEpochClock();
    ResetMeasurementFileState();
    ApplicationTitle.clear();
    ResetSpokenOutput();
    ResetAlarmLimits();
}
