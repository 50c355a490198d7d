// The command line's settings into a world, by the settings' rows.
#include "x11/settings.h"

#include "config/setting_rows.h"

void ApplySettings(sim::World& w, const sim::Settings& s, bool preview) {
    config::TakeStoredSettings(w.settings, s, preview);
    w.settings.monitorMode = sim::defaultMonitorMode;
}
