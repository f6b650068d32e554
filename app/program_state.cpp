#include "app/program_state.h"

#include "app/form1.h"
#include "device/link_state.h"

void ResetProgramState() {
    ResetLinkState();
    ApplicationTitle.clear();
}
