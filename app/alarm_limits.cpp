#include "app/alarm_limits.h"

void EnterHighLimit() {}

void EnterLowLimit() {}
