// e2e-monitors: prints the monitors this Wine prefix sees on its display, one line each
// ("monitor LEFT,TOP,RIGHT,BOTTOM primary=0|1"), then the count the system reports.
#include "helper_common.h"

int main() {
    e2e::PrintMonitors();
    return 0;
}
